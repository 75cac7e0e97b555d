// Trying a broker once, as the Options dialog does: against Debian's mosquitto (reached, a
// wrong password refused in the broker's words, TLS to its plain port), a closed port, a host
// that does not exist, and a socket that accepts and never answers (timed out); and a try
// abandoned half-way lets go of its connection at once.
#include <gtest/gtest.h>
#include <poll.h>

#include <QRegularExpression>
#include <QString>
#include <filesystem>
#include <optional>
#include <string>

#include "publish/BrokerTry.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestBroker.h"

namespace {

PublishSettings TrySettings(const std::string& url, int timeoutMs = 10000) {
  PublishSettings settings;
  settings.broker = std::get<BrokerAddress>(ParseBrokerAddress(url));
  settings.connectTimeoutMs = timeoutMs;
  return settings;
}

// The try's outcome once its descriptor says it is known, waiting at most `ms`.
std::optional<BrokerTryOutcome> AwaitOutcome(const BrokerTry& attempt, int ms) {
  pollfd done{attempt.DoneFd(), POLLIN, 0};
  if (poll(&done, 1, ms) != 1) return std::nullopt;
  return attempt.Outcome();
}

// The descriptors this process has open.
int OpenDescriptors() {
  int count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    ++count;
  }
  return count;
}

TEST(BrokerTry, SaysWhatCameOfIt) {
  TempWorkDir dir;
  std::filesystem::create_directories(dir.Path() / "open");
  std::filesystem::create_directories(dir.Path() / "locked");
  TestBroker open(dir.Path() / "open");
  ASSERT_TRUE(open.Start()) << open.Log();
  const std::filesystem::path passwords = dir.Path() / "locked" / "passwords";
  ChildProgram passwd({"mosquitto_passwd", "-b", "-c", passwords.string(), "lab", "right-one"});
  ASSERT_EQ(passwd.Wait(), 0);
  std::filesystem::permissions(passwords, std::filesystem::perms::all);
  TestBroker locked(dir.Path() / "locked", "password_file " + passwords.string() + "\n");
  ASSERT_TRUE(locked.Start()) << locked.Log();
  SilentListener stalled;
  ASSERT_TRUE(stalled.Listening());
  const std::string closed = "mqtt://127.0.0.1:" + std::to_string(FreeLoopbackPort());

  PublishSettings wrongPassword = TrySettings(locked.Url());
  wrongPassword.user = "lab";
  wrongPassword.password = "wrong-one";
  PublishSettings rightPassword = wrongPassword;
  rightPassword.password = "right-one";
  const std::string stalledAt = stalled.Url().substr(7);
  const struct {
    const char* name;
    PublishSettings settings;
    bool reached;
    std::string says;  // a pattern for the whole message
  } cases[] = {
      {"reached", TrySettings(open.Url()), true, "Reached " + open.Url() + " in [0-9]+ ms"},
      {"with the right password", rightPassword, true, "Reached " + locked.Url() + " in [0-9]+ ms"},
      {"wrong password", wrongPassword, false,
       "Not reached " + locked.Url() +
           ": the broker refused the connection: not authorised; the user name and password.*"},
      {"closed port", TrySettings(closed), false, "Not reached " + closed + ": connection refused"},
      {"unknown host", TrySettings("mqtt://no-such-host.invalid"), false,
       "Not reached mqtt://no-such-host.invalid:1883: the host 'no-such-host.invalid' (is "
       "unknown|could not be looked up now).*"},
      {"TLS to a port without", TrySettings("mqtts://127.0.0.1:" + std::to_string(open.Port())),
       false,
       "Not reached mqtts://127.0.0.1:" + std::to_string(open.Port()) +
           ": the TLS handshake failed \\(does the port take TLS.*a CA the system trusts\\?\\)"},
      {"stalled", TrySettings(stalled.Url(), 300), false,
       "No answer from " + stalledAt + " within 300 ms"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const BrokerTry attempt(c.settings);
    const std::optional<BrokerTryOutcome> outcome = AwaitOutcome(attempt, 15000);
    ASSERT_TRUE(outcome) << "no outcome within 15 s";
    EXPECT_EQ(outcome->reached, c.reached) << outcome->message;
    // Qt's expressions: std::regex trips GCC 12's uninitialised-use warning at -O1.
    const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QString::fromStdString(c.says)));
    EXPECT_TRUE(pattern.match(QString::fromStdString(outcome->message)).hasMatch())
        << outcome->message;
    EXPECT_EQ(outcome->message.find("-one"), std::string::npos) << "a password shown";
  }
}

// The window closes its dialog in the middle of a try: the try's thread must neither report to
// it nor hold on to the broker until the try would have timed out.
TEST(BrokerTry, AnAbandonedTryLetsGoOfItsConnectionAtOnce) {
  SilentListener stalled;
  ASSERT_TRUE(stalled.Listening());
  const int before = OpenDescriptors();
  {
    const BrokerTry attempt(TrySettings(stalled.Url(), 10000));
    // Connected and waiting for an answer that will not come.
    ASSERT_TRUE(WaitFor([&] { return OpenDescriptors() >= before + 3; }, 2000));
    EXPECT_FALSE(attempt.Outcome());
  }
  EXPECT_TRUE(WaitFor([&] { return OpenDescriptors() == before; }, 2000))
      << OpenDescriptors() - before << " descriptors still open";
}

}  // namespace
