// The program's command line.
#include "app/CommandLine.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "base/QuotedText.h"
#include "publish/BrokerAddress.h"
#include "publish/BrokerOptionsCheck.h"
#include "ui/ProgramVersion.h"

namespace {

// The toolkit's options (QGuiApplication, QApplication and the X11 platform's), which it
// accepts with one dash or two; the first list takes a value in the next argument.
constexpr std::string_view kToolkitWithValue[] = {"platform",
                                                  "platformpluginpath",
                                                  "platformtheme",
                                                  "plugin",
                                                  "qwindowgeometry",
                                                  "geometry",
                                                  "qwindowtitle",
                                                  "title",
                                                  "qwindowicon",
                                                  "icon",
                                                  "session",
                                                  "display",
                                                  "name",
                                                  "style",
                                                  "stylesheet",
                                                  "visual"};
// These stand alone: the argument after one is read as usual, so "-reverse log.txt" still opens
// log.txt.
constexpr std::string_view kToolkitAlone[] = {"reverse", "widgetcount", "nograb",
                                              "dograb",  "sync",        "testability"};
// These carry their value in the same argument and are matched by their beginning: "-style=fusion"
// gives the name "style=fusion", which the list of whole names above would not match.
constexpr std::string_view kToolkitJoined[] = {"style=", "stylesheet=", "qmljsdebugger="};

// "-style" and "--style" both give "style"; anything else gives nothing.
std::optional<std::string_view> ToolkitName(std::string_view argument) {
  // A lone "-" gives nothing and "--" gives an empty name. Neither is in a list, so
  // ReadCommandLine refuses both as unknown options.
  if (argument.size() < 2 || argument[0] != '-') return std::nullopt;
  argument.remove_prefix(argument[1] == '-' ? 2 : 1);
  return argument;
}

bool IsIn(std::string_view name, const auto& list) {
  for (const std::string_view entry : list) {
    if (name == entry) return true;
  }
  return false;
}

// For kToolkitJoined, whose entries end in '=', so that a longer name such as "stylesheets" does
// not pass for one of them.
bool StartsWithOneOf(std::string_view name, const auto& list) {
  for (const std::string_view entry : list) {
    if (name.starts_with(entry)) return true;
  }
  return false;
}

// The options that take a value, and where it goes.
struct ValueOption {
  // With its dashes, as typed and as repeated in a refusal.
  std::string_view name;
  // Ends the sentence "option '...' needs ..." when the value is missing or empty.
  std::string_view needs;
  // Gives the address of the field to fill, so that one branch of ReadCommandLine serves every
  // option here.
  std::optional<std::string>* (*into)(CommandLine&);
};
// An option added here is read without further code, but its line in UsageText has to be written
// by hand.
constexpr ValueOption kValueOptions[] = {
    {"--workdir", "a directory", [](CommandLine& l) { return &l.workdir; }},
    {"--mqtt", "a broker's address, mqtt://host:port", [](CommandLine& l) { return &l.mqtt; }},
    {"--mqtt-cafile", "a CA certificate file", [](CommandLine& l) { return &l.mqttCaFile; }},
    {"--verify", "a log to check", [](CommandLine& l) { return &l.verify; }},
    {"--key", "a key file", [](CommandLine& l) { return &l.keyFile; }}};

std::optional<ValueOption> OptionWithValue(std::string_view argument) {
  for (const ValueOption& option : kValueOptions) {
    // The character after the name must be '=', or one option would be taken for another:
    // "--mqtt-cafile=ca.pem" begins with "--mqtt", but a '-' follows there. The order of the table
    // therefore does not matter.
    if (argument == option.name ||
        (argument.starts_with(option.name) && argument.size() > option.name.size() &&
         argument[option.name.size()] == '=')) {
      return option;
    }
  }
  return std::nullopt;
}

// A refusal is one line, so that a script or a service's journal keeps it whole.
int RefuseValue(std::FILE* err, const std::string& line) {
  // Gives back the exit status for a refused command line, so that a caller can report and set the
  // status in one step.
  std::fprintf(err, "templogger: %s\n", line.c_str());
  return 2;
}

// An argument that is not understood, with where to look.
int Refuse(std::FILE* err, const std::string& line) {
  // For mistakes in how the options are used, where the help has the answer. A value that is
  // itself at fault goes through RefuseValue, whose message already says what is wrong.
  return RefuseValue(err, line + "; try 'templogger --help'");
}

// An argument quoted in a refusal: an address typed in the wrong place keeps its password.
std::string QuotedArgument(std::string_view argument) { return Quoted(RedactedAddress(argument)); }

// The CA file's path from where the program was started, which --workdir is about to change.
std::string Absolute(const std::string& path) {
  // With the error code given, a failure is reported instead of thrown, and the path is then used
  // as it was typed.
  std::error_code failed;
  const std::filesystem::path absolute = std::filesystem::absolute(path, failed);
  return failed ? path : absolute.string();
}

// A log given on the command line that cannot be used, or nothing.
std::optional<std::string> RefusedLog(const CommandLine& line, std::string_view given) {
  // The caller has made sure that a log was given. --measure sets connect as well, so this one
  // test covers both options, and measure then tells which of them to name.
  if (line.connect) {
    return std::string("a log to open (") + QuotedArgument(given) + ") cannot be given with " +
           (line.measure ? "--measure" : "--connect") +
           ": a copy that views a saved log measures nothing";
  }
  // The file is looked up by its absolute path, while the message shows it as it was typed.
  if (const auto why = WhyNotOpened(*line.log)) {
    return "cannot open the log " + QuotedArgument(given) + ": " + *why;
  }
  return std::nullopt;
}

// --verify and --key take no option for their file: "--verify --key FILE" lacks the log, and
// is said so.
bool IsCheckOption(const ValueOption& option) {
  return option.name == "--verify" || option.name == "--key";
}
bool IsLongOption(std::string_view argument) { return argument.starts_with("--"); }

// What --verify cannot be given with, or nothing: a check reads one log and ends, and has no
// use for a folder, a meter or a broker.
std::optional<std::string> BesideVerify(const CommandLine& line) {
  // Must come before connect, which --measure also sets: otherwise the refusal would name
  // --connect to someone who never typed it. --key is left out, as it belongs with --verify.
  if (line.measure) return "--measure";
  if (line.connect) return "--connect";
  if (line.workdir) return "--workdir (give the log's path instead)";
  if (line.mqtt) return "--mqtt";
  if (line.mqttCaFile) return "--mqtt-cafile";
  if (line.log) return "a log to open";
  return std::nullopt;
}

}  // namespace

std::string UsageText() {
  return "Usage: templogger [OPTION]... [FILE]\n"
         "  or:  templogger --verify LOG [--key FILE]\n"
         "Record, plot and log the readings of a temperature meter on a serial port.\n"
         "Given a FILE, a saved log, open it as File > Open does and draw its readings;\n"
         "that copy then measures nothing.\n"
         "\n"
         "Options:\n"
         "  -h, --help         print this help and exit\n"
         "      --version      print the program's name and version and exit\n"
         "      --connect      scan the serial ports for the meter at start, as Connect\n"
         "                     does; no message box waits for an answer: the scan's\n"
         "                     messages go to standard error and to the window's caption,\n"
         "                     and while no meter answers the scan is tried again every\n"
         "                     minute\n"
         "      --measure      as --connect, then start measuring once the meter is\n"
         "                     found, at the interval of the saved settings\n"
         "      --workdir DIR  read and write the log and the settings in the folder DIR\n"
         "                     instead of the directory the program is started from\n"
         "      --mqtt URL     also publish every reading to the MQTT broker at URL,\n"
         "                     mqtt://host[:port] or mqtts://host[:port] for TLS, in\n"
         "                     place of the broker of the Options dialog, for this run\n"
         "                     (see docs/MQTT.md for the topics and the messages)\n"
         "      --mqtt-cafile FILE  trust the broker's certificate when FILE's CA signed\n"
         "                     it, instead of the system's CAs; for an mqtts:// broker\n"
         "                     only: with mqtt:// it is refused, not taken as TLS\n"
         "      --verify LOG   check the saved log LOG, its header and its events file\n"
         "                     against the seal written beside it (LOG's name with\n"
         "                     .seal), print what was found and exit: 0 intact,\n"
         "                     1 altered, 2 no seal, or a key that does not fit; it\n"
         "                     needs no display and changes nothing\n"
         "      --key FILE     with --verify: check the seal against the verification\n"
         "                     key in FILE, exported from Options > Options... and\n"
         "                     kept away from the computer that wrote the log; without\n"
         "                     it any change is found, but not who sealed the log\n"
         "An option that cannot be used (an address, a CA file that cannot be read) is\n"
         "refused in one line, with the exit status 2, before anything is touched.\n"
         "The toolkit's own options, such as -platform NAME or -style NAME, are passed\n"
         "on to it.\n"
         "\n"
         "Environment:\n"
         "  TEMPLOGGER_PORTS   a colon-separated list of serial device paths to try, in\n"
         "                     this order, instead of every serial port the system lists\n"
         "  TEMPLOGGER_MQTT_USER, TEMPLOGGER_MQTT_PASSWORD\n"
         "                     the user name and password for the MQTT broker; never\n"
         "                     put them on the command line, which every user can see\n"
         "\n"
         "Files, in the working directory:\n"
         "  qez1.txt           the log of the current run, emptied at every start once\n"
         "                     a previous run's readings in it are kept beside it as\n"
         "                     qez1-<date>_<time>.txt\n"
         "  config.kav         the settings, written by Save settings and read at start\n"
         "  qez1.events.txt    the alarm's events: each change of the alarm, a meter\n"
         "                     silent for over a minute, and its answering again\n"
         "The window's place and size, the alarm's options, the recent logs\n"
         "(recent.conf) and the MQTT options (mqtt.conf, readable by its owner only)\n"
         "are kept in ~/.config/templogger/. The keys that seal the logs are kept in\n"
         "~/.local/share/templogger/seal/, readable by their owner only.\n"
         "\n"
         "See also: man templogger\n";
}

// Reads the arguments once from left to right: the program's own options, then the toolkit's, then
// the log to open. A refusal, like --help and --version, sets exitStatus and returns at once, so
// the caller must look at it before using the rest. Whether options go together is checked after
// the loop, because they may come in any order.
CommandLine ReadCommandLine(int argc, char** argv, std::FILE* out, std::FILE* err) {
  CommandLine line;
  std::string_view logGiven;
  // The toolkit expects the program's name first, as in argv, so its options are added after it.
  if (argc > 0) line.toolkitArguments.push_back(argv[0]);
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--help" || argument == "-h") {
      // Acts as soon as it is met: arguments after it are not looked at, but a mistake before it
      // has already been refused.
      std::fputs(UsageText().c_str(), out);
      line.exitStatus = 0;
      return line;
    }
    if (argument == "--version") {
      std::fprintf(out, "templogger %s\n", kProgramVersion);
      line.exitStatus = 0;
      return line;
    }
    if (argument == "--connect") {
      line.connect = true;
    } else if (argument == "--measure") {
      // Measuring needs the meter found first, so it includes connecting.
      line.connect = line.measure = true;
    } else if (const auto option = OptionWithValue(argument)) {
      // "--name VALUE" or "--name=VALUE".
      std::string value;
      // OptionWithValue has matched, so anything longer than the name has '=' next. For
      // "--key=a.txt" the name is 5 long and the value starts at place 6.
      if (argument.size() > option->name.size()) {
        value = std::string(argument.substr(option->name.size() + 1));
      } else if (i + 1 < argc && !(IsCheckOption(*option) && IsLongOption(argv[i + 1]))) {
        // The step past the value keeps the loop from reading it as an argument of its own. A
        // value may begin with a dash, except that --verify and --key leave a following long
        // option alone.
        value = argv[++i];
      }
      // Catches both an option at the end of the line and one with nothing after its '='.
      if (value.empty()) {
        line.exitStatus = Refuse(
            err, "option '" + std::string(option->name) + "' needs " + std::string(option->needs));
        return line;
      }
      if (option->name == "--mqtt") {
        // Only the form of the address is judged here, and the text is stored as given;
        // CheckBrokerAtStart later judges it together with the other broker options.
        const auto address = ParseBrokerAddress(value);
        if (const auto* why = std::get_if<std::string>(&address)) {
          line.exitStatus = RefuseValue(err, "option '--mqtt': " + *why);
          return line;
        }
      }
      // The paths of --verify and --key can stay as typed: --verify is refused together with
      // --workdir, and --key without --verify, so the folder does not change under them. An option
      // given twice keeps its last value.
      if (option->name == "--mqtt-cafile") value = Absolute(value);
      *option->into(line) = value;
    } else if (const auto name = ToolkitName(argument);
               name && (IsIn(*name, kToolkitAlone) || StartsWithOneOf(*name, kToolkitJoined))) {
      // Handed on as typed, dashes included.
      line.toolkitArguments.push_back(argv[i]);
    } else if (name && IsIn(*name, kToolkitWithValue)) {
      line.toolkitArguments.push_back(argv[i]);
      // The next argument goes along whatever it looks like, or it would be taken for a log to
      // open. At the end of the line the option is handed on alone, for the toolkit to deal with.
      if (i + 1 < argc) line.toolkitArguments.push_back(argv[++i]);
    } else if (argument.starts_with("-")) {
      // Comes after the toolkit's lists, so that their options are not refused. A log whose name
      // begins with a dash also ends here; it can be given as "./-name".
      line.exitStatus = Refuse(err, "unknown option " + QuotedArgument(argument));
      return line;
    } else if (!line.log) {
      // Kept as typed for the refusals, while line.log gets the absolute path, which still holds
      // after --workdir changes the folder. The view points into argv.
      logGiven = argument;
      line.log = Absolute(std::string(argument));
    } else {
      line.exitStatus =
          Refuse(err, "a second log to open, " + QuotedArgument(argument) + ", after " +
                          QuotedArgument(logGiven) + "; the logger opens one log at a time");
      return line;
    }
  }
  if (line.verify) {
    // Checked before --key and the log to open, as a check of a seal needs neither a readable FILE
    // nor a broker; the return below passes over those tests.
    if (const auto beside = BesideVerify(line)) {
      line.exitStatus = Refuse(
          err, "option '--verify' checks a log and ends: it cannot be given with " + *beside);
    }
    return line;
  }
  if (line.keyFile) {
    line.exitStatus = Refuse(err,
                             "option '--key' is for checking a log's seal: give "
                             "--verify LOG --key FILE");
    return line;
  }
  if (line.log) {
    // The last check, since it needs the whole line: "log.txt --connect" is refused just as
    // "--connect log.txt" is.
    if (const auto refusal = RefusedLog(line, logGiven)) line.exitStatus = Refuse(err, *refusal);
  }
  return line;
}

// Changes the folder of the whole process, so relative paths used afterwards start from there;
// paths that should start from the old folder must be made absolute before this. Gives the exit
// status on failure and nothing on success. The folder is not changed back when it turns out not
// to be writable, as the status is meant to end the program.
std::optional<int> EnterWorkDir(const std::string& dir, std::FILE* err) {
  if (::chdir(dir.c_str()) != 0) {
    std::fprintf(err, "templogger: cannot work in '%s': %s\n", dir.c_str(), std::strerror(errno));
    return 2;
  }
  // The log is created there at every start.
  if (::access(".", W_OK) != 0) {
    std::fprintf(err, "templogger: cannot work in '%s': %s; choose a folder you may write to\n",
                 dir.c_str(), std::strerror(errno));
    return 2;
  }
  return std::nullopt;
}

std::optional<int> RefuseUnknownArguments(const std::vector<std::string>& leftOver) {
  // front() below needs at least one entry. Only the first is named, which keeps the refusal to
  // one line.
  if (leftOver.empty()) return std::nullopt;
  return Refuse(stderr, "unknown option " + QuotedArgument(leftOver.front()));
}

// Has three outcomes: an exit status, settings to publish with, or neither, when nothing is
// published. What the command line got wrong is refused, because whoever typed it can correct it
// at once; a fault in the saved options is only reported, so that it does not keep the program
// from starting.
BrokerAtStart CheckBrokerAtStart(const CommandLine& line, const PublishOptions& file,
                                 std::FILE* err) {
  BrokerAtStart start;
  const CommandLineBroker given = line.Broker();
  const PublishOptions options = WithCommandLineBroker(file, given);
  // No address means that publishing is off, which is no mistake and is passed over in silence. A
  // CA file given on the command line is the exception, as it would be left without a use.
  if (options.url.empty()) {
    if (given.caFile) {
      start.exitStatus =
          RefuseValue(err,
                      "option '--mqtt-cafile': no broker is named to trust it for; give --mqtt "
                      "mqtts://host:port too, or choose the broker in Options > Options...");
    }
    return start;
  }
  if (const auto problem = CheckBrokerOptions(options)) {
    // The command line is blamed only for what it gave itself. With --mqtt typed and a bad CA file
    // from the saved options, neither test holds, and the problem is reported as one of the saved
    // options.
    if (problem->field == BrokerField::Address && given.GivesAddress()) {
      start.exitStatus = RefuseValue(err, "option '--mqtt': " + problem->message);
    } else if (problem->field == BrokerField::CaFile && given.caFile) {
      start.exitStatus = RefuseValue(err, "option '--mqtt-cafile': " + problem->message);
    } else {
      std::fprintf(err,
                   "templogger: readings are not published to MQTT, as the options in %s "
                   "cannot be used: %s (change them in Options > Options...)\n",
                   PublishOptionsFile().c_str(), problem->message.c_str());
    }
    return start;
  }
  // Holds either the settings or the reason there are none. The second case leaves start.settings
  // unset and the exit status too, so the program can go on without publishing.
  auto settings = PublishSettingsOf(options);
  if (auto* ready = std::get_if<PublishSettings>(&settings)) {
    start.settings = std::move(*ready);
  } else {
    std::fprintf(err, "templogger: readings are not published to MQTT: %s\n",
                 std::get<std::string>(settings).c_str());
  }
  return start;
}

// Why the log named on the command line cannot be opened, or nothing: checked before the
// window starts, so that a mistyped name does not leave an empty window behind.
std::optional<std::string> WhyNotOpened(const std::string& path) {
  struct stat status {};
  // stat follows links, so a link to a log is judged by the log itself. errno is read at once,
  // before another call can change it.
  if (::stat(path.c_str(), &status) != 0) return std::strerror(errno);
  if (S_ISDIR(status.st_mode)) return "it is a folder, not a log";
  // Keeps out pipes, sockets and devices, where opening or reading could wait without end. Folders
  // are tested first only to get a message of their own.
  if (!S_ISREG(status.st_mode)) return "it is not a regular file";
  if (::access(path.c_str(), R_OK) != 0) return std::strerror(errno);
  return std::nullopt;
}
