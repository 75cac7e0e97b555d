// The serial link against the meter simulator on a real pseudo-terminal: opening by number,
// the line settings as the driver holds them, exchanges with each model, and the reads.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/LoggerState.h"
#include "core/MeterReply.h"
#include "core/SerialLink.h"
#include "tests/support/MeterSim.h"

using templogger::test::MeterSim;

namespace {

// Tests share the global LoggerState that the link's functions work on, so it is reset before and
// after each test and no handle, buffer or count leaks into the next one.
class SerialLink : public testing::Test {
 protected:
  void SetUp() override { ResetLoggerState(); }
  void TearDown() override {
    // Closing comes before the reset, while LoggerState still holds the handle to close.
    CloseMeterPort(LoggerState.PortHandle);
    ResetLoggerState();
  }

  // Opens the simulator's link as the only port, number 1.
  void OpenOn(const MeterSim& sim) {
    // The list stays in the fixture, so a test can open the same port again with
    // OpenMeterPort(ports, 1).
    ports = {sim.linkPath()};
    LoggerState.PortHandle = OpenMeterPort(ports, 1);
    ASSERT_GT(LoggerState.PortHandle, 0) << std::strerror(static_cast<int>(LoggerState.CommErrors));
  }

  bool Query() {
    // SendQuery takes no argument: what it sends has to be in the shared QueryBuffer first.
    std::memcpy(LoggerState.QueryBuffer, QueryText, sizeof QueryText);
    return SendQuery();
  }

  // Waits until at least `bytes` have arrived, as the callers' fixed waits do.
  void AwaitBytes(int bytes, int timeoutMs = 2000) {
    // FIONREAD tells how many bytes wait in the input queue without taking them, so the later
    // ReadReply still gets them all. With the default 2000 ms this looks up to 200 times, 10 ms
    // apart. Running out of time is not reported here; the caller's read and its checks show it.
    for (int waited = 0; waited < timeoutMs; waited += 10) {
      int n = 0;
      ioctl(LoggerState.PortHandle, FIONREAD, &n);
      if (n >= bytes) return;
      usleep(10000);
    }
  }

  // Built from BytesRead rather than up to the first NUL, so the count is checked along with the
  // bytes.
  std::string Reply() { return std::string(LoggerState.ReplyBuffer, LoggerState.BytesRead); }

  std::vector<std::string> ports;
};

TEST_F(SerialLink, PortNumbersNameEntriesOfTheList) {
  MeterSim sim(METERSIM_PATH);
  ports = {"/nonexistent/ttyS0", sim.linkPath()};
  // Numbers count from 1: with two entries, 0 and 3 lie just outside the list, while 1 is a valid
  // number whose device does not exist. That failed open still leaves its path in PortName.
  EXPECT_EQ(OpenMeterPort(ports, 0), kInvalidPort);
  EXPECT_EQ(OpenMeterPort(ports, 3), kInvalidPort);
  EXPECT_EQ(OpenMeterPort(ports, 1), kInvalidPort);
  EXPECT_EQ(LoggerState.PortName, "/nonexistent/ttyS0");
  // A file that is not a terminal is no serial port.
  const std::string file = sim.linkPath() + ".txt";
  close(open(file.c_str(), O_CREAT | O_WRONLY, 0600));
  EXPECT_EQ(OpenMeterPort({file}, 1), kInvalidPort);
  unlink(file.c_str());

  LoggerState.PortHandle = OpenMeterPort(ports, 2);
  ASSERT_GT(LoggerState.PortHandle, 2);
  EXPECT_EQ(LoggerState.PortName, sim.linkPath());
}

TEST_F(SerialLink, LineSettingsAreAppliedToTheDevice) {
  MeterSim sim(METERSIM_PATH);
  OpenOn(sim);
  termios tio{};
  ASSERT_EQ(tcgetattr(LoggerState.PortHandle, &tio), 0);
  EXPECT_EQ(cfgetispeed(&tio), B2400);
  EXPECT_EQ(cfgetospeed(&tio), B2400);
  // CSIZE is a mask of several bits, so the masked value is compared with CS8 rather than tested
  // for being nonzero.
  EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_FALSE(tio.c_cflag & (PARENB | CSTOPB | CRTSCTS));
  // Compared with both flags together; a plain truth test would pass with only one of them set.
  EXPECT_EQ(tio.c_cflag & (CLOCAL | CREAD), static_cast<tcflag_t>(CLOCAL | CREAD));
  EXPECT_FALSE(tio.c_iflag & (IXON | IXOFF | IXANY | ICRNL | INLCR | ISTRIP));
  EXPECT_FALSE(tio.c_lflag & (ICANON | ECHO | ISIG | IEXTEN));
  EXPECT_FALSE(tio.c_oflag & OPOST);
  // With ICANON off, VMIN and VTIME both 0 make a read return at once with whatever has arrived,
  // even nothing. That is why the tests wait for bytes before reading.
  EXPECT_EQ(tio.c_cc[VMIN], 0);
  EXPECT_EQ(tio.c_cc[VTIME], 0);

  // A pseudo-terminal has no modem lines: the request to hold DTR and RTS off is refused
  // here, and the port opened all the same.
  int lines = TIOCM_DTR | TIOCM_RTS;
  EXPECT_EQ(ioctl(LoggerState.PortHandle, TIOCMBIC, &lines), -1);
  EXPECT_TRUE(errno == ENOTTY || errno == EINVAL) << std::strerror(errno);
}

// The reply is the whole line with its closing CR. Its form depends on the model: 21.3 comes from
// the P-310 as "+00213", without a decimal point.
struct ExchangeCase {
  const char* model;
  const char* temp;
  const char* reply;
};

class Exchange : public SerialLink, public testing::WithParamInterface<ExchangeCase> {};

TEST_P(Exchange, OneQueryYieldsTheModelsReply) {
  const ExchangeCase& c = GetParam();
  MeterSim sim(METERSIM_PATH, {"--model", c.model, "--temp", c.temp});
  OpenOn(sim);
  ASSERT_TRUE(Query());
  // Waits for the full length, 8, 9 or 7 bytes by model, since a read made earlier could return
  // only part of the reply.
  AwaitBytes(static_cast<int>(std::strlen(c.reply)));
  ASSERT_TRUE(ReadReply(LoggerState.PortHandle, 65));
  EXPECT_EQ(Reply(), c.reply);
  EXPECT_EQ(ReplyText(LoggerState.ReplyBuffer), c.reply);
}

INSTANTIATE_TEST_SUITE_P(Models, Exchange,
                         testing::Values(ExchangeCase{"KAV-5xx", "23.4", "+0023.4\r"},
                                         ExchangeCase{"P-330", "-5.2", "A-0005.2\r"},
                                         ExchangeCase{"P-310", "21.3", "+00213\r"}),
                         [](const auto& info) {
                           // GoogleTest does not accept a hyphen in a parameter's name, so
                           // "KAV-5xx" becomes "KAV_5xx".
                           std::string name = info.param.model;
                           for (char& ch : name) {
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return name;
                         });

// One read takes at most the 65 bytes asked for: of 100, the first takes 65 and the second the
// other 35, ending in the CR. A third finds nothing and returns false.
TEST_F(SerialLink, LongReplyIsTakenInTwoReads) {
  MeterSim sim(METERSIM_PATH, {"--long", "100", "--temp", "23.4"});
  OpenOn(sim);
  ASSERT_TRUE(Query());
  AwaitBytes(100);
  ASSERT_TRUE(ReadReply(LoggerState.PortHandle, 65));
  EXPECT_EQ(LoggerState.BytesRead, 65u);
  EXPECT_EQ(Reply().substr(0, 7), "+0023.4");
  EXPECT_EQ(ReplyText(LoggerState.ReplyBuffer).size(), 65u);
  ASSERT_TRUE(ReadReply(LoggerState.PortHandle, 65));
  EXPECT_EQ(LoggerState.BytesRead, 35u);
  EXPECT_EQ(Reply().back(), '\r');
  EXPECT_FALSE(ReadReply(LoggerState.PortHandle, 65));
}

TEST_F(SerialLink, SilentMeterGivesNoReply) {
  MeterSim sim(METERSIM_PATH, {"--silent"});
  OpenOn(sim);
  ASSERT_TRUE(Query());
  usleep(200000);
  // Buffer and count are filled with leftovers first, so the checks below pass only if the failed
  // read clears both.
  std::memset(LoggerState.ReplyBuffer, 'x', kBufferSize);
  LoggerState.BytesRead = 7;
  EXPECT_FALSE(ReadReply(LoggerState.PortHandle, 65));
  EXPECT_EQ(LoggerState.BytesRead, 0u);
  EXPECT_EQ(ReplyText(LoggerState.ReplyBuffer), "");
}

// A short reply after a longer one carries none of the older reply's bytes.
TEST_F(SerialLink, ShortReplyCarriesNoStaleBytes) {
  MeterSim sim(METERSIM_PATH, {"--temp", "23.4"});
  OpenOn(sim);
  ASSERT_TRUE(Query());
  AwaitBytes(8);
  ASSERT_TRUE(ReadReply(LoggerState.PortHandle, 65));
  ASSERT_EQ(Reply(), "+0023.4\r");
  sim.stop();

  // The second simulator takes over the first one's link path. The old port is closed before
  // OpenOn, which overwrites the handle.
  MeterSim shortSim(METERSIM_PATH, {"--short", "3", "--temp", "19.0"}, sim.linkPath());
  CloseMeterPort(LoggerState.PortHandle);
  OpenOn(shortSim);
  ASSERT_TRUE(Query());
  AwaitBytes(3);
  ASSERT_TRUE(ReadReply(LoggerState.PortHandle, 65));
  EXPECT_EQ(ReplyText(LoggerState.ReplyBuffer), "+00");
  // The older reply had "23.4" and its CR at indexes 3 to 7; these and the rest of the buffer must
  // now be NUL.
  for (int i = 3; i < kBufferSize; ++i) ASSERT_EQ(LoggerState.ReplyBuffer[i], '\0') << i;
}

TEST_F(SerialLink, PortHeldElsewhereFailsToOpen) {
  MeterSim sim(METERSIM_PATH);
  OpenOn(sim);
  // The result is not stored, so PortHandle still names the first opening, which is closed next.
  EXPECT_EQ(OpenMeterPort(ports, 1), kInvalidPort);
  CloseMeterPort(LoggerState.PortHandle);
  LoggerState.PortHandle = OpenMeterPort(ports, 1);
  EXPECT_GT(LoggerState.PortHandle, 0) << "a closed port can be opened again";
}

// The device going away (the simulator killed, like an unplugged adapter) is recognised and
// never hangs the sender.
TEST_F(SerialLink, VanishedDeviceIsRecognised) {
  auto sim = std::make_unique<MeterSim>(METERSIM_PATH);
  OpenOn(*sim);
  EXPECT_FALSE(PortVanished());
  sim->kill();
  EXPECT_FALSE(ReadReply(LoggerState.PortHandle, 65));
  EXPECT_TRUE(PortVanished());
  // Sending to the vanished device has to return false, and the port still counts as vanished
  // afterwards.
  EXPECT_FALSE(Query());
  EXPECT_TRUE(PortVanished());
}

}  // namespace
