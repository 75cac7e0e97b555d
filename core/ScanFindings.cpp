// The scan's findings about each port, and the advice they give the user.
#include "core/ScanFindings.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/JoinedList.h"
#include "core/RefusedPorts.h"

namespace {

// "is" or "are", "it" or "them": each sentence speaks of one port or of several.
const char* OneOrMany(const std::vector<std::string>& paths, const char* one, const char* many) {
  return paths.size() == 1 ? one : many;
}

}  // namespace

ScanFindings::ScanFindings(std::size_t portCount, bool namedByEnvironment)
    : portCount_(portCount), namedByEnvironment_(namedByEnvironment) {}

// Sorts the errno by what the user can do about it, since Details words its advice by kind. An
// errno with no branch of its own ends as Failed and is told in the system's words.
void ScanFindings::OpenFailed(const std::string& path, int error) {
  // ENOTDIR means that a step of the path before the last is no directory, so the device cannot
  // exist there either.
  if (error == ENOENT || error == ENOTDIR) {
    Record(path, Kind::Missing, error);
  } else if (IsPermissionRefusal(error)) {
    Record(path, Kind::Refused, error);
  } else if (error == EWOULDBLOCK || error == EBUSY) {
    // flock held by another copy, or TIOCEXCL held by another program.
    Record(path, Kind::InUse, error);
  } else if (error == ENOTTY) {
    // ENOTTY is the answer to a terminal call on something that is no terminal, such as a regular
    // file.
    Record(path, Kind::NotSerial, error);
  } else {
    Record(path, Kind::Failed, error);
  }
}

void ScanFindings::Silent(const std::string& path) { Record(path, Kind::Silent, 0); }

void ScanFindings::NotAMeter(const std::string& path) { Record(path, Kind::NotAMeter, 0); }

// Keeps one finding per path. A later try overwrites kind and errno together but leaves the entry
// in its place: a port first Silent and then busy with EBUSY is told once, as InUse, where it
// first stood. Details relies on this to name no port under two kinds.
void ScanFindings::Record(const std::string& path, Kind kind, int error) {
  const auto same = [&](const Finding& f) { return f.path == path; };
  if (auto found = std::find_if(findings_.begin(), findings_.end(), same);
      found != findings_.end()) {
    *found = {path, kind, error};
  } else {
    findings_.push_back({path, kind, error});
  }
}

// The paths come out in the order of findings_, so each sentence lists its ports as they were
// first tried.
std::vector<std::string> ScanFindings::PathsOf(Kind kind) const {
  std::vector<std::string> paths;
  for (const Finding& f : findings_) {
    if (f.kind == kind) paths.push_back(f.path);
  }
  return paths;
}

std::string ScanFindings::Details() const {
  // Decided by the size of the list, not by findings_: a list with ports but no findings recorded
  // passes this test and ends as an empty text.
  if (portCount_ == 0) {
    if (namedByEnvironment_) {
      return "TEMPLOGGER_PORTS names no port, so there was nothing to try. Name the meter's "
             "port in it (device paths separated by colons, such as /dev/ttyUSB0), or remove "
             "it to try every serial port the system lists.";
    }
    return "The system lists no serial port, so there was nothing to try. Plug the meter's "
           "serial or USB adapter in, check its cable, and press Connect again. A port the "
           "system does not list can be named in the environment variable TEMPLOGGER_PORTS "
           "(device paths separated by colons, such as /dev/ttyUSB0).";
  }

  std::vector<std::string> paragraphs;
  // Empty paragraphs are dropped here, so the refused and failed texts below can be added without
  // a test of their own.
  auto add = [&](std::string paragraph) {
    if (!paragraph.empty()) paragraphs.push_back(std::move(paragraph));
  };

  // Empty when no port was refused. Otherwise it may hold several paragraphs, already parted by
  // blank lines, which go in as one item.
  add(RefusedPortsAdvice(PathsOf(Kind::Refused)));
  if (const auto paths = PathsOf(Kind::Missing); !paths.empty()) {
    add(JoinedList(paths) + OneOrMany(paths, " does not exist", " do not exist") +
        ": the meter's adapter may be unplugged. Plug it in, check its cable, and press "
        "Connect again." +
        (namedByEnvironment_ ? std::string(" If the device has another name now, correct it in "
                                           "TEMPLOGGER_PORTS.")
                             : std::string()));
  }
  if (const auto paths = PathsOf(Kind::InUse); !paths.empty()) {
    add(JoinedList(paths) + OneOrMany(paths, " is", " are") +
        " in use by another program, perhaps another copy of this logger. Close the program "
        "that holds " +
        OneOrMany(paths, "it", "them") + " and press Connect again.");
  }
  if (const auto paths = PathsOf(Kind::NotSerial); !paths.empty()) {
    add(JoinedList(paths) + OneOrMany(paths, " is not a serial port.", " are not serial ports.") +
        (namedByEnvironment_ ? " Check the device paths in TEMPLOGGER_PORTS." : ""));
  }
  std::string failed;
  // Ports of this kind may have failed for different reasons, so each gets a line with its own
  // error instead of sharing one sentence through PathsOf. The lines still form a single
  // paragraph.
  for (const Finding& f : findings_) {
    if (f.kind != Kind::Failed) continue;
    if (!failed.empty()) failed += '\n';
    // Uses the errno stored with the finding, as the global one may have been changed by later
    // calls.
    failed += f.path + " could not be opened: " + std::strerror(f.error) + ".";
  }
  add(failed);
  if (const auto paths = PathsOf(Kind::Silent); !paths.empty()) {
    add("No meter answered on " + JoinedList(paths) +
        ". Check that the meter is switched on and that its cable is plugged into " +
        OneOrMany(paths, "this port", "one of these ports") + ", then press Connect again.");
  }
  if (const auto paths = PathsOf(Kind::NotAMeter); !paths.empty()) {
    add(JoinedList(paths) + " answered, but not as a meter does: " +
        OneOrMany(paths, "another device may be", "other devices may be") + " connected there.");
  }

  std::string details;
  for (const std::string& paragraph : paragraphs) {
    // The separator goes in only once there is text before it, so the result neither starts nor
    // ends with a blank line.
    if (!details.empty()) details += "\n\n";
    details += paragraph;
  }
  return details;
}
