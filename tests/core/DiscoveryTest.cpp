// The search for the meter against simulated meters on real pseudo-terminals: which attempt
// finds it, the waits, the ports left open or closed, what the window is told (each attempt,
// and what the scan found when no meter answered), the log header, and cancelling.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <clocale>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/CurrentLog.h"
#include "core/Discovery.h"
#include "core/LoggerState.h"
#include "core/SerialLink.h"
#include "tests/support/FakeClock.h"
#include "tests/support/LogText.h"
#include "tests/support/MeterSim.h"
#include "tests/support/ScopedPortList.h"
#include "tests/support/TempDir.h"
#include "tests/support/WithoutFileOverride.h"

using templogger::test::MeterSim;

namespace {

using Message = std::pair<std::string, std::string>;

// Records everything the scan tells the window and cancels where a test says so.
class RecordingView : public DiscoveryView {
 public:
  bool Attempting(const ScanAttempt& step) override {
    steps.push_back(step);
    attempts.push_back(step.attempt);
    portNames.push_back(step.portName);
    return step.attempt != refuseAttempt;
  }
  bool Cancelled() override { return cancelWhen && cancelWhen(); }
  void ShowMessage(const std::string& title, const std::string& text,
                   const std::string& details) override {
    messages.emplace_back(title, text);
    this->details.push_back(details);
  }
  void MeterFound() override { ++found; }
  void SetTimeAxisAutomatic(bool on) override { axis.push_back(on); }

  int refuseAttempt = 0;  // Attempting answers false for this attempt
  std::function<bool()> cancelWhen;

  std::vector<ScanAttempt> steps;
  std::vector<int> attempts;
  std::vector<std::string> portNames;
  std::vector<Message> messages;
  std::vector<std::string> details;  // of each message
  int found = 0;                     // times the meter was reported found
  std::vector<bool> axis;
};

// The waits of `opened` ports that were opened and queried.
std::vector<int> QueryWaits(int opened) {
  std::vector<int> waits;
  for (int i = 0; i < opened; ++i) waits.insert(waits.end(), {85, 1000});
  return waits;
}

std::vector<int> Range(int first, int last) {
  std::vector<int> numbers;
  for (int n = first; n <= last; ++n) numbers.push_back(n);
  return numbers;
}

const Message kNotFound{"Warning !", "Device not responding "};
const char kIdentifying[] = "Identifing device  :";

const char kNoSystemPort[] =
    "The system lists no serial port, so there was nothing to try. Plug the meter's serial or "
    "USB adapter in, check its cable, and press Connect again. A port the system does not list "
    "can be named in the environment variable TEMPLOGGER_PORTS (device paths separated by "
    "colons, such as /dev/ttyUSB0).";

class ScanForMeterTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetLoggerState();
    std::setlocale(LC_ALL, "C");
    // Leftovers of an earlier exchange, which every scan must clear.
    std::memset(LoggerState.QueryBuffer, 'q', kBufferSize);
    std::memset(LoggerState.ReplyBuffer, 'r', kBufferSize);
  }
  void TearDown() override {
    CloseMeterPort(LoggerState.PortHandle);
    try {
      LogFile.Close();
    } catch (const LogFileError&) {
    }
    ResetLoggerState();
  }

  // One simulator per entry, in port order; --verbose lets a test see what each received.
  void StartPorts(const std::vector<std::vector<std::string>>& argLists) {
    for (const auto& args : argLists) {
      std::vector<std::string> all = {"--verbose"};
      all.insert(all.end(), args.begin(), args.end());
      sims.push_back(std::make_unique<MeterSim>(METERSIM_PATH, all));
      ports.push_back(sims.back()->linkPath());
    }
  }

  ScanOutcome Scan() { return ScanForMeter(ports, clock, view); }

  void ExpectBuffersCleared() {
    for (int i = 0; i < kBufferSize; ++i) {
      ASSERT_EQ(LoggerState.QueryBuffer[i], '\0') << "query byte " << i;
      ASSERT_EQ(LoggerState.ReplyBuffer[i], '\0') << "reply byte " << i;
    }
  }

  // True when nobody holds the port: the scan closed it. Changes LoggerState.PortName.
  static bool PortIsFree(const std::string& path) {
    const int fd = OpenMeterPort({path}, 1);
    CloseMeterPort(fd);
    return fd > 0;
  }

  // Waits until simulator `index` has logged a query it received.
  bool ReceivedQuery(std::size_t index) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      if (sims[index]->stderrText().find("rx ") != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  // The scan is given its list; the variable only tells it where the list came from.
  ScopedPortList variable;
  TempWorkDir dir;
  // A quarter of each wait in real time gives the simulator 250 ms to answer, plenty even
  // on a loaded machine, while a scan of several ports still takes about a second.
  FakeClock clock{46367.5, 0.25};
  RecordingView view;
  std::vector<std::unique_ptr<MeterSim>> sims;
  std::vector<std::string> ports;
};

// --- Finding the meter behind ports that do not answer usefully ---

struct FoundCase {
  const char* name;
  std::vector<std::vector<std::string>> portArgs;
  int meterPort;
  int attempt;
  int opened;  // ports opened and queried, counting the meter's
};

void PrintTo(const FoundCase& c, std::ostream* os) { *os << c.name; }

class ScanFinds : public ScanForMeterTest, public testing::WithParamInterface<FoundCase> {};

TEST_P(ScanFinds, MeterAtTheExpectedAttempt) {
  const FoundCase& c = GetParam();
  StartPorts(c.portArgs);
  ASSERT_EQ(Scan(), ScanOutcome::Found);

  EXPECT_EQ(view.attempts, Range(1, c.attempt));
  EXPECT_EQ(clock.Sleeps(), QueryWaits(c.opened));
  EXPECT_EQ(view.messages, (std::vector<Message>{{kIdentifying, "KAV-5xx"}}));
  EXPECT_EQ(view.found, 1);
  EXPECT_EQ(view.axis, std::vector<bool>{false});
  ExpectBuffersCleared();
  EXPECT_GT(LoggerState.PortHandle, 0);
  EXPECT_EQ(LoggerState.PortName, ports[static_cast<std::size_t>(c.meterPort) - 1]);

  // Every other port was queried and closed again; the meter's port stays ours.
  for (std::size_t i = 0; i < ports.size(); ++i) {
    if (static_cast<int>(i) + 1 == c.meterPort) {
      EXPECT_FALSE(PortIsFree(ports[i])) << "the meter's port must stay open";
    } else {
      EXPECT_TRUE(ReceivedQuery(i)) << "port " << i + 1 << " was never queried";
      EXPECT_TRUE(PortIsFree(ports[i])) << "port " << i + 1 << " was left open";
    }
  }
}

const std::vector<std::string> kMeter = {"--model", "KAV-5xx", "--temp", "23.4"};

INSTANTIATE_TEST_SUITE_P(
    Ports, ScanFinds,
    testing::Values(
        FoundCase{"BehindTwoSilentPorts", {{"--silent"}, {"--silent"}, kMeter}, 3, 3, 3},
        // "A+002" has no sign in column 1 and no point in column 6 or 7.
        FoundCase{"BehindARejectedReply", {{"--model", "P-330", "--short", "5"}, kMeter}, 2, 2, 2},
        // The first pass ends with port 255; the second begins with port 0,
        // which never opens, so port 2 comes round again at attempt 258.
        FoundCase{
            "OnlyOnTheSecondPass",
            {{"--silent"}, {"--silent-queries", "1:1", "--model", "KAV-5xx", "--temp", "23.4"}},
            2,
            258,
            4}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Each model is identified with its fix-ups ---

struct ModelCase {
  const char* model;
  const char* temp;
  bool addDecimalPoint;
  bool dropFirstChar;
};

void PrintTo(const ModelCase& c, std::ostream* os) { *os << c.model; }

class ScanIdentifies : public ScanForMeterTest, public testing::WithParamInterface<ModelCase> {};

TEST_P(ScanIdentifies, ModelFlagsAndMessage) {
  const ModelCase& c = GetParam();
  // The opposite of what is expected, so that both flags must really be set.
  LoggerState.AddDecimalPoint = !c.addDecimalPoint;
  LoggerState.DropFirstChar = !c.dropFirstChar;
  StartPorts({{"--model", c.model, "--temp", c.temp}});
  ASSERT_EQ(Scan(), ScanOutcome::Found);
  EXPECT_EQ(view.attempts, std::vector<int>{1});
  EXPECT_EQ(clock.Sleeps(), QueryWaits(1));
  EXPECT_EQ(LoggerState.AddDecimalPoint, c.addDecimalPoint);
  EXPECT_EQ(LoggerState.DropFirstChar, c.dropFirstChar);
  EXPECT_EQ(view.messages, (std::vector<Message>{{kIdentifying, c.model}}));
  EXPECT_EQ(view.found, 1);
  EXPECT_EQ(view.axis, std::vector<bool>{false});
  ExpectBuffersCleared();
  EXPECT_GT(LoggerState.PortHandle, 0);
}

INSTANTIATE_TEST_SUITE_P(Models, ScanIdentifies,
                         testing::Values(ModelCase{"KAV-5xx", "23.4", false, false},
                                         ModelCase{"P-330", "-5.2", false, true},
                                         ModelCase{"P-310", "21.3", true, false}),
                         [](const auto& info) {
                           std::string name = info.param.model;
                           for (char& ch : name) {
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return name;
                         });

// --- No meter anywhere ---

TEST_F(ScanForMeterTest, NoPortsMeans511AttemptsWithoutWaits) {
  ASSERT_EQ(Scan(), ScanOutcome::NotFound);
  EXPECT_EQ(view.attempts, Range(1, 511));
  EXPECT_TRUE(clock.Sleeps().empty());
  EXPECT_EQ(view.messages, std::vector<Message>{kNotFound});
  EXPECT_EQ(view.details, std::vector<std::string>{kNoSystemPort});
  EXPECT_EQ(view.found, 0);
  EXPECT_EQ(view.axis, std::vector<bool>{false});
  ExpectBuffersCleared();
  EXPECT_EQ(LoggerState.PortHandle, kInvalidPort);
}

TEST_F(ScanForMeterTest, SilentPortIsTriedOnEachPassAndClosed) {
  StartPorts({{"--silent"}});
  ASSERT_EQ(Scan(), ScanOutcome::NotFound);
  EXPECT_EQ(view.attempts, Range(1, 511));
  ASSERT_EQ(view.portNames.size(), 511u);
  EXPECT_EQ(view.portNames[0], ports[0]);
  EXPECT_EQ(view.portNames[256], ports[0]) << "attempt 257";
  EXPECT_EQ(clock.Sleeps(), QueryWaits(2));
  EXPECT_EQ(view.messages, std::vector<Message>{kNotFound});
  EXPECT_EQ(view.details,
            std::vector<std::string>{"No meter answered on " + ports[0] +
                                     ". Check that the meter is switched on and that its cable is "
                                     "plugged into this port, then press Connect again."});
  EXPECT_EQ(view.found, 0);
  EXPECT_EQ(view.axis, std::vector<bool>{false});
  ExpectBuffersCleared();
  EXPECT_EQ(LoggerState.PortHandle, kInvalidPort);
  EXPECT_TRUE(PortIsFree(ports[0]));
}

// --- What the window is told of each attempt ---

// Missing devices fail at once, so a whole scan costs no waiting.
TEST_F(ScanForMeterTest, EachAttemptNamesItsPortAndPassOfTheList) {
  ports = {dir.File("ttyUSB0"), dir.File("ttyUSB1"), dir.File("ttyUSB2")};
  ASSERT_EQ(Scan(), ScanOutcome::NotFound);
  ASSERT_EQ(view.steps.size(), 511u);
  const struct {
    int attempt, pass, port;
    bool listed;
  } expected[] = {{1, 1, 1, true},      {3, 1, 3, true},    {4, 1, 4, false},
                  {255, 1, 255, false}, {256, 2, 0, false}, {257, 2, 1, true},
                  {259, 2, 3, true},    {260, 2, 4, false}, {511, 2, 255, false}};
  for (const auto& e : expected) {
    const ScanAttempt& step = view.steps[static_cast<std::size_t>(e.attempt) - 1];
    EXPECT_EQ(step.attempt, e.attempt);
    EXPECT_EQ(step.pass, e.pass) << "attempt " << e.attempt;
    EXPECT_EQ(step.port, e.port) << "attempt " << e.attempt;
    EXPECT_EQ(step.portCount, 3) << "attempt " << e.attempt;
    EXPECT_EQ(step.Listed(), e.listed) << "attempt " << e.attempt;
    EXPECT_EQ(step.portName, e.listed ? ports[static_cast<std::size_t>(e.port) - 1]
                                      : "port " + std::to_string(e.port))
        << "attempt " << e.attempt;
  }
}

// Numbers reach the first 255 ports of a longer list; the others are never tried.
TEST_F(ScanForMeterTest, PortCountStopsAtTheLastNumberTried) {
  for (int i = 0; i < 300; ++i) ports.push_back(dir.File("tty" + std::to_string(i)));
  ASSERT_EQ(Scan(), ScanOutcome::NotFound);
  ASSERT_EQ(view.steps.size(), 511u);
  EXPECT_EQ(view.steps[254].portCount, 255);
  EXPECT_TRUE(view.steps[254].Listed());
  EXPECT_EQ(view.steps[254].portName, ports[254]);
  EXPECT_FALSE(view.steps[255].Listed()) << "port 0";
  ASSERT_EQ(view.details.size(), 1u);
  EXPECT_EQ(view.details[0].find(ports[255]), std::string::npos) << "never tried";
}

// --- What a scan that found nothing says it found, port by port ---

enum class PortKind {
  Missing,  // a path where nothing is
  File,     // a regular file: opens, but is no terminal
  Folder,   // cannot even be opened for writing
  Silent,   // a simulated meter that never answers
  Short,    // a simulated meter whose reply fails the acceptance test
  Held,     // a simulated meter's port that another holder has locked
};

struct FindingsCase {
  const char* name;
  std::vector<PortKind> kinds;
  const char* variable;  // TEMPLOGGER_PORTS: nullptr unset, "*" the ports joined by colons
  std::string expected;  // {0}, {1}... stand for the ports' paths
};

void PrintTo(const FindingsCase& c, std::ostream* os) { *os << c.name; }

class ScanFindingsTest : public ScanForMeterTest, public testing::WithParamInterface<FindingsCase> {
 protected:
  void TearDown() override {
    for (int fd : held) ::close(fd);
    ScanForMeterTest::TearDown();
  }

  void MakePort(PortKind kind) {
    const std::string path = dir.File("port" + std::to_string(ports.size()));
    switch (kind) {
      case PortKind::Missing:
        ports.push_back(path);
        break;
      case PortKind::File:
        std::ofstream(path) << "01t?\r";
        ports.push_back(path);
        break;
      case PortKind::Folder:
        std::filesystem::create_directory(path);
        ports.push_back(path);
        break;
      case PortKind::Silent:
        StartPorts({{"--silent"}});
        break;
      case PortKind::Short:
        StartPorts({{"--model", "P-330", "--short", "5"}});
        break;
      case PortKind::Held: {
        StartPorts({kMeterArgs});
        // Held the way a second copy of the logger would find it.
        const int fd = ::open(ports.back().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        held.push_back(fd);
        ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
        break;
      }
    }
  }

  std::string Expected(std::string text) const {
    for (std::size_t i = 0; i < ports.size(); ++i) {
      const std::string mark = "{" + std::to_string(i) + "}";
      for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark)) {
        text.replace(at, mark.size(), ports[i]);
      }
    }
    return text;
  }

  static inline const std::vector<std::string> kMeterArgs = {"--model", "KAV-5xx", "--temp",
                                                             "23.4"};
  std::vector<int> held;
};

TEST_P(ScanFindingsTest, WarningSaysWhatWasFoundAndWhatToDo) {
  const FindingsCase& c = GetParam();
  for (PortKind kind : c.kinds) ASSERT_NO_FATAL_FAILURE(MakePort(kind));
  if (c.variable) {
    std::string value = c.variable;
    if (value == "*") {
      value.clear();
      for (const std::string& port : ports) value += (value.empty() ? "" : ":") + port;
    }
    variable.Set(value);
  }
  ASSERT_EQ(Scan(), ScanOutcome::NotFound);
  EXPECT_EQ(view.messages, std::vector<Message>{kNotFound});
  EXPECT_EQ(view.details, std::vector<std::string>{Expected(c.expected)});
  EXPECT_EQ(view.attempts, Range(1, 511)) << "the scan's order stays";
}

const char kMissingAdvice[] =
    ": the meter's adapter may be unplugged. Plug it in, check its cable, and press Connect "
    "again.";

INSTANTIATE_TEST_SUITE_P(
    Ports, ScanFindingsTest,
    testing::Values(
        FindingsCase{"NoPortOfTheSystem", {}, nullptr, kNoSystemPort},
        FindingsCase{"NoPortInTheVariable",
                     {},
                     ":",
                     "TEMPLOGGER_PORTS names no port, so there was nothing to try. Name the "
                     "meter's port in it (device paths separated by colons, such as "
                     "/dev/ttyUSB0), or remove it to try every serial port the system lists."},
        FindingsCase{"Missing",
                     {PortKind::Missing},
                     nullptr,
                     std::string("{0} does not exist") + kMissingAdvice},
        FindingsCase{"MissingNamedByTheVariable",
                     {PortKind::Missing, PortKind::Missing},
                     "*",
                     std::string("{0} and {1} do not exist") + kMissingAdvice +
                         " If the device has another name now, correct it in "
                         "TEMPLOGGER_PORTS."},
        FindingsCase{"InUse",
                     {PortKind::Held},
                     nullptr,
                     "{0} is in use by another program, perhaps another copy of this logger. "
                     "Close the program that holds it and press Connect again."},
        FindingsCase{"NotASerialPort",
                     {PortKind::File},
                     "*",
                     "{0} is not a serial port. Check the device paths in TEMPLOGGER_PORTS."},
        FindingsCase{"CannotBeOpened",
                     {PortKind::Folder},
                     nullptr,
                     "{0} could not be opened: Is a directory."},
        FindingsCase{"Silent",
                     {PortKind::Silent, PortKind::Silent},
                     nullptr,
                     "No meter answered on {0} and {1}. Check that the meter is switched on "
                     "and that its cable is plugged into one of these ports, then press "
                     "Connect again."},
        FindingsCase{"NotAMeter",
                     {PortKind::Short},
                     nullptr,
                     "{0} answered, but not as a meter does: another device may be connected "
                     "there."},
        FindingsCase{"EveryKindInItsOrder",
                     {PortKind::Silent, PortKind::Short, PortKind::File, PortKind::Held,
                      PortKind::Missing, PortKind::Folder},
                     nullptr,
                     std::string("{4} does not exist") + kMissingAdvice +
                         "\n\n{3} is in use by another program, perhaps another copy of this "
                         "logger. Close the program that holds it and press Connect again."
                         "\n\n{2} is not a serial port."
                         "\n\n{5} could not be opened: Is a directory."
                         "\n\nNo meter answered on {0}. Check that the meter is switched on "
                         "and that its cable is plugged into this port, then press Connect "
                         "again."
                         "\n\n{1} answered, but not as a meter does: another device may be "
                         "connected there."}),
    [](const auto& info) { return std::string(info.param.name); });

// --- The log header, written only to the log under its default name ---

TEST_F(ScanForMeterTest, HeaderGoesIntoTheDefaultLog) {
  CreateDefaultLog();
  StartPorts({kMeter});
  ASSERT_EQ(Scan(), ScanOutcome::Found);
  // The fake clock starts on 2026-12-11; C writes the short date as mm/dd/yy.
  EXPECT_EQ(ReadFile(kDefaultLogName), "VELMO - Temperature saving:  12/11/26\r\n\r\n");
}

TEST_F(ScanForMeterTest, NoHeaderOnceTheLogHasAnotherName) {
  CreateDefaultLog();
  SaveLogAs("measure.txt");
  ASSERT_EQ(LoggerState.LogFileName, "measure.txt");
  StartPorts({kMeter});
  ASSERT_EQ(Scan(), ScanOutcome::Found);
  EXPECT_EQ(ReadFile("measure.txt"), "");
  EXPECT_EQ(ReadFile(kDefaultLogName), "");
}

// A header that cannot be written is reported to the caller, and the scan still ends as
// every scan does.
TEST_F(ScanForMeterTest, HeaderFailureStillEndsTheScan) {
  CreateDefaultLog();
  std::filesystem::remove(kDefaultLogName);
  StartPorts({kMeter});
  EXPECT_THROW(Scan(), LogFileError);
  EXPECT_EQ(view.messages, (std::vector<Message>{{kIdentifying, "KAV-5xx"}}));
  EXPECT_EQ(view.found, 1);
  EXPECT_EQ(view.axis, std::vector<bool>{false});
  ExpectBuffersCleared();
  EXPECT_GT(LoggerState.PortHandle, 0);
  EXPECT_FALSE(std::filesystem::exists(kDefaultLogName)) << "the header must not create the log";
}

// --- Ports the system will not open for this user ---

// Ports made group-only, scanned without root's power to pass file modes.
class RefusedPorts : public ScanForMeterTest {
 protected:
  void Refuse(std::size_t index, bool groupMayOpen = true) {
    ASSERT_TRUE(MakeGroupOnlyPort(ports[index], groupMayOpen));
  }
  static std::string GroupOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0);
    const struct group* group = ::getgrgid(info.st_gid);
    return group ? group->gr_name : std::to_string(info.st_gid);
  }
  ScanOutcome ScanRefused() {
    WithoutFileOverride unprivileged;
    return Scan();
  }
};

TEST_F(RefusedPorts, WarningNamesEachRefusedPortOnceAndTheGroupToJoin) {
  StartPorts({kMeter, {"--silent"}, kMeter});
  ports.insert(ports.begin() + 1, dir.File("no-such-port"));
  Refuse(0);
  Refuse(3);
  ASSERT_EQ(ScanRefused(), ScanOutcome::NotFound);
  EXPECT_EQ(view.messages, std::vector<Message>{kNotFound});
  ASSERT_EQ(view.details.size(), 1u);
  const std::string& details = view.details[0];
  const std::string group = GroupOf(ports[0]);
  EXPECT_EQ(details.find("refused to open " + ports[0] + " and " + ports[3] + ":"), 11u)
      << "each port once, though each pass tried it: " << details;
  EXPECT_NE(details.find("Join the group " + group + ":\n    sudo adduser "), std::string::npos)
      << details;
  EXPECT_EQ(details.find("administrator"), std::string::npos) << details;
  // A missing device and a silent one are no matter of permission: each has its own advice,
  // after the permission's.
  const std::size_t missing = details.find("\n\n" + ports[1] + " does not exist: ");
  ASSERT_NE(missing, std::string::npos) << details;
  EXPECT_EQ(details.rfind(ports[1], missing), std::string::npos) << details;
  EXPECT_EQ(details.rfind(ports[2], missing), std::string::npos) << details;
  EXPECT_NE(details.find("\n\nNo meter answered on " + ports[2] + ". ", missing), std::string::npos)
      << details;
  EXPECT_EQ(view.found, 0);
  ExpectBuffersCleared();
}

TEST_F(RefusedPorts, PortNoGroupMayOpenIsForTheAdministrator) {
  StartPorts({kMeter});
  Refuse(0, false);
  ASSERT_EQ(ScanRefused(), ScanOutcome::NotFound);
  ASSERT_EQ(view.details.size(), 1u);
  EXPECT_NE(view.details[0].find("No group may open " + ports[0] +
                                 "; ask your administrator for read and write access to it."),
            std::string::npos)
      << view.details[0];
  EXPECT_EQ(view.details[0].find("adduser"), std::string::npos) << view.details[0];
}

TEST_F(RefusedPorts, MeterFoundBeyondARefusedPortNeedsNoAdvice) {
  StartPorts({kMeter, kMeter});
  Refuse(0);
  ASSERT_EQ(ScanRefused(), ScanOutcome::Found);
  EXPECT_EQ(view.messages, (std::vector<Message>{{kIdentifying, "KAV-5xx"}}));
  EXPECT_EQ(view.details, std::vector<std::string>{""});
  EXPECT_EQ(LoggerState.PortName, ports[1]);
}

// --- Cancelling: at an attempt, or during any wait ---

struct CancelCase {
  const char* name;
  int refuseAttempt;       // 0: Attempting never refuses
  std::size_t afterWaits;  // Cancelled() is true once this many waits began; 0: never
  int attempts;
  std::vector<int> waits;
};

void PrintTo(const CancelCase& c, std::ostream* os) { *os << c.name; }

class ScanCancel : public ScanForMeterTest, public testing::WithParamInterface<CancelCase> {};

TEST_P(ScanCancel, EndsAtOnceAndClosesThePort) {
  const CancelCase& c = GetParam();
  StartPorts({{"--silent"}, kMeter});
  view.refuseAttempt = c.refuseAttempt;
  if (c.afterWaits > 0) view.cancelWhen = [&] { return clock.Sleeps().size() >= c.afterWaits; };

  ASSERT_EQ(Scan(), ScanOutcome::Cancelled);
  EXPECT_EQ(view.attempts, Range(1, c.attempts));
  EXPECT_EQ(clock.Sleeps(), c.waits);
  EXPECT_TRUE(view.messages.empty());
  EXPECT_EQ(view.found, 0);
  EXPECT_EQ(view.axis, std::vector<bool>{false});
  ExpectBuffersCleared();
  EXPECT_LE(LoggerState.PortHandle, 0);
  EXPECT_TRUE(PortIsFree(ports[0]));
  EXPECT_TRUE(PortIsFree(ports[1]));
}

INSTANTIATE_TEST_SUITE_P(
    Moments, ScanCancel,
    testing::Values(CancelCase{"AtTheFirstAttempt", 1, 0, 1, {}},
                    CancelCase{"AtTheSecondAttempt", 2, 0, 2, {85, 1000}},
                    CancelCase{"BeforeTheFirstQuery", 0, 1, 1, {85}},
                    CancelCase{"BeforeTheMetersQuery", 0, 3, 2, {85, 1000, 85}},
                    // The meter has answered, but the user was quicker.
                    CancelCase{"WhileTheMeterAnswers", 0, 4, 2, {85, 1000, 85, 1000}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
