// The meter simulator, driven the way the logger drives a meter: through its link, on a real
// pseudo-terminal, in raw mode.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/MeterSim.h"

namespace {

using templogger::test::MeterSim;
using Clock = std::chrono::steady_clock;

constexpr char kQuery[] = "01t?\r";
// Long enough for a reply to arrive on a loaded machine; replies end the wait early.
constexpr int kReplyTimeoutMs = 3000;
// How long we listen to conclude that no reply is coming.
constexpr int kQuietMs = 300;

// The logger's side of the line.
class Port {
 public:
  explicit Port(const std::string& path) {
    fd_ = open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) {
      ADD_FAILURE() << "open " << path << ": " << std::strerror(errno);
      return;
    }
    termios tio{};
    tcgetattr(fd_, &tio);
    cfmakeraw(&tio);
    cfsetispeed(&tio, B2400);
    cfsetospeed(&tio, B2400);
    tio.c_cflag |= CLOCAL | CREAD;
    EXPECT_EQ(tcsetattr(fd_, TCSANOW, &tio), 0) << std::strerror(errno);
  }
  ~Port() {
    if (fd_ >= 0) close(fd_);
  }
  Port(const Port&) = delete;
  Port& operator=(const Port&) = delete;

  void send(const std::string& bytes) {
    ASSERT_EQ(write(fd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  // Collects what arrives until `done` says it is complete or `timeoutMs` has passed.
  std::string receive(int timeoutMs, const std::function<bool(const std::string&)>& done) {
    std::string got;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done(got)) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) break;
      pollfd pfd{fd_, POLLIN, 0};
      if (poll(&pfd, 1, static_cast<int>(left)) <= 0) continue;
      char buf[256];
      const ssize_t n = read(fd_, buf, sizeof buf);
      if (n > 0) got.append(buf, static_cast<size_t>(n));
    }
    return got;
  }

  // Waits for `count` replies ending in CR (they may come in one read).
  std::string reply(int count = 1) {
    return receive(kReplyTimeoutMs, [count](const std::string& got) {
      return std::count(got.begin(), got.end(), '\r') >= count;
    });
  }
  // Waits for `n` bytes.
  std::string bytes(size_t n) {
    return receive(kReplyTimeoutMs, [n](const std::string& got) { return got.size() >= n; });
  }
  // Everything that arrives within the window; for checking that nothing (more) comes.
  std::string listen(int ms = kQuietMs) {
    return receive(ms, [](const std::string&) { return false; });
  }

  std::string ask() {
    send(kQuery);
    return reply();
  }

 private:
  int fd_ = -1;
};

bool exists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

// --- replies of the three models ----------------------------------------------------------------

struct ReplyCase {
  const char* model;
  const char* temp;
  const char* reply;
};

void PrintTo(const ReplyCase& c, std::ostream* os) { *os << c.model << " at " << c.temp; }

class ModelReply : public testing::TestWithParam<ReplyCase> {};

TEST_P(ModelReply, AnswersTheQueryWithTheExactBytes) {
  const ReplyCase& c = GetParam();
  MeterSim sim(METERSIM_PATH, {"--model", c.model, "--temp", c.temp});
  Port port(sim.linkPath());
  EXPECT_EQ(port.ask(), c.reply);
  // A second query gets a second, identical reply: nothing is left over from the first.
  EXPECT_EQ(port.ask(), c.reply);
}

INSTANTIATE_TEST_SUITE_P(
    metersim, ModelReply,
    testing::Values(
        ReplyCase{"KAV-5xx", "23.4", "+0023.4\r"}, ReplyCase{"KAV-5xx", "-5.2", "-0005.2\r"},
        ReplyCase{"KAV-5xx", "21.36", "+0021.4\r"},    // rounded, not cut off
        ReplyCase{"KAV-5xx", "12345.6", "+9999.9\r"},  // clamped
        ReplyCase{"KAV-5xx", "-0.02", "+0000.0\r"},    // no "-0000.0"
        ReplyCase{"P-330", "23.4", "A+0023.4\r"}, ReplyCase{"P-330", "-5.2", "A-0005.2\r"},
        ReplyCase{"P-330", "-123.46", "A-0123.5\r"}, ReplyCase{"P-310", "23.4", "+00234\r"},
        ReplyCase{"P-310", "-5.2", "-00052\r"}, ReplyCase{"P-310", "-20000", "-99999\r"},
        ReplyCase{"P-310", "9999.9", "+99999\r"}));

TEST(metersim, DefaultReadingIsAPlausibleRoomTemperature) {
  MeterSim sim(METERSIM_PATH);
  Port port(sim.linkPath());
  const std::string reply = port.ask();
  ASSERT_EQ(reply.size(), 8u) << reply;
  ASSERT_EQ(reply.back(), '\r');
  ASSERT_EQ(reply[5], '.');
  const double value = std::stod(reply.substr(0, 7));
  EXPECT_GE(value, 18.5);
  EXPECT_LE(value, 24.5);
}

// --- the input stream ---------------------------------------------------------------------------

TEST(metersim, FindsQueriesSplitAcrossWritesAndAmongOtherBytes) {
  MeterSim sim(METERSIM_PATH, {"--temp", "20"});
  Port port(sim.linkPath());
  // The pauses let the simulator read each piece on its own; without them they may be merged.
  port.send("xx01");
  port.listen(50);
  port.send("t?");
  port.listen(50);
  port.send("\r0");
  EXPECT_EQ(port.reply(), "+0020.0\r");
  // "01t?" without CR, "01t!\r" and a bare "\r" are not queries; two back-to-back ones are two.
  port.send("1t?01t!\r\r01t?\r01t?\r");
  EXPECT_EQ(port.reply(2), "+0020.0\r+0020.0\r");
  EXPECT_EQ(port.listen(), "");
}

// --- misbehaving meters -------------------------------------------------------------------------

TEST(metersim, ShortRepliesAreCut) {
  MeterSim sim(METERSIM_PATH, {"--temp", "23.4", "--short", "3"});
  Port port(sim.linkPath());
  port.send(kQuery);
  EXPECT_EQ(port.bytes(3), "+00");
  EXPECT_EQ(port.listen(), "");
}

TEST(metersim, LongRepliesArePaddedWithCyclingDigits) {
  MeterSim sim(METERSIM_PATH, {"--model", "P-330", "--temp", "23.4", "--long", "100"});
  Port port(sim.linkPath());
  std::string expected = "A+0023.4";
  for (int i = 0; expected.size() < 99; ++i) expected += static_cast<char>('0' + i % 10);
  expected += '\r';
  EXPECT_EQ(port.ask(), expected);
}

// Undoes the escaping of the --verbose log: \r \n \t \" \\ and \xNN.
std::string unescape(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char c = text[++i];
    if (c == 'x' && i + 2 < text.size()) {
      out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += c == 'r' ? '\r' : c == 'n' ? '\n' : c == 't' ? '\t' : c;
    }
  }
  return out;
}

// The replies a simulator logged as sent, in order.
std::vector<std::string> sentReplies(const std::string& log) {
  std::vector<std::string> replies;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("tx \"", 0) == 0 && line.back() == '"') {
      replies.push_back(unescape(line.substr(4, line.size() - 5)));
    }
  }
  return replies;
}

TEST(metersim, NoiseIsOneToTwentyNonNulBytesAndRepeatsWithItsSeed) {
  constexpr int kQueries = 100;  // about 1000 bytes: enough to meet a NUL if one can occur
  std::string queries;
  for (int i = 0; i < kQueries; ++i) queries += kQuery;
  auto run = [&](const std::string& seed) {
    MeterSim sim(METERSIM_PATH, {"--noise", "--seed", seed, "--verbose"});
    Port port(sim.linkPath());
    port.send(queries);
    const std::string received = port.bytes(1) + port.listen();
    EXPECT_EQ(sim.stop(), 0);
    const auto replies = sentReplies(sim.stderrText());
    EXPECT_EQ(replies.size(), static_cast<size_t>(kQueries));
    std::string sent;
    for (const std::string& reply : replies) {
      EXPECT_GE(reply.size(), 1u);
      EXPECT_LE(reply.size(), 20u);
      EXPECT_EQ(reply.find('\0'), std::string::npos);
      sent += reply;
    }
    EXPECT_EQ(received, sent);  // the log tells the truth, so the per-reply checks hold
    return received;
  };
  const std::string first = run("42");
  EXPECT_EQ(run("42"), first);
}

TEST(metersim, SilentMeterAnswersNothing) {
  MeterSim sim(METERSIM_PATH, {"--silent"});
  Port port(sim.linkPath());
  port.send(kQuery);
  EXPECT_EQ(port.listen(), "");
}

TEST(metersim, SilentQueriesSkipsTheNumberedOnes) {
  MeterSim sim(METERSIM_PATH, {"--temp", "20", "--silent-queries", "2:2"});
  Port port(sim.linkPath());
  const bool answered[] = {true, false, false, true, true};
  for (size_t i = 0; i < std::size(answered); ++i) {
    port.send(kQuery);
    EXPECT_EQ(answered[i] ? port.reply() : port.listen(), answered[i] ? "+0020.0\r" : "")
        << "query " << i + 1;
  }
  EXPECT_EQ(port.listen(), "");
}

// A meter reporting a fault: its text in place of the reading, to every query or to some.
TEST(metersim, TextRepliesInPlaceOfTheReading) {
  {
    MeterSim sim(METERSIM_PATH, {"--text", "ERR"});
    Port port(sim.linkPath());
    EXPECT_EQ(port.ask(), "ERR\r");
    EXPECT_EQ(port.ask(), "ERR\r");
  }
  MeterSim sim(METERSIM_PATH, {"--temp", "20", "--text", "E-1", "--text-queries", "2:2"});
  Port port(sim.linkPath());
  const char* const replies[] = {"+0020.0\r", "E-1\r", "E-1\r", "+0020.0\r"};
  for (size_t i = 0; i < std::size(replies); ++i) EXPECT_EQ(port.ask(), replies[i]) << i + 1;
}

TEST(metersim, Sigusr1TogglesSilence) {
  MeterSim sim(METERSIM_PATH, {"--temp", "20"});
  Port port(sim.linkPath());
  EXPECT_EQ(port.ask(), "+0020.0\r");
  ASSERT_TRUE(sim.signal(SIGUSR1));
  port.send(kQuery);
  EXPECT_EQ(port.listen(), "");
  ASSERT_TRUE(sim.signal(SIGUSR1));
  EXPECT_EQ(port.ask(), "+0020.0\r");
}

TEST(metersim, DelayedRepliesArriveLaterAndNoneIsLost) {
  MeterSim sim(METERSIM_PATH, {"--temp", "20", "--delay", "700"});
  Port port(sim.linkPath());
  port.send(kQuery);
  // The simulator can only be later than asked, never earlier, so this cannot be flaky.
  EXPECT_EQ(port.listen(200), "");
  port.send(kQuery);  // arrives while the first reply is still waiting
  EXPECT_EQ(port.reply(2), "+0020.0\r+0020.0\r");
}

TEST(metersim, VerboseLogsTraffic) {
  MeterSim sim(METERSIM_PATH, {"--temp", "20", "--verbose"});
  Port port(sim.linkPath());
  port.send("\x01z");
  port.ask();
  ASSERT_EQ(sim.stop(), 0);
  const std::string log = sim.stderrText();
  // How the bytes are split into rx lines depends on the terminal's timing; the rest does not.
  EXPECT_NE(log.find("rx \"\\x01z"), std::string::npos) << log;
  EXPECT_NE(log.find("ignored \"\\x01z\"\n"), std::string::npos) << log;
  EXPECT_NE(log.find("tx \"+0020.0\\r\"\n"), std::string::npos) << log;
}

// --- life cycle and the link --------------------------------------------------------------------

TEST(metersim, SigtermExitsCleanlyAndRemovesTheLink) {
  MeterSim sim(METERSIM_PATH);
  const std::string link = sim.linkPath();
  ASSERT_TRUE(exists(link));
  EXPECT_EQ(sim.stop(), 0);
  EXPECT_FALSE(exists(link));
}

TEST(metersim, KeepsAnsweringAfterTheLoggerClosesAndReopens) {
  MeterSim sim(METERSIM_PATH, {"--temp", "20"});
  EXPECT_EQ(Port(sim.linkPath()).ask(), "+0020.0\r");
  // With the port closed the simulator must idle, not spin or quit.
  EXPECT_EQ(Port(sim.linkPath()).ask(), "+0020.0\r");
}

TEST(metersim, RestartedSimulatorTakesOverAStaleLink) {
  MeterSim first(METERSIM_PATH, {"--temp", "10"});
  first.kill();
  ASSERT_TRUE(exists(first.linkPath()));  // dangling, like an unplugged adapter's
  MeterSim second(METERSIM_PATH, {"--temp", "20"}, first.linkPath());
  EXPECT_EQ(Port(second.linkPath()).ask(), "+0020.0\r");
}

TEST(metersim, OlderSimulatorLeavesATakenOverLinkAlone) {
  MeterSim first(METERSIM_PATH, {"--temp", "10"});
  MeterSim second(METERSIM_PATH, {"--temp", "20"}, first.linkPath());
  EXPECT_EQ(first.stop(), 0);
  EXPECT_EQ(Port(second.linkPath()).ask(), "+0020.0\r");
  EXPECT_EQ(second.stop(), 0);
  EXPECT_FALSE(exists(second.linkPath()));
}

TEST(metersim, RefusesToReplaceARegularFile) {
  char dir[] = "/tmp/metersim-test-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string path = std::string(dir) + "/meter";
  std::ofstream(path) << "keep me";
  EXPECT_THROW(MeterSim(METERSIM_PATH, {}, path), std::runtime_error);
  std::ifstream in(path);
  std::string content;
  std::getline(in, content);
  EXPECT_EQ(content, "keep me");
  unlink(path.c_str());
  rmdir(dir);
}

// --- the test-support class ----------------------------------------------------------------------

TEST(metersimSupport, FailedStartIsReportedWithTheSimulatorsOwnWords) {
  const struct {
    const char* binary;
    std::vector<std::string> args;
    const char* mentions;
  } cases[] = {
      {METERSIM_PATH, {"--bogus"}, "unknown option '--bogus'"},
      {METERSIM_PATH, {"--bogus"}, "exit code 2"},
      {"/nonexistent/metersim", {}, "exec failed"},
  };
  for (const auto& c : cases) {
    try {
      MeterSim sim(c.binary, c.args);
      ADD_FAILURE() << c.binary << " started";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
    }
  }
}

// --- command line -------------------------------------------------------------------------------

struct RunResult {
  int code;
  std::string output;
};

// Runs metersim to its end; `timeout` guards against an invocation that wrongly starts up.
RunResult runMetersim(const std::string& args) {
  const std::string command = "timeout 10 '" METERSIM_PATH "' " + args + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return {-1, "popen failed"};
  std::string output;
  char buf[512];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) output.append(buf, n);
  const int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

TEST(metersimCommandLine, HelpDescribesEveryOption) {
  const RunResult run = runMetersim("--help");
  EXPECT_EQ(run.code, 0);
  for (const char* option :
       {"--link", "--model", "--temp", "--delay", "--silent", "--silent-queries", "--short",
        "--long", "--noise", "--text", "--text-queries", "--seed", "--verbose", "SIGUSR1"}) {
    EXPECT_NE(run.output.find(option), std::string::npos) << option;
  }
}

TEST(metersimCommandLine, BadOptionsExitWithStatus2AndSayWhy) {
  const struct {
    const char* args;
    const char* mentions;
  } cases[] = {
      {"--link /tmp/x --bogus", "--bogus"},
      {"--temp 20", "--link"},
      {"--link /tmp/x --model K-1", "K-1"},
      {"--link /tmp/x --temp warm", "--temp"},
      {"--link /tmp/x --temp nan", "--temp"},
      {"--link /tmp/x --delay -5", "--delay"},
      {"--link /tmp/x --silent-queries 3", "--silent-queries"},
      {"--link /tmp/x --silent-queries 0:2", "--silent-queries"},
      {"--link /tmp/x --long 5", "--long"},
      {"--link /tmp/x --short 2 --noise", "--noise"},
      {"--link /tmp/x --text ERR --noise", "--text"},
      {"--link /tmp/x --text-queries 2:1", "--text"},
      {"--link /tmp/x --text E --text-queries 2", "--text-queries"},
      {"--link /tmp/x --seed", "--seed"},
      {"--link /tmp/x extra", "extra"},
  };
  for (const auto& c : cases) {
    const RunResult run = runMetersim(c.args);
    EXPECT_EQ(run.code, 2) << c.args << "\n" << run.output;
    EXPECT_NE(run.output.find(c.mentions), std::string::npos) << c.args << "\n" << run.output;
  }
}

}  // namespace
