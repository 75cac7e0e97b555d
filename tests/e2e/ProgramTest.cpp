// The installed program itself: started from a working directory, it empties the default
// log there and keeps running its window until it is told to end.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <QProcess>
#include <QSettings>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ChildProgram.h"
#include "tests/support/EventWait.h"
#include "tests/support/LogText.h"
#include "tests/support/MeterSim.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestBroker.h"
#include "tests/support/WholeFile.h"

using templogger::test::MeterSim;

namespace {

// The folder's entries and the bytes of each file in it: what a run must leave as it was.
std::map<std::string, std::string> FolderContents(const std::filesystem::path& folder) {
  std::map<std::string, std::string> contents;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    contents[entry.path().lexically_relative(folder).string()] =
        entry.is_regular_file() ? ReadFile(entry.path()) : std::string("(not a file)");
  }
  return contents;
}

// Waits for the child to end, at most `timeoutMs`; its exit status, or -1 when it was ended
// by a signal (an abort) or had to be killed because it did not end.
int StatusWithin(ChildProgram& program, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  siginfo_t info{};
  while (std::chrono::steady_clock::now() < end) {
    info.si_pid = 0;
    if (waitid(P_PID, program.Pid(), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid != 0) {
      return program.Wait();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ADD_FAILURE() << "the program did not end within " << timeoutMs << " ms";
  program.End(SIGKILL);
  return -1;
}

TEST(Program, StartsEmptiesTheDefaultLogAndRuns) {
  TempWorkDir dir;
  std::ofstream(dir.File("qez1.txt")) << "an old recording\r\n";
  QProcess program;
  program.setWorkingDirectory(QString::fromStdString(dir.Path().string()));
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("TEMPLOGGER_PORTS"), QStringLiteral("/nonexistent/port"));
  program.setProcessEnvironment(env);
  program.start(QStringLiteral(TEMPLOGGER_PATH), {});
  ASSERT_TRUE(program.waitForStarted(10000));
  EXPECT_TRUE(WaitUntil([&] { return std::filesystem::file_size(dir.File("qez1.txt")) == 0; }));
  RunEventsFor(300);
  EXPECT_EQ(program.state(), QProcess::Running) << program.readAllStandardError().toStdString();
  program.terminate();
  EXPECT_TRUE(program.waitForFinished(10000));
}

// What only prints or refuses needs no display and leaves the working directory alone:
// neither DISPLAY nor a platform is given. A refusal is one line, with the hint where the
// argument was not understood, status 2.
TEST(Program, CommandLine) {
  TempWorkDir dir;
  std::ofstream(dir.File("a-file")) << "not a folder\n";
  const QString aFile = QString::fromStdString(dir.File("a-file"));
  const QString missing = QString::fromStdString((dir.Path() / "missing").string());
  const QString dirPath = QString::fromStdString(dir.Path().string());
  const QString hint = QStringLiteral("; try 'templogger --help'\n");
  const QString version = QStringLiteral("templogger " PROJECT_VERSION "\n");
  struct Case {
    QStringList arguments;
    int status;
    QString out;  // the whole output; for the usage, a line it starts with
    QString err;  // the whole error output
  };
  const Case cases[] = {
      {{QStringLiteral("--version")}, 0, version, {}},
      {{QStringLiteral("-style"), QStringLiteral("fusion"), QStringLiteral("--version")},
       0,
       version,
       {}},
      {{QStringLiteral("--platform"), QStringLiteral("xcb"), QStringLiteral("--version")},
       0,
       version,
       {}},
      {{QStringLiteral("--help")}, 0, QStringLiteral("Usage: templogger [OPTION]... [FILE]"), {}},
      {{QStringLiteral("-h")}, 0, QStringLiteral("Usage: templogger [OPTION]... [FILE]"), {}},
      {{QStringLiteral("--workdir"), missing, QStringLiteral("--help")},
       0,
       QStringLiteral("Usage: templogger [OPTION]... [FILE]"),
       {}},
      {{QStringLiteral("--x")}, 2, {}, QStringLiteral("templogger: unknown option '--x'") + hint},
      {{QStringLiteral("-x")}, 2, {}, QStringLiteral("templogger: unknown option '-x'") + hint},
      {{QStringLiteral("--x"), QStringLiteral("--help")},
       2,
       {},
       QStringLiteral("templogger: unknown option '--x'") + hint},
      {{QStringLiteral("-stylex")},
       2,
       {},
       QStringLiteral("templogger: unknown option '-stylex'") + hint},
      // A log to open: refused before the window when it cannot be opened or must not be.
      {{QStringLiteral("qez1.txt")},
       2,
       {},
       QStringLiteral("templogger: cannot open the log 'qez1.txt': No such file or directory") +
           hint},
      {{dirPath},
       2,
       {},
       QStringLiteral("templogger: cannot open the log '%1': it is a folder, not a log")
               .arg(dirPath) +
           hint},
      {{QStringLiteral("a-file"), QStringLiteral("b-file")},
       2,
       {},
       QStringLiteral("templogger: a second log to open, 'b-file', after 'a-file'; the logger "
                      "opens one log at a time") +
           hint},
      {{QStringLiteral("--connect"), QStringLiteral("a-file")},
       2,
       {},
       QStringLiteral("templogger: a log to open ('a-file') cannot be given with --connect: a "
                      "copy that views a saved log measures nothing") +
           hint},
      {{QStringLiteral("a-file"), QStringLiteral("--measure")},
       2,
       {},
       QStringLiteral("templogger: a log to open ('a-file') cannot be given with --measure: a "
                      "copy that views a saved log measures nothing") +
           hint},
      {{QStringLiteral("--workdir")},
       2,
       {},
       QStringLiteral("templogger: option '--workdir' needs a directory") + hint},
      {{QStringLiteral("--workdir=")},
       2,
       {},
       QStringLiteral("templogger: option '--workdir' needs a directory") + hint},
      {{QStringLiteral("--workdir"), missing},
       2,
       {},
       QStringLiteral("templogger: cannot work in '%1': No such file or directory\n").arg(missing)},
      {{QStringLiteral("--workdir=") + aFile},
       2,
       {},
       QStringLiteral("templogger: cannot work in '%1': Not a directory\n").arg(aFile)},
      {{QStringLiteral("--mqtt")},
       2,
       {},
       QStringLiteral("templogger: option '--mqtt' needs a broker's address, mqtt://host:port") +
           hint},
      {{QStringLiteral("--mqtt=broker.lab:1883")},
       2,
       {},
       QStringLiteral("templogger: option '--mqtt': 'broker.lab:1883' is no broker address; "
                      "write mqtt://host:port or mqtts://host:port\n")},
      {{QStringLiteral("--mqtt"), QStringLiteral("mqtt://lab:secret@broker.lab")},
       2,
       {},
       QStringLiteral("templogger: option '--mqtt': a user name or password in the broker's "
                      "address would be seen by every user of this machine; set "
                      "TEMPLOGGER_MQTT_USER and TEMPLOGGER_MQTT_PASSWORD instead\n")},
      {{QStringLiteral("--mqtt-cafile")},
       2,
       {},
       QStringLiteral("templogger: option '--mqtt-cafile' needs a CA certificate file") + hint},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    QProcess program;
    program.setWorkingDirectory(QString::fromStdString(dir.Path().string()));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(TEMPLOGGER_PATH), c.arguments);
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), c.status);
    const QString out = QString::fromUtf8(program.readAllStandardOutput());
    const QString err = QString::fromUtf8(program.readAllStandardError());
    EXPECT_EQ(err.toStdString(), c.err.toStdString());
    if (c.out.startsWith(QStringLiteral("Usage:"))) {
      EXPECT_TRUE(out.startsWith(c.out + '\n')) << out.toStdString();
    } else {
      EXPECT_EQ(out, c.out);
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1)
        << "the program touched its directory";
  }
}

// The usage names every option, the environment and every file the program keeps, so a
// user can set it up from the help alone.
TEST(Program, UsageNamesWhatTheProgramUses) {
  QProcess program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(QStringLiteral("DISPLAY"));
  env.remove(QStringLiteral("QT_QPA_PLATFORM"));
  program.setProcessEnvironment(env);
  program.start(QStringLiteral(TEMPLOGGER_PATH), {QStringLiteral("--help")});
  ASSERT_TRUE(program.waitForFinished(10000));
  const QString out = QString::fromUtf8(program.readAllStandardOutput());
  for (const char* word : {"--help", "-h,", "--version", "--workdir DIR", "--mqtt URL",
                           "--mqtt-cafile FILE", "TEMPLOGGER_MQTT_PASSWORD", "TEMPLOGGER_PORTS",
                           "qez1.txt", "config.kav", "~/.config/templogger/", "-platform"}) {
    EXPECT_TRUE(out.contains(QLatin1String(word))) << word << " missing from:\n"
                                                   << out.toStdString();
  }
  for (const QString& line : out.split('\n')) {
    EXPECT_LE(line.size(), 80) << line.toStdString();
  }
}

// --workdir puts the log and reads the settings in the folder named, not in the directory
// the program starts from; the toolkit's own options, given with a value, reach the toolkit.
TEST(Program, WorksInTheFolderNamedByWorkdir) {
  TempWorkDir startDir;
  TempWorkDir work;
  std::ofstream(work.File("qez1.txt")) << "an old recording\r\n";
  QProcess program;
  program.setWorkingDirectory(QString::fromStdString(startDir.Path().string()));
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(QStringLiteral("DISPLAY"));
  env.remove(QStringLiteral("QT_QPA_PLATFORM"));
  env.insert(QStringLiteral("TEMPLOGGER_PORTS"), QStringLiteral("/nonexistent/port"));
  program.setProcessEnvironment(env);
  program.start(QStringLiteral(TEMPLOGGER_PATH),
                {QStringLiteral("-platform"), QStringLiteral("offscreen"),
                 QStringLiteral("--workdir"), QString::fromStdString(work.Path().string())});
  ASSERT_TRUE(program.waitForStarted(10000));
  EXPECT_TRUE(WaitUntil([&] { return std::filesystem::file_size(work.File("qez1.txt")) == 0; }));
  RunEventsFor(300);
  EXPECT_EQ(program.state(), QProcess::Running) << program.readAllStandardError().toStdString();
  EXPECT_TRUE(std::filesystem::is_empty(startDir.Path()));
  program.terminate();
  EXPECT_TRUE(program.waitForFinished(10000));
}

// The broker's options are checked with every other option, before the toolkit starts and
// before the window empties the log: a refusal is one line and status 2 without a display, a
// previous run's records in qez1.txt stay where they are, and neither the password in the
// environment nor one typed into an address is ever printed.
TEST(Program, BrokerOptionsRefusedBeforeAnythingIsTouched) {
  TempWorkDir dir;
  const std::filesystem::path work = dir.Path() / "work";
  const std::filesystem::path config = dir.Path() / "config";
  std::filesystem::create_directories(work);
  std::filesystem::create_directories(config / "templogger");
  WriteFile(work / "qez1.txt",
            "VELMO - Temperature saving:  13.12.2026\r\n\r\n1\t09:12:05\t+0023.4\r\n"
            "2\t09:12:07\t+0023.5\r\n");
  WriteFile(dir.File("ca.pem"), "-----BEGIN CERTIFICATE-----\n");
  WriteFile(dir.File("empty.pem"), "");
  ASSERT_EQ(mkfifo(dir.File("fifo.pem").c_str(), 0600), 0);
  std::filesystem::create_directories(dir.Path() / "folder.pem");

  struct Case {
    std::vector<std::string> arguments;
    std::string optionsFile;  // mqtt.conf's text; empty: there is none
    std::string says;         // what the one line says, among the rest
  };
  const std::string plainFile = "[mqtt]\nurl=mqtt://broker.lab\n";
  const Case cases[] = {
      {{"--mqtt", "mqtt://lab:secret@broker.lab:99999"}, "", "a user name or password"},
      {{"--mqtt", "mqtts://broker.lab:99999"}, "", "has no valid port; a port is 1 to 65535"},
      {{"--mqtt=mqtt://broker.lab/lab/+"}, "", "has a path"},
      {{"--mqtt", "mqtt://broker.lab", "--mqtt-cafile", "ca.pem"},
       "",
       "option '--mqtt-cafile': a CA file is for a TLS connection, and mqtt://broker.lab:1883 "
       "is not encrypted; to use the CA file write the broker as mqtts://broker.lab:8883"},
      {{"--mqtt-cafile", "ca.pem"}, plainFile, "mqtt://broker.lab:1883 is not encrypted"},
      {{"--mqtt-cafile", "ca.pem"}, "", "option '--mqtt-cafile': no broker is named"},
      {{"--mqtt", "mqtts://broker.lab", "--mqtt-cafile", "missing.pem"}, "", "does not exist"},
      {{"--mqtt", "mqtts://broker.lab", "--mqtt-cafile", "fifo.pem"}, "", "is a named pipe"},
      {{"--mqtt", "mqtts://broker.lab", "--mqtt-cafile", "folder.pem"}, "", "is a folder"},
      {{"--mqtt", "mqtts://broker.lab", "--mqtt-cafile", "empty.pem"}, "", "is empty"},
      {{"--mqttx=mqtt://lab:secret@broker.lab"}, "", "unknown option '--mqttx=mqtt://***@"},
      {{"mqtt://lab:secret@broker.lab"}, "", "cannot open the log 'mqtt://***@broker.lab'"},
  };
  for (const bool display : {false, true}) {
    for (const Case& c : cases) {
      std::string shown = display ? "(offscreen) " : "(no display) ";
      for (const std::string& argument : c.arguments) shown += argument + " ";
      SCOPED_TRACE(shown);
      std::filesystem::remove(config / "templogger" / "mqtt.conf");
      if (!c.optionsFile.empty()) WriteFile(config / "templogger" / "mqtt.conf", c.optionsFile);
      const auto before = FolderContents(dir.Path());
      // Without a display the toolkit would abort if it were started; with one, the window
      // would empty the log.
      std::vector<std::string> command = {"env",
                                          "-u",
                                          "DISPLAY",
                                          "-u",
                                          "WAYLAND_DISPLAY",
                                          "-u",
                                          "QT_QPA_PLATFORM",
                                          "XDG_CONFIG_HOME=" + config.string(),
                                          "TEMPLOGGER_MQTT_USER=lab",
                                          "TEMPLOGGER_MQTT_PASSWORD=secret"};
      if (display) command.push_back("QT_QPA_PLATFORM=offscreen");
      command.insert(command.end(), {TEMPLOGGER_PATH, "--workdir", work.string()});
      command.insert(command.end(), c.arguments.begin(), c.arguments.end());
      ChildProgram program(command, ChildProgram::Errors::Read);
      ASSERT_TRUE(program.Started());
      EXPECT_EQ(StatusWithin(program, 10000), 2);
      const std::string output = program.ReadAvailable();
      EXPECT_EQ(output.rfind("templogger: ", 0), 0u) << output;
      EXPECT_EQ(output.find('\n'), output.size() - 1) << "one line: " << output;
      EXPECT_NE(output.find(c.says), std::string::npos) << output;
      EXPECT_EQ(output.find("secret"), std::string::npos) << output;
      EXPECT_EQ(FolderContents(dir.Path()), before) << "the log or another file was touched";
    }
  }
}

// A prefix in the options file that no topic may begin with is said once on standard error,
// and nothing is published (not under another prefix either); the recording goes on.
TEST(Program, APrefixInTheOptionsFileThatIsNoTopicIsToldAndNothingPublished) {
  const struct {
    const char* name;
    std::string prefix;
    const char* says;
  } cases[] = {
      {"wildcards", "lab/+/#", "holds '+'"},
      {"NUL", std::string("lab\0cold", 8), "a NUL"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempWorkDir dir;
    TempWorkDir brokerDir;
    TestBroker broker(brokerDir.Path());
    ASSERT_TRUE(broker.Start()) << broker.Log();
    const std::filesystem::path config = dir.Path() / "config";
    std::filesystem::create_directories(config / "templogger");
    {
      QSettings options(QString::fromStdString((config / "templogger" / "mqtt.conf").string()),
                        QSettings::IniFormat);
      options.setValue(QStringLiteral("mqtt/url"), QString::fromStdString(broker.Url()));
      options.setValue(QStringLiteral("mqtt/prefix"),
                       QString::fromUtf8(c.prefix.data(), static_cast<int>(c.prefix.size())));
    }
    MeterSim meter(METERSIM_PATH, {"--temp", "21.5"});
    ChildProgram program(
        {"env", "QT_QPA_PLATFORM=offscreen", "TEMPLOGGER_PORTS=" + meter.linkPath(),
         "XDG_CONFIG_HOME=" + config.string(), TEMPLOGGER_PATH, "--measure", "--workdir",
         dir.Path().string()},
        ChildProgram::Errors::Read);
    std::string output;
    ASSERT_TRUE(WaitFor(
        [&] {
          output += program.ReadAvailable();
          return LogRecordLines(ReadFile(dir.File("qez1.txt"))).size() >= 3;
        },
        30000))
        << output;
    output += program.ReadAvailable();
    const std::string told = "readings are not published to MQTT";
    ASSERT_NE(output.find(told), std::string::npos) << output;
    EXPECT_EQ(output.find(told), output.rfind(told)) << "told once: " << output;
    EXPECT_NE(output.find(c.says), std::string::npos) << output;
    EXPECT_NE(output.find("mqtt.conf"), std::string::npos) << "names the file: " << output;
    EXPECT_EQ(broker.Log().find("New client connected"), std::string::npos) << broker.Log();
    EXPECT_EQ(program.End(SIGTERM), 0) << output;
  }
}

}  // namespace
