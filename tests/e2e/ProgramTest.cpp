// The installed program itself: started from a working directory, it empties the default
// log there and keeps running its window until it is told to end.
#include <gtest/gtest.h>

#include <QProcess>
#include <filesystem>
#include <fstream>

#include "tests/support/EventWait.h"
#include "tests/support/TempDir.h"

namespace {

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
// neither DISPLAY nor a platform is given. A refusal is one line and the hint, status 2.
TEST(Program, CommandLine) {
  TempWorkDir dir;
  std::ofstream(dir.File("a-file")) << "not a folder\n";
  const QString aFile = QString::fromStdString(dir.File("a-file"));
  const QString missing = QString::fromStdString((dir.Path() / "missing").string());
  const QString hint = QStringLiteral("Try 'templogger --help'.\n");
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
      {{QStringLiteral("--help")}, 0, QStringLiteral("Usage: templogger [OPTION]..."), {}},
      {{QStringLiteral("-h")}, 0, QStringLiteral("Usage: templogger [OPTION]..."), {}},
      {{QStringLiteral("--workdir"), missing, QStringLiteral("--help")},
       0,
       QStringLiteral("Usage: templogger [OPTION]..."),
       {}},
      {{QStringLiteral("--x")}, 2, {}, QStringLiteral("templogger: unknown option '--x'\n") + hint},
      {{QStringLiteral("-x")}, 2, {}, QStringLiteral("templogger: unknown option '-x'\n") + hint},
      {{QStringLiteral("--x"), QStringLiteral("--help")},
       2,
       {},
       QStringLiteral("templogger: unknown option '--x'\n") + hint},
      {{QStringLiteral("-stylex")},
       2,
       {},
       QStringLiteral("templogger: unknown option '-stylex'\n") + hint},
      {{QStringLiteral("qez1.txt")},
       2,
       {},
       QStringLiteral("templogger: unexpected argument 'qez1.txt'; the log and the settings are "
                      "found in the working directory (see --workdir)\n") +
           hint},
      {{QStringLiteral("--workdir")},
       2,
       {},
       QStringLiteral("templogger: option '--workdir' needs a directory\n") + hint},
      {{QStringLiteral("--workdir=")},
       2,
       {},
       QStringLiteral("templogger: option '--workdir' needs a directory\n") + hint},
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
       QStringLiteral("templogger: option '--mqtt' needs a broker's address, mqtt://host:port\n") +
           hint},
      {{QStringLiteral("--mqtt=broker.lab:1883")},
       2,
       {},
       QStringLiteral("templogger: option '--mqtt': 'broker.lab:1883' is no broker address; "
                      "write mqtt://host:port or mqtts://host:port\n") +
           hint},
      {{QStringLiteral("--mqtt"), QStringLiteral("mqtt://lab:secret@broker.lab")},
       2,
       {},
       QStringLiteral("templogger: option '--mqtt': a user name or password in the broker's "
                      "address would be seen by every user of this machine; set "
                      "TEMPLOGGER_MQTT_USER and TEMPLOGGER_MQTT_PASSWORD instead\n") +
           hint},
      {{QStringLiteral("--mqtt-cafile")},
       2,
       {},
       QStringLiteral("templogger: option '--mqtt-cafile' needs a CA certificate file\n") + hint},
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
    EXPECT_EQ(err, c.err);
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

}  // namespace
