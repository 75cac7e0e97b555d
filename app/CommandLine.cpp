// The program's command line.
#include "app/CommandLine.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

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
constexpr std::string_view kToolkitAlone[] = {"reverse", "widgetcount", "nograb",
                                              "dograb",  "sync",        "testability"};
constexpr std::string_view kToolkitJoined[] = {"style=", "stylesheet=", "qmljsdebugger="};

// "-style" and "--style" both give "style"; anything else gives nothing.
std::optional<std::string_view> ToolkitName(std::string_view argument) {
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

bool StartsWithOneOf(std::string_view name, const auto& list) {
  for (const std::string_view entry : list) {
    if (name.starts_with(entry)) return true;
  }
  return false;
}

int Refuse(std::FILE* err, const std::string& line) {
  std::fprintf(err, "templogger: %s\nTry 'templogger --help'.\n", line.c_str());
  return 2;
}

}  // namespace

std::string UsageText() {
  return "Usage: templogger [OPTION]...\n"
         "Record, plot and log the readings of a temperature meter on a serial port.\n"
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
         "The toolkit's own options, such as -platform NAME or -style NAME, are passed\n"
         "on to it.\n"
         "\n"
         "Environment:\n"
         "  TEMPLOGGER_PORTS   a colon-separated list of serial device paths to try, in\n"
         "                     this order, instead of every serial port the system lists\n"
         "\n"
         "Files, in the working directory:\n"
         "  qez1.txt           the log of the current run, emptied at every start once\n"
         "                     a previous run's readings in it are kept beside it as\n"
         "                     qez1-<date>_<time>.txt\n"
         "  config.kav         the settings, written by Save settings and read at start\n"
         "  qez1.events.txt    the alarm's events: each change of the alarm, a meter\n"
         "                     silent for over a minute, and its answering again\n"
         "The window's place and size, and the alarm's options, are kept in\n"
         "~/.config/templogger/.\n"
         "\n"
         "See also: man templogger\n";
}

CommandLine ReadCommandLine(int argc, char** argv, std::FILE* out, std::FILE* err) {
  CommandLine line;
  if (argc > 0) line.toolkitArguments.push_back(argv[0]);
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--help" || argument == "-h") {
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
      line.connect = line.measure = true;
    } else if (argument == "--workdir") {
      if (i + 1 >= argc || argv[i + 1][0] == '\0') {
        line.exitStatus = Refuse(err, "option '--workdir' needs a directory");
        return line;
      }
      line.workdir = argv[++i];
    } else if (argument.starts_with("--workdir=")) {
      line.workdir = std::string(argument.substr(std::strlen("--workdir=")));
      if (line.workdir->empty()) {
        line.exitStatus = Refuse(err, "option '--workdir' needs a directory");
        return line;
      }
    } else if (const auto name = ToolkitName(argument);
               name && (IsIn(*name, kToolkitAlone) || StartsWithOneOf(*name, kToolkitJoined))) {
      line.toolkitArguments.push_back(argv[i]);
    } else if (name && IsIn(*name, kToolkitWithValue)) {
      line.toolkitArguments.push_back(argv[i]);
      if (i + 1 < argc) line.toolkitArguments.push_back(argv[++i]);
    } else if (argument.starts_with("-")) {
      line.exitStatus = Refuse(err, "unknown option '" + std::string(argument) + "'");
      return line;
    } else {
      line.exitStatus = Refuse(err, "unexpected argument '" + std::string(argument) +
                                        "'; the log and the settings are found in the working "
                                        "directory (see --workdir)");
      return line;
    }
  }
  return line;
}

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
  if (leftOver.empty()) return std::nullopt;
  return Refuse(stderr, "unknown option '" + leftOver.front() + "'");
}
