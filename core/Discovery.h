// The search for the meter: every port of the list is opened, queried and read in turn,
// twice over, until a reply passes the acceptance test; its model is identified and the port
// stays open for measuring.
#pragma once

#include <string>
#include <vector>

class Clock;

// What the scan needs of the window.
class DiscoveryView {
 public:
  virtual ~DiscoveryView() = default;
  // Shows the attempt about to be made; returns false when the user has cancelled the scan.
  virtual bool Attempting(int attempt, const std::string& portName) = 0;
  // True once the user has cancelled; asked after every wait.
  virtual bool Cancelled() = 0;
  // A message box; `details`, when not empty, is shown under the text as its informative text.
  virtual void ShowMessage(const std::string& title, const std::string& text,
                           const std::string& details) = 0;
  virtual void SetConnectionCaption(const std::string& caption) = 0;
  virtual void SetTimeAxisAutomatic(bool on) = 0;
};

enum class ScanOutcome { Found, NotFound, Cancelled };

inline constexpr int kScanAttempts = 511;

// Attempts 1 to 511 try port (attempt mod 256) of `ports`, numbered from 1. On success the
// model's name is shown, the caption offers to measure and, while the log still has its
// default name, the log header is written (a failure to write it throws LogFileError).
// When nothing is found, the warning names the ports the system refused to open for lack of
// permission, and the group to join, as its details.
// Whatever the outcome, a failed header included, the time axis stops scaling itself and
// both exchange buffers are cleared.
ScanOutcome ScanForMeter(const std::vector<std::string>& ports, Clock& clock, DiscoveryView& view);
