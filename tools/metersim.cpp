// metersim: stands in for a temperature meter on a pseudo-terminal, so the logger can be run
// and tested without hardware. Answers the query "01t?\r" like one of the supported models, and
// can misbehave on demand (silence, short, long or garbage replies, slow answers).

#include <fcntl.h>
#include <getopt.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <numbers>
#include <optional>
#include <random>
#include <string>
#include <string_view>

namespace {

using Clock = std::chrono::steady_clock;

// The CR is part of the query: "01t?" alone stays buffered in scanInput() until the CR arrives.
constexpr std::string_view kQuery = "01t?\r";
constexpr int kExitError = 1;
constexpr int kExitUsage = 2;
// Upper bound for both --short and --long, and the figure printHelp() puts into its text.
constexpr int kMaxReplyBytes = 4096;

// The model decides only how a reading is laid out in formatReading(); timing, silence and --text
// replies are the same for all three.
enum class Model { Kav5xx, P330, P310 };

// Filled once by parseOptions() and only read afterwards. The optional fields tell "not given"
// from a real value: --short 0 is a request for empty replies, and --temp 0 is a fixed reading of
// zero, not the curve.
struct Options {
  std::string link;
  Model model = Model::Kav5xx;
  std::optional<double> temp;  // unset: the built-in slow curve
  int delayMs = 0;
  bool silent = false;
  int silentFirst = 0;  // 1-based query number; 0 means no --silent-queries
  int silentCount = 0;
  std::optional<int> shortLen;
  std::optional<int> longLen;
  bool noise = false;
  std::optional<std::string> text;  // answered instead of the reading
  int textFirst = 0;                // 1-based query number; 0: --text answers every query
  int textCount = 0;
  std::optional<std::uint64_t> seed;
  bool verbose = false;
};

const char* modelName(Model m) {
  switch (m) {
    case Model::Kav5xx:
      return "KAV-5xx";
    case Model::P330:
      return "P-330";
    case Model::P310:
      return "P-310";
  }
  return "?";
}

// Fixed-width reply text as the given model sends it. Integer arithmetic only, so the output
// never depends on a locale's decimal separator.
std::string formatReading(Model model, double celsius) {
  // The cap keeps the digits within the fixed width: 9999.9 gives 99999 tenths, which is just four
  // digits plus one for KAV-5xx and P-330, and five for P-310.
  const double magnitude = std::min(std::fabs(celsius), 9999.9);
  // Rounding to tenths happens once, before the digits are split, so a carry reaches the whole
  // degrees: 23.96 becomes 240 tenths and prints as "+0024.0". The sign is chosen from this
  // rounded value as well, so -0.04 gives 0 tenths and a plus.
  const long tenths = std::lround(magnitude * 10.0);
  // A reading that rounds to zero is "+0000.0", never "-0000.0".
  const char sign = (celsius < 0 && tenths != 0) ? '-' : '+';
  char buf[32];
  switch (model) {
    case Model::Kav5xx:
      std::snprintf(buf, sizeof buf, "%c%04ld.%ld\r", sign, tenths / 10, tenths % 10);
      break;
    case Model::P330:
      std::snprintf(buf, sizeof buf, "A%c%04ld.%ld\r", sign, tenths / 10, tenths % 10);
      break;
    case Model::P310:
      std::snprintf(buf, sizeof buf, "%c%05ld\r", sign, tenths);
      break;
  }
  return buf;
}

// Makes raw bytes readable on one log line, in double quotes. Quotes and backslashes are escaped
// too, so the text can be told apart from the escapes: a query shows as "01t?\r".
std::string escape(std::string_view bytes) {
  std::string out = "\"";
  // Unsigned matters here: as a signed char, a byte such as 0x80 would be negative, fall below
  // 0x20 and print as \xffffff80 instead of \x80.
  for (unsigned char c : bytes) {
    switch (c) {
      case '\r':
        out += "\\r";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      default:
        if (c >= 0x20 && c < 0x7f) {
          out += static_cast<char>(c);
        } else {
          char hex[8];
          std::snprintf(hex, sizeof hex, "\\x%02x", c);
          out += hex;
        }
    }
  }
  out += '"';
  return out;
}

// ---- command line ----------------------------------------------------------------------------

void printHelp() {
  // The whole text is one printf format with a single %d for the length limit, so a literal
  // percent sign added to it must be doubled.
  std::printf(
      "Usage: metersim --link PATH [options]\n"
      "\n"
      "Simulates a temperature meter on a pseudo-terminal. PATH becomes a symlink to the\n"
      "terminal's device; point the logger at PATH as if it were a serial port. The meter answers\n"
      "each query \"01t?\" + CR (extra bytes are ignored). Stop it with Ctrl-C.\n"
      "\n"
      "Options:\n"
      "  --link PATH          where to put the symlink (required). An existing symlink there is\n"
      "                       taken over, as when a meter is plugged in again; any other file is\n"
      "                       left alone and metersim refuses to start. The link is removed on\n"
      "                       exit unless another metersim has taken it over meanwhile.\n"
      "  --model NAME         which meter to imitate (default KAV-5xx):\n"
      "                         KAV-5xx  \"+0023.4\" + CR\n"
      "                         P-330    \"A+0023.4\" + CR\n"
      "                         P-310    \"+00234\" + CR (tenths, no decimal point)\n"
      "  --temp VALUE         always report VALUE degrees Celsius, e.g. 21.3 or -5.2. Without it\n"
      "                       the reading follows a slow wave, 21.5 +/- 3 over 10 minutes.\n"
      "                       Values beyond +/-9999.9 are reported as 9999.9.\n"
      "  --delay MS           answer MS milliseconds after the query (default 0). Queries that\n"
      "                       arrive meanwhile are still answered, each after its own delay.\n"
      "  --silent             answer nothing (see SIGUSR1 below).\n"
      "  --silent-queries FIRST:COUNT\n"
      "                       leave queries FIRST to FIRST+COUNT-1 unanswered, counting every\n"
      "                       query from 1, e.g. 3:2 skips the 3rd and 4th.\n"
      "  --short N            send only the first N bytes of each reply.\n"
      "  --long N             make each reply N bytes long (up to %d): the reading, then the\n"
      "                       digits 0123456789 over and over, then CR.\n"
      "  --noise              reply with 1 to 20 random bytes (never NUL) instead of a reading.\n"
      "  --text TEXT          reply TEXT + CR instead of a reading, e.g. ERR for a meter that\n"
      "                       reports a fault.\n"
      "  --text-queries FIRST:COUNT\n"
      "                       reply --text only to queries FIRST to FIRST+COUNT-1, the reading\n"
      "                       to the others.\n"
      "  --seed S             seed for --noise, to repeat a run exactly (default: random; shown\n"
      "                       by --verbose).\n"
      "  --verbose            log on stderr what is received (rx) and sent (tx).\n"
      "  --help               show this text.\n"
      "\n"
      "Signals:\n"
      "  SIGUSR1              toggle silence, e.g. `kill -USR1 PID`: a meter that stops answering\n"
      "                       and comes back. Replies already waiting out --delay are still sent.\n"
      "  SIGINT, SIGTERM, SIGHUP  exit cleanly (status 0).\n"
      "\n"
      "Once the link is in place metersim prints one line on stdout:\n"
      "  metersim: ready PATH -> /dev/pts/N\n"
      "\n"
      "Example:\n"
      "  metersim --link /tmp/meter --model P-310 --temp 21.3 --verbose\n"
      "\n"
      "Exit status: 0 after a signal, 1 on a run-time error, 2 on a bad command line.\n",
      kMaxReplyBytes);
}

// Does not return, and the parsers rely on that: after a failed check they go on to dereference
// their optionals without testing again.
[[noreturn]] void usageError(const std::string& message) {
  std::fprintf(stderr, "metersim: %s\nTry 'metersim --help' for the options.\n", message.c_str());
  std::exit(kExitUsage);
}

// Accepts the text only if all of it is one number of type T; "12x", an empty string and a value
// too large for T all give nullopt. from_chars takes no leading plus, so one is removed first, and
// it ignores the locale, so 21.3 is read with a point everywhere.
template <typename T>
std::optional<T> parseNumber(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  T value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

int parseIntOption(const char* option, const char* text, int min, int max) {
  // Parsed wider than int so that a number such as 5000000000 is compared with the limits as it
  // is. The cast below then fits, because min and max are ints.
  const auto value = parseNumber<long long>(text);
  if (!value || *value < min || *value > max) {
    usageError(std::string(option) + " expects a whole number from " + std::to_string(min) +
               " to " + std::to_string(max) + ", not '" + text + "'");
  }
  return static_cast<int>(*value);
}

// FIRST:COUNT of a query-range option, both at least 1.
void parseQueryRange(const char* option, const char* arg, int& first, int& count) {
  const std::string_view text = arg;
  // Without a colon, the first substr takes the whole text and the count stays unset, so "3" is
  // refused. "3:2:1" is refused as well, since "2:1" is not one number.
  const auto colon = text.find(':');
  const auto parsedFirst = parseNumber<int>(text.substr(0, colon));
  const auto parsedCount =
      colon == std::string_view::npos ? std::nullopt : parseNumber<int>(text.substr(colon + 1));
  if (!parsedFirst || !parsedCount || *parsedFirst < 1 || *parsedCount < 1) {
    usageError(std::string(option) + " expects FIRST:COUNT with both at least 1, e.g. 3:2, not '" +
               arg + "'");
  }
  first = *parsedFirst;
  count = *parsedCount;
}

// Turns the command line into a checked Options, or ends the process with a usage message. Single
// values are checked as they are read; rules between options wait until the loop is over, so the
// order in which options are given does not matter to them. When an option is repeated, its last
// value stands.
Options parseOptions(int argc, char** argv) {
  enum {
    // Starting at 1000 keeps these values clear of the character codes getopt_long itself returns,
    // ':' and '?'.
    kLink = 1000,
    kModel,
    kTemp,
    kDelay,
    kSilent,
    kSilentQueries,
    kShort,
    kLong,
    kNoise,
    kText,
    kTextQueries,
    kSeed,
    kVerbose,
    kHelp
  };
  static const option longOptions[] = {
      {"link", required_argument, nullptr, kLink},
      {"model", required_argument, nullptr, kModel},
      {"temp", required_argument, nullptr, kTemp},
      {"delay", required_argument, nullptr, kDelay},
      {"silent", no_argument, nullptr, kSilent},
      {"silent-queries", required_argument, nullptr, kSilentQueries},
      {"short", required_argument, nullptr, kShort},
      {"long", required_argument, nullptr, kLong},
      {"noise", no_argument, nullptr, kNoise},
      {"text", required_argument, nullptr, kText},
      {"text-queries", required_argument, nullptr, kTextQueries},
      {"seed", required_argument, nullptr, kSeed},
      {"verbose", no_argument, nullptr, kVerbose},
      {"help", no_argument, nullptr, kHelp},
      {nullptr, 0, nullptr, 0},
  };

  Options opt;
  opterr = 0;  // our own messages are clearer
  for (;;) {
    // Remembered before the call moves optind on, so the error messages below can quote the
    // argument that was at fault.
    const int prevOptind = optind;
    // '+': stop at the first non-option; ':': tell a missing value apart from an unknown option.
    const int c = getopt_long(argc, argv, "+:", longOptions, nullptr);
    if (c == -1) break;
    const char* arg = optarg;
    switch (c) {
      case kLink:
        if (*arg == '\0') usageError("--link needs a path");
        opt.link = arg;
        break;
      case kModel:
        if (std::strcmp(arg, "KAV-5xx") == 0) {
          opt.model = Model::Kav5xx;
        } else if (std::strcmp(arg, "P-330") == 0) {
          opt.model = Model::P330;
        } else if (std::strcmp(arg, "P-310") == 0) {
          opt.model = Model::P310;
        } else {
          usageError(std::string("unknown --model '") + arg + "' (use KAV-5xx, P-330 or P-310)");
        }
        break;
      case kTemp: {
        const auto value = parseNumber<double>(arg);
        if (!value || !std::isfinite(*value)) {
          usageError(std::string("--temp expects a number like 21.3 or -5.2, not '") + arg + "'");
        }
        opt.temp = *value;
        break;
      }
      case kDelay:
        opt.delayMs = parseIntOption("--delay", arg, 0, 3'600'000);
        break;
      case kSilent:
        opt.silent = true;
        break;
      case kSilentQueries:
        parseQueryRange("--silent-queries", arg, opt.silentFirst, opt.silentCount);
        break;
      case kShort:
        opt.shortLen = parseIntOption("--short", arg, 0, kMaxReplyBytes);
        break;
      case kLong:
        opt.longLen = parseIntOption("--long", arg, 1, kMaxReplyBytes);
        break;
      case kNoise:
        opt.noise = true;
        break;
      case kText:
        // A CR is appended to the text as the end of the reply, so one inside it would end the
        // reply early. An empty text is allowed and gives a reply of just the CR.
        if (std::strchr(arg, '\r') != nullptr) usageError("--text cannot hold a CR");
        opt.text = arg;
        break;
      case kTextQueries:
        parseQueryRange("--text-queries", arg, opt.textFirst, opt.textCount);
        break;
      case kSeed: {
        const auto value = parseNumber<std::uint64_t>(arg);
        if (!value) usageError(std::string("--seed expects a whole number, not '") + arg + "'");
        opt.seed = *value;
        break;
      }
      case kVerbose:
        opt.verbose = true;
        break;
      case kHelp:
        // Exits from inside the loop, so --help works without the otherwise required --link.
        printHelp();
        std::exit(0);
      case ':':
        usageError(std::string(argv[prevOptind]) + " needs a value");
      default:
        usageError(std::string("unknown option '") + argv[prevOptind] + "'");
    }
  }
  if (optind < argc) usageError(std::string("unexpected argument '") + argv[optind] + "'");
  if (opt.link.empty()) usageError("--link PATH is required");
  // Each of these sets what a reply looks like, and makeReply() has no meaning for two at once.
  // Presence is counted, not value, so --short 0 counts too.
  if ((opt.shortLen ? 1 : 0) + (opt.longLen ? 1 : 0) + (opt.noise ? 1 : 0) + (opt.text ? 1 : 0) >
      1) {
    usageError("--short, --long, --noise and --text cannot be combined");
  }
  if (opt.textFirst > 0 && !opt.text) usageError("--text-queries needs --text");
  if (opt.longLen) {
    // The plain reply's length is measured by formatting one: 8 bytes for KAV-5xx, 9 for P-330, 7
    // for P-310. Any temperature gives the same length, so makeReply() only ever has to pad for
    // --long, never to cut.
    const int normal = static_cast<int>(formatReading(opt.model, 0.0).size());
    if (*opt.longLen < normal) {
      usageError("--long must be at least " + std::to_string(normal) + " for " +
                 modelName(opt.model) + " (its normal reply length)");
    }
  }
  return opt;
}

// ---- signals ---------------------------------------------------------------------------------

// The handler only bumps counters and pokes a pipe; the main loop acts on them. Queries check the
// SIGUSR1 counter themselves, so a signal sent before a query always applies to that query.
volatile std::sig_atomic_t gStopSignal = 0;
// A count, not a flag, so that two toggles handled before the program looks cancel out instead of
// merging into one.
volatile std::sig_atomic_t gToggleCount = 0;
// Write end of the wake-up pipe. It must be set before any handler is installed, because
// onSignal() writes to it.
int gWakeFd = -1;

// Uses only what a handler may: sig_atomic_t variables and write(). The byte's value means
// nothing; its arrival ends poll(), even when the signal lands just before poll() starts. errno is
// restored because the interrupted code may be about to read it.
extern "C" void onSignal(int sig) {
  const int savedErrno = errno;
  if (sig == SIGUSR1) {
    gToggleCount = gToggleCount + 1;
  } else {
    gStopSignal = sig;
  }
  const char byte = 0;
  [[maybe_unused]] const ssize_t n = write(gWakeFd, &byte, 1);  // full pipe: a wake-up is pending
  errno = savedErrno;
}

// Returns the read end of the wake-up pipe, or -1.
int installSignals() {
  int fds[2];
  // Both ends are non-blocking: the handler must not hang on a full pipe, and main's drain loop
  // ends when read() finds the pipe empty.
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return -1;
  gWakeFd = fds[1];
  struct sigaction sa {};
  sa.sa_handler = onSignal;
  sigemptyset(&sa.sa_mask);
  sigset_t mask;
  sigemptyset(&mask);
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGUSR1}) {
    if (sigaction(sig, &sa, nullptr) != 0) return -1;
    sigaddset(&mask, sig);
  }
  // A parent may have left these blocked for us; exec keeps the mask.
  sigprocmask(SIG_UNBLOCK, &mask, nullptr);
  // stdout may be a pipe nobody reads after the ready line.
  std::signal(SIGPIPE, SIG_IGN);
  return fds[0];
}

const char* signalName(int sig) {
  switch (sig) {
    case SIGINT:
      return "SIGINT";
    case SIGTERM:
      return "SIGTERM";
    case SIGHUP:
      return "SIGHUP";
    default:
      return "signal";
  }
}

// The format attribute lets the compiler check the arguments as it does for printf. Text from
// outside goes through escape() and a %s, not in as the format.
__attribute__((format(printf, 1, 2))) void logLine(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
  std::fputc('\n', stderr);
}

// ---- the meter -------------------------------------------------------------------------------

[[noreturn]] void fatal(const std::string& what) {
  // Reports errno, so it must be called before anything else can change it; makeLink() saves and
  // restores errno around its clean-up for this reason.
  std::fprintf(stderr, "metersim: error: %s: %s\n", what.c_str(), std::strerror(errno));
  std::exit(kExitError);
}

// The two ends stay open until the process exits; nothing here closes them. slaveName is what the
// symlink points at and what removeLinkIfOurs() compares with.
struct Pty {
  int master = -1;
  int slave = -1;  // held open for our whole life, see openPty()
  std::string slaveName;
};

Pty openPty() {
  Pty pty;
  pty.master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (pty.master < 0) fatal("posix_openpt");
  // grantpt() and unlockpt() must both come before the slave is opened below, which fails while
  // the pair is locked.
  if (grantpt(pty.master) != 0) fatal("grantpt");
  if (unlockpt(pty.master) != 0) fatal("unlockpt");
  const char* name = ptsname(pty.master);
  if (name == nullptr) fatal("ptsname");
  // Copied because ptsname() returns a pointer to a buffer that a later call may overwrite.
  pty.slaveName = name;
  // While no process has the slave open, the master reports POLLHUP and reads fail with EIO, so
  // poll() would return at once forever whenever the logger has the port closed. Holding a slave
  // descriptor ourselves avoids that. We never read from it: that would steal the logger's data.
  pty.slave = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (pty.slave < 0) fatal(std::string("open ") + name);
  termios tio{};
  if (tcgetattr(pty.slave, &tio) != 0) fatal("tcgetattr");
  // Raw, like a real serial line: no echo, and CR is not turned into LF on the way in.
  cfmakeraw(&tio);
  // The speed is what a program querying the terminal's settings sees; a pseudo-terminal does not
  // slow its bytes down to match.
  cfsetispeed(&tio, B2400);
  cfsetospeed(&tio, B2400);
  if (tcsetattr(pty.slave, TCSANOW, &tio) != 0) fatal("tcsetattr");
  const int flags = fcntl(pty.master, F_GETFL);
  // Non-blocking, so readInput() can read until nothing is left, and send() gets an error instead
  // of hanging when nobody reads the port.
  if (flags < 0 || fcntl(pty.master, F_SETFL, flags | O_NONBLOCK) != 0) fatal("fcntl");
  return pty;
}

// Points `link` at `target`, replacing an older symlink atomically. Anything else at `link` is
// somebody's file, which we do not touch.
void makeLink(const std::string& link, const std::string& target) {
  struct stat st {};
  // lstat() looks at the link itself, so a link whose terminal is gone still counts as a symlink
  // and can be replaced. ENOENT just means the name is free.
  if (lstat(link.c_str(), &st) == 0) {
    if (!S_ISLNK(st.st_mode)) {
      std::fprintf(stderr, "metersim: error: %s exists and is not a symlink; not replacing it\n",
                   link.c_str());
      std::exit(kExitError);
    }
  } else if (errno != ENOENT) {
    fatal("cannot check " + link);
  }
  // The new link is made beside the old one, e.g. /tmp/meter.metersim-4242, and renamed over it,
  // so the path does not go missing in between. The unlink clears a leftover from an earlier
  // process with the same number.
  const std::string tmp = link + ".metersim-" + std::to_string(getpid());
  unlink(tmp.c_str());
  if (symlink(target.c_str(), tmp.c_str()) != 0) fatal("cannot create symlink " + tmp);
  if (rename(tmp.c_str(), link.c_str()) != 0) {
    const int saved = errno;
    unlink(tmp.c_str());
    errno = saved;
    fatal("cannot create symlink " + link);
  }
}

// Removes the link unless a newer simulator has repointed it at its own terminal.
void removeLinkIfOurs(const std::string& link, const std::string& target) {
  char buf[4096];
  // readlink() adds no terminating NUL, so the comparison uses the returned length. If the link is
  // already gone, or is no longer a symlink, there is nothing to remove.
  const ssize_t n = readlink(link.c_str(), buf, sizeof buf - 1);
  if (n < 0) return;
  if (std::string_view(buf, static_cast<size_t>(n)) == target) unlink(link.c_str());
}

// One simulated meter. readInput() collects bytes, scanInput() cuts queries out of them, onQuery()
// queues a finished reply with its due time, and sendDue() writes it; main's loop sleeps for
// pollTimeoutMs() in between. It keeps a reference to the Options, which must outlive it, and uses
// the master descriptor without owning it.
class Meter {
 public:
  Meter(const Options& opt, int master)
      : opt_(opt), master_(master), silent_(opt.silent), start_(Clock::now()) {
    // Logged below even when chosen at random, so a --noise run can be repeated by passing the
    // same number to --seed.
    const std::uint64_t seed = opt.seed ? *opt.seed : std::random_device{}();
    rng_.seed(seed);
    if (opt_.verbose) {
      std::string temp = "wave 21.5 +/- 3 C over 600 s";
      if (opt_.temp) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%g C", *opt_.temp);
        temp = buf;
      }
      logLine("model %s, temperature %s, delay %d ms, seed %llu%s", modelName(opt_.model),
              temp.c_str(), opt_.delayMs, static_cast<unsigned long long>(seed),
              silent_ ? ", silent" : "");
    }
  }

  // Reads everything the master has, answering each complete query in the stream.
  void readInput() {
    char buf[512];
    for (;;) {
      const ssize_t n = read(master_, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;  // EAGAIN: drained. EIO cannot happen while we hold the slave.
      const std::string_view chunk(buf, static_cast<size_t>(n));
      if (opt_.verbose) logLine("rx %s", escape(chunk).c_str());
      // Appended before scanning because a query may be split over several reads: "01" in one and
      // "t?\r" in the next still make one query.
      input_.append(chunk);
      scanInput();
    }
  }

  // Sends the replies whose delay is over.
  void sendDue() {
    // The time is taken once, so a reply falling due during the sending waits for the next round.
    // With no delay, a reply queued by readInput() is already due when main calls this in the same
    // round.
    const auto now = Clock::now();
    while (!pending_.empty() && pending_.front().due <= now) {
      send(pending_.front().bytes);
      pending_.pop_front();
    }
  }

  // Milliseconds until the next reply is due, rounded up so poll() never returns early and
  // spins; -1 if nothing is waiting.
  int pollTimeoutMs() const {
    if (pending_.empty()) return -1;
    const auto left = pending_.front().due - Clock::now();
    if (left <= Clock::duration::zero()) return 0;
    // With 1.2 ms left this gives 2; rounding down would wake poll() before the reply is due.
    // --delay is limited to an hour, 3600000 ms, so the value fits an int.
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
  }

  // Catches up with the signal counter one flip at a time, so each toggle is logged and an even
  // number leaves the silence as it was. Replies already in the queue are not touched.
  void applyToggles() {
    const int count = gToggleCount;
    while (togglesSeen_ != count) {
      ++togglesSeen_;
      silent_ = !silent_;
      if (opt_.verbose) logLine("SIGUSR1: %s", silent_ ? "silent now" : "answering again");
    }
  }

 private:
  struct Pending {
    Clock::time_point due;
    std::string bytes;
  };

  void scanInput() {
    for (;;) {
      const auto pos = input_.find(kQuery);
      if (pos == std::string::npos) break;
      // Drops whatever stood before the query, so the query is then at the very front and can be
      // erased by its length alone. "xx01t?\r" logs "xx" as ignored and is still answered.
      ignore(pos);
      input_.erase(0, kQuery.size());
      onQuery();
    }
    // Keep only a tail that may still grow into a query.
    size_t keep = std::min(input_.size(), kQuery.size() - 1);
    while (keep > 0 && input_.compare(input_.size() - keep, keep, kQuery.substr(0, keep)) != 0) {
      --keep;
    }
    ignore(input_.size() - keep);
  }

  void ignore(size_t count) {
    if (count == 0) return;
    if (opt_.verbose)
      logLine("ignored %s", escape(std::string_view(input_).substr(0, count)).c_str());
    input_.erase(0, count);
  }

  // Decides one query's fate. Pending toggles are applied first, and the query is counted even
  // when it goes unanswered, so the FIRST:COUNT ranges refer to queries received, not replies
  // sent.
  void onQuery() {
    applyToggles();
    ++queries_;
    // With 3:2, query 4 gives 4-3=1, below 2, and is skipped; query 5 gives 2 and is answered.
    // Subtracting avoids adding FIRST and COUNT, whose int sum could overflow.
    const bool skipped = opt_.silentFirst > 0 && queries_ >= opt_.silentFirst &&
                         queries_ - opt_.silentFirst < opt_.silentCount;
    if (silent_ || skipped) {
      if (opt_.verbose) {
        logLine("query %lld: no answer (%s)", queries_, silent_ ? "silent" : "--silent-queries");
      }
      return;
    }
    // The reply is made now, not when sent: it carries the temperature at the time of the query,
    // and silence that begins during the delay does not hold it back.
    pending_.push_back({Clock::now() + std::chrono::milliseconds(opt_.delayMs), makeReply()});
    if (opt_.verbose && opt_.delayMs > 0) {
      logLine("query %lld: answering in %d ms", queries_, opt_.delayMs);
    }
  }

  std::string makeReply() {
    if (opt_.noise) {
      std::uniform_int_distribution<int> length(1, 20);
      // Starts at 1 so that no NUL is sent. A CR may turn up anywhere among the bytes, and none is
      // added at the end.
      std::uniform_int_distribution<int> byte(1, 255);
      std::string bytes(static_cast<size_t>(length(rng_)), '\0');
      for (char& c : bytes) c = static_cast<char>(byte(rng_));
      return bytes;
    }
    if (opt_.text && (opt_.textFirst == 0 ||
                      (queries_ >= opt_.textFirst && queries_ - opt_.textFirst < opt_.textCount))) {
      return *opt_.text + '\r';
    }
    std::string reply = formatReading(opt_.model, temperature());
    // Cuts from the end, so the CR is the first byte to go: --short 3 turns "+0023.4\r" into
    // "+00". An N at or above the reply's length changes nothing.
    if (opt_.shortLen) reply.resize(std::min(reply.size(), static_cast<size_t>(*opt_.shortLen)));
    if (opt_.longLen) {
      reply.pop_back();  // the CR goes last
      // The +1 leaves room for the CR. With --long 12, "+0023.4" has 7 bytes, the digits 0123
      // bring it to 11, and the CR makes 12.
      for (char digit = '0'; reply.size() + 1 < static_cast<size_t>(*opt_.longLen);) {
        reply += digit;
        digit = digit == '9' ? '0' : static_cast<char>(digit + 1);
      }
      reply += '\r';
    }
    return reply;
  }

  double temperature() const {
    if (opt_.temp) return *opt_.temp;
    const double t = std::chrono::duration<double>(Clock::now() - start_).count();
    // Starts at 21.5, peaks at 24.5 after 150 s, is lowest at 18.5 after 450 s and repeats every
    // 600 s. The steady clock keeps it smooth when the system time is changed.
    return 21.5 + 3.0 * std::sin(2.0 * std::numbers::pi * t / 600.0);
  }

  void send(std::string_view bytes) {
    if (opt_.verbose) logLine("tx %s", escape(bytes).c_str());
    // write() may take only part of the reply; the loop goes on with the rest.
    while (!bytes.empty()) {
      const ssize_t n = write(master_, bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        // EAGAIN: the terminal's input buffer is full because nobody reads the port. A meter
        // would not wait either; the rest of this reply is lost.
        std::fprintf(stderr, "metersim: dropped %zu reply bytes: %s\n", bytes.size(),
                     std::strerror(errno));
        return;
      }
      bytes.remove_prefix(static_cast<size_t>(n));
    }
  }

  // Only a reference: main's Options has to live as long as the meter.
  const Options& opt_;
  const int master_;
  bool silent_;
  int togglesSeen_ = 0;
  long long queries_ = 0;
  const Clock::time_point start_;
  std::mt19937_64 rng_;
  // Bytes received but not yet matched; after scanInput() only a possible start of a query is left
  // in it.
  std::string input_;
  std::deque<Pending> pending_;  // one delay for all, so due times are in order
};

}  // namespace

// Sets up signals, terminal, link and meter in that order, then loops over poll(): handle signals,
// read queries, send what is due. Handlers come before the link so that a stop signal ends the
// loop and the link is removed, instead of killing the process with the link left behind.
int main(int argc, char** argv) {
  const Options opt = parseOptions(argc, argv);
  const int wakeFd = installSignals();
  if (wakeFd < 0) fatal("cannot set up signal handling");

  const Pty pty = openPty();
  makeLink(opt.link, pty.slaveName);
  Meter meter(opt, pty.master);
  std::printf("metersim: ready %s -> %s\n", opt.link.c_str(), pty.slaveName.c_str());
  // Without the flush the line could sit in the buffer when stdout is a pipe, and a script waiting
  // for it would not see it.
  std::fflush(stdout);

  int status = 0;
  while (gStopSignal == 0) {
    pollfd fds[2] = {{wakeFd, POLLIN, 0}, {pty.master, POLLIN, 0}};
    // Wakes for a signal, for input or when the next reply is due. EINTR is not an error: ready is
    // then -1, the descriptor checks are skipped, and the signal is acted on below.
    const int ready = poll(fds, 2, meter.pollTimeoutMs());
    if (ready < 0 && errno != EINTR) {
      std::fprintf(stderr, "metersim: error: poll: %s\n", std::strerror(errno));
      status = kExitError;
      break;
    }
    if (ready > 0 && (fds[0].revents & POLLIN)) {
      char drain[64];
      // Emptied before the signal variables are read, so a signal arriving after this leaves a new
      // byte and wakes the next poll().
      while (read(wakeFd, drain, sizeof drain) > 0) {
      }
    }
    // Leaves before any more reading or sending; replies still waiting out their delay are
    // dropped.
    if (gStopSignal != 0) break;
    meter.applyToggles();
    if (ready > 0 && (fds[1].revents & POLLIN)) {
      meter.readInput();
    } else if (ready > 0 && (fds[1].revents & (POLLHUP | POLLERR))) {
      // Not expected while we hold the slave open; back off rather than spin if it happens.
      poll(fds, 1, 100);
    }
    meter.sendDue();
  }
  if (opt.verbose && gStopSignal != 0) logLine("%s: exiting", signalName(gStopSignal));
  // Reached after a failed poll() as well as after a signal, so the link is cleared in both cases.
  removeLinkIfOurs(opt.link, pty.slaveName);
  return status;
}
