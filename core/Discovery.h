// The search for the meter: every port of the list is opened, queried and read in turn,
// twice over, until a reply passes the acceptance test; its model is identified and the port
// stays open for measuring.
#pragma once

#include <string>
#include <vector>

class Clock;

inline constexpr int kScanAttempts = 511;

// One attempt of the scan, as the user can follow it: which port of the list, on which pass.
struct ScanAttempt {
  int attempt = 0;       // 1 to kScanAttempts
  int pass = 1;          // 1, then 2 from port 0 (attempt 256) on
  int port = 0;          // the number tried, attempt mod 256
  int portCount = 0;     // the ports of the list the numbers reach, at most 255
  std::string portName;  // the device path, or "port <number>" for a number the list lacks

  // Port 0 and numbers past the list are attempts too, that fail at once.
  bool Listed() const { return port >= 1 && port <= portCount; }
};

// What the scan needs of the window.
class DiscoveryView {
 public:
  virtual ~DiscoveryView() = default;
  // Shows the attempt about to be made; returns false when the user has cancelled the scan.
  virtual bool Attempting(const ScanAttempt& attempt) = 0;
  // True once the user has cancelled; asked after every wait.
  virtual bool Cancelled() = 0;
  // A message box; `details`, when not empty, is shown under the text as its informative text.
  virtual void ShowMessage(const std::string& title, const std::string& text,
                           const std::string& details) = 0;
  // The meter answered and was identified: the window may offer to measure.
  virtual void MeterFound() = 0;
  virtual void SetTimeAxisAutomatic(bool on) = 0;
};

enum class ScanOutcome { Found, NotFound, Cancelled };

// Attempts 1 to 511 try port (attempt mod 256) of `ports`, numbered from 1. On success the
// model's name is shown, the view is told the meter is found and, while the log still has its
// default name, the log header is written (a failure to write it throws LogFileError).
// When nothing is found, the warning's details say what the scan found (ScanFindings): that
// there was no port to try, or for each port of the list why no meter answered there, and
// what to do about it.
// Whatever the outcome, a failed header included, the time axis stops scaling itself and
// both exchange buffers are cleared.
ScanOutcome ScanForMeter(const std::vector<std::string>& ports, Clock& clock, DiscoveryView& view);
