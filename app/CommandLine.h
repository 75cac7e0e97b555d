// The program's command line: its own options are read before the toolkit starts, so that
// printing the usage or refusing an option needs no display. The toolkit's options
// (-platform, -style...) are passed on to it untouched.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "publish/CommandLineBroker.h"
#include "publish/PublishOptions.h"
#include "publish/PublishSettings.h"

struct CommandLine {
  // Scan for the meter at start, as Connect does, with no person to answer.
  bool connect = false;
  // Also start measuring once the meter is found (implies connect).
  bool measure = false;
  // The folder to work in, when given.
  std::optional<std::string> workdir;
  // The MQTT broker to publish to, and the CA to trust for it, when given. The CA file's path
  // is made absolute at once: the working directory may change (--workdir).
  std::optional<std::string> mqtt;
  std::optional<std::string> mqttCaFile;
  // A saved log to open at start, as File > Open does; made absolute at once, as the CA file.
  std::optional<std::string> log;
  // A log to check against its seal, and the file of the key to check it with, when given:
  // the program checks it and ends (VerifyLog), with no display and no folder of its own.
  std::optional<std::string> verify;
  std::optional<std::string> keyFile;
  // The program's name and the toolkit's own options, for the toolkit.
  std::vector<char*> toolkitArguments;
  // Set when the program is to end at once with this status: after --help or --version, or
  // after an argument it does not understand (reported on `err`).
  std::optional<int> exitStatus;

  CommandLineBroker Broker() const { return {mqtt, mqttCaFile}; }
};

CommandLine ReadCommandLine(int argc, char** argv, std::FILE* out, std::FILE* err);

// The broker to publish to from the start: the options file's (`file`), with the command
// line's address and CA file in place of its own, checked before the toolkit starts and before
// the window empties the log. A command-line option that cannot be used is said in one line on
// `err` and gives the exit status 2; a problem of the options file is said on `err`, and the
// run goes on without publishing.
struct BrokerAtStart {
  std::optional<PublishSettings> settings;  // nothing: nothing is published
  std::optional<int> exitStatus;
};
BrokerAtStart CheckBrokerAtStart(const CommandLine& line, const PublishOptions& file,
                                 std::FILE* err);

// Why the log at `path`, named on the command line to open or to check, cannot be read, or
// nothing: said before anything starts, so that a mistyped name is told as such.
std::optional<std::string> WhyNotOpened(const std::string& path);

// The usage printed by --help.
std::string UsageText();

// Makes `dir` the working directory, where the log and the settings are read and written.
// When it cannot be, says why on `err` and gives the exit status 2.
std::optional<int> EnterWorkDir(const std::string& dir, std::FILE* err);

// After the toolkit has taken its own options: anything left (without the program's name) was
// not understood after all, so it is reported on standard error and the exit status 2 given.
std::optional<int> RefuseUnknownArguments(const std::vector<std::string>& leftOver);
