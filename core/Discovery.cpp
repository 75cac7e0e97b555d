// The port scan and identification of the meter.
#include "core/Discovery.h"

#include <algorithm>
#include <cstring>

#include "core/Clock.h"
#include "core/CurrentLog.h"
#include "core/LoggerState.h"
#include "core/MeterReply.h"
#include "core/ScanFindings.h"
#include "core/SerialLink.h"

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
  LoggerState.ModelName = model.Name;
  std::memcpy(LoggerState.ReplyBuffer, model.Name, sizeof model.Name);
}

}  // namespace

ScanOutcome ScanForMeter(const std::vector<std::string>& ports, Clock& clock, DiscoveryView& view) {
  LoggerStateRecord& s = LoggerState;
  ScanOutcome outcome = ScanOutcome::NotFound;
  const int portCount = static_cast<int>(std::min<std::size_t>(ports.size(), 255));
  ScanFindings findings(ports.size(), PortsNamedByEnvironment());
  for (int attempt = 1; attempt <= kScanAttempts; ++attempt) {
    const int number = attempt % 256;
    const ScanAttempt step{attempt, attempt < 256 ? 1 : 2, number, portCount,
                           PortNameOf(ports, number)};
    if (!view.Attempting(step)) {
      outcome = ScanOutcome::Cancelled;
      break;
    }
    s.PortHandle = OpenMeterPort(ports, number);
    if (s.PortHandle == kInvalidPort) {
      if (step.Listed()) findings.OpenFailed(s.PortName, static_cast<int>(s.CommErrors));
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
    const bool replied = ReadReply(s.PortHandle, kBufferSize);
    if (replied && AcceptReply(ReplyText(s.ReplyBuffer))) {
      Identify();
      outcome = ScanOutcome::Found;
      break;
    }
    if (replied) {
      findings.NotAMeter(s.PortName);
    } else {
      findings.Silent(s.PortName);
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
    view.MeterFound();
    if (s.LogFileName == kDefaultLogName) WriteLogHeader(clock.Now());
  } else if (outcome == ScanOutcome::NotFound) {
    // The text ends in a blank, as users have always seen it.
    view.ShowMessage("Warning !", "Device not responding ", findings.Details());
  }
  return outcome;
}
