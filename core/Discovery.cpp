// The port scan and identification of the meter.
#include "core/Discovery.h"

#include <algorithm>
#include <cstring>

#include "core/Clock.h"
#include "core/LoggerState.h"
#include "core/MeterReply.h"
#include "core/RefusedPorts.h"
#include "core/SerialLink.h"
#include "files/LogFile.h"

namespace {

// The waits the meters need: before the query, and for the reply.
constexpr int kSettleMs = 85;
constexpr int kReplyWaitMs = 1000;

std::string PortNameOf(const std::vector<std::string>& ports, int number) {
  if (number >= 1 && static_cast<std::size_t>(number) <= ports.size()) {
    return ports[static_cast<std::size_t>(number) - 1];
  }
  return "port " + std::to_string(number);
}

// A port that answered nothing useful is closed and forgotten, so that no later command
// can close a descriptor number the system has since given to another file.
void ClosePort() {
  CloseMeterPort(LoggerState.PortHandle);
  LoggerState.PortHandle = kInvalidPort;
}

void Identify() {
  const MeterModel& model = ClassifyReply(ReplyText(LoggerState.ReplyBuffer));
  LoggerState.AddDecimalPoint = model.AddDecimalPoint;
  LoggerState.DropFirstChar = model.DropFirstChar;
  std::memcpy(LoggerState.ReplyBuffer, model.Name, sizeof model.Name);
}

}  // namespace

ScanOutcome ScanForMeter(const std::vector<std::string>& ports, Clock& clock, DiscoveryView& view) {
  LoggerStateRecord& s = LoggerState;
  ScanOutcome outcome = ScanOutcome::NotFound;
  std::vector<std::string> refused;
  for (int attempt = 1; attempt <= kScanAttempts; ++attempt) {
    const int number = attempt % 256;
    if (!view.Attempting(attempt, PortNameOf(ports, number))) {
      outcome = ScanOutcome::Cancelled;
      break;
    }
    s.PortHandle = OpenMeterPort(ports, number);
    if (s.PortHandle == kInvalidPort) {
      if (IsPermissionRefusal(s.CommErrors) &&
          std::find(refused.begin(), refused.end(), s.PortName) == refused.end()) {
        refused.push_back(s.PortName);
      }
      continue;
    }
    std::memcpy(s.QueryBuffer, QueryText, sizeof QueryText);
    clock.Sleep(kSettleMs);
    if (!view.Cancelled()) {
      SendQuery();
      clock.Sleep(kReplyWaitMs);
    }
    if (view.Cancelled()) {
      ClosePort();
      outcome = ScanOutcome::Cancelled;
      break;
    }
    if (ReadReply(s.PortHandle, kBufferSize) && AcceptReply(ReplyText(s.ReplyBuffer))) {
      Identify();
      outcome = ScanOutcome::Found;
      break;
    }
    ClosePort();
  }

  // The end of every scan, also when the header could not be written: an axis left scaling
  // itself would undo the time window of the measurement to come.
  struct EndOfScan {
    DiscoveryView& view;
    ~EndOfScan() {
      view.SetTimeAxisAutomatic(false);
      std::memset(LoggerState.QueryBuffer, 0, sizeof LoggerState.QueryBuffer);
      std::memset(LoggerState.ReplyBuffer, 0, sizeof LoggerState.ReplyBuffer);
    }
  } end{view};

  if (outcome == ScanOutcome::Found) {
    // The title's two blanks and the colon are what users have always seen.
    view.ShowMessage("Identifing device  :", std::string(ReplyText(s.ReplyBuffer)), {});
    view.SetConnectionCaption("&Measure");
    if (s.LogFileName == kDefaultLogName) WriteLogHeader(clock.Now());
  } else if (outcome == ScanOutcome::NotFound) {
    view.ShowMessage("Warning !", "Device not responding ", RefusedPortsAdvice(refused));
  }
  return outcome;
}
