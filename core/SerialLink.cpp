// The serial line on POSIX termios.
#include "core/SerialLink.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <QSerialPortInfo>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "core/LoggerState.h"

namespace {

constexpr int kSendAttempts = 3;

bool NaturalLess(const std::string& a, const std::string& b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const bool da = a[i] >= '0' && a[i] <= '9';
    const bool db = b[j] >= '0' && b[j] <= '9';
    if (da && db) {
      std::size_t ei = i, ej = j;
      while (ei < a.size() && a[ei] >= '0' && a[ei] <= '9') ++ei;
      while (ej < b.size() && b[ej] >= '0' && b[ej] <= '9') ++ej;
      // Compare the numbers by value: strip leading zeros, then length, then digits.
      std::size_t si = i, sj = j;
      while (si + 1 < ei && a[si] == '0') ++si;
      while (sj + 1 < ej && b[sj] == '0') ++sj;
      if (ei - si != ej - sj) return ei - si < ej - sj;
      const int c = a.compare(si, ei - si, b, sj, ej - sj);
      if (c != 0) return c < 0;
      i = ei;
      j = ej;
    } else {
      if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
      ++i;
      ++j;
    }
  }
  return a.size() - i < b.size() - j;
}

void RecordError() { LoggerState.CommErrors = static_cast<uint32_t>(errno); }

// Holds DTR and RTS off. A pseudo-terminal has no modem lines and refuses the request with
// ENOTTY or EINVAL; that is no reason to refuse the port.
bool HoldModemLinesOff(int fd) {
  int lines = TIOCM_DTR | TIOCM_RTS;
  if (ioctl(fd, TIOCMBIC, &lines) == 0) return true;
  return errno == ENOTTY || errno == EINVAL;
}

bool ApplyLineSettings(int fd) {
  termios& tio = LoggerState.PortControl;
  if (tcgetattr(fd, &tio) != 0) return false;
  cfmakeraw(&tio);
  cfsetispeed(&tio, B2400);
  cfsetospeed(&tio, B2400);
  tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
  tio.c_cflag |= CS8 | CLOCAL | CREAD;
  tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | INPCK);
  // Reads never block: they take what the driver already holds.
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = 0;
  return tcsetattr(fd, TCSANOW, &tio) == 0;
}

}  // namespace

void SortNaturally(std::vector<std::string>& paths) {
  std::stable_sort(paths.begin(), paths.end(), NaturalLess);
}

bool PortsNamedByEnvironment() {
  const char* configured = std::getenv("TEMPLOGGER_PORTS");
  return configured != nullptr && *configured != '\0';
}

std::vector<std::string> MeterPortList() {
  std::vector<std::string> ports;
  if (PortsNamedByEnvironment()) {
    std::string list(std::getenv("TEMPLOGGER_PORTS"));
    std::size_t start = 0;
    while (start <= list.size()) {
      std::size_t end = list.find(':', start);
      if (end == std::string::npos) end = list.size();
      if (end > start) ports.push_back(list.substr(start, end - start));
      start = end + 1;
    }
    return ports;
  }
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
    ports.push_back(info.systemLocation().toStdString());
  }
  SortNaturally(ports);
  return ports;
}

int OpenMeterPort(const std::vector<std::string>& ports, int number) {
  CheckMeasuringFieldsOwned();
  LoggerStateRecord& s = LoggerState;
  if (number < 1 || static_cast<std::size_t>(number) > ports.size()) {
    s.PortName = "port " + std::to_string(number);
    s.CommErrors = ENOENT;
    return kInvalidPort;
  }
  s.PortName = ports[static_cast<std::size_t>(number) - 1];

  // Non-blocking open: a port without carrier must not hang the scan.
  int fd = ::open(s.PortName.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    RecordError();
    return kInvalidPort;
  }
  // Handle 0 means "no port", so a descriptor must never be 0 (stdin may have been closed).
  if (fd < 3) {
    const int moved = fcntl(fd, F_DUPFD_CLOEXEC, 3);
    ::close(fd);
    if (moved < 0) {
      RecordError();
      return kInvalidPort;
    }
    fd = moved;
  }
  // Exclusive use: TIOCEXCL keeps other users out, flock keeps out a second copy of the
  // program even when it runs as root, which TIOCEXCL does not stop.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0 || !ApplyLineSettings(fd) || !HoldModemLinesOff(fd)) {
    RecordError();
    ::close(fd);
    return kInvalidPort;
  }
  ioctl(fd, TIOCEXCL);
  // A freshly opened port starts empty, as the driver's queues do on other systems; bytes
  // that arrived while nobody listened are no reply to our query.
  tcflush(fd, TCIOFLUSH);
  s.CommErrors = 0;
  return fd;
}

void CloseMeterPort(int handle) {
  CheckMeasuringFieldsOwned();
  if (handle <= 0) return;
  // The exclusive flag belongs to the device, not to our descriptor: clear it, or the port
  // stays closed to every later open but root's.
  ioctl(handle, TIOCNXCL);
  ::close(handle);
}

bool TransmitBuffer(int handle, std::size_t length) {
  std::size_t sent = 0;
  while (sent < length) {
    const ssize_t n = ::write(handle, LoggerState.QueryBuffer + sent, length - sent);
    if (n < 0) {
      if (errno == EINTR) continue;
      RecordError();
      return false;
    }
    sent += static_cast<std::size_t>(n);
  }
  if (tcdrain(handle) != 0) {
    RecordError();
    return false;
  }
  LoggerState.CommErrors = 0;
  return true;
}

bool SendQuery() {
  CheckMeasuringFieldsOwned();
  const int port = LoggerState.PortHandle;
  const std::size_t length = strnlen(LoggerState.QueryBuffer, kBufferSize);
  for (int attempt = 0; attempt < kSendAttempts; ++attempt) {
    // Let anything still buffered leave before the query goes out.
    tcdrain(port);
    if (TransmitBuffer(port, length)) return true;
  }
  return false;
}

bool ReadReply(int handle, int limit) {
  CheckMeasuringFieldsOwned();
  LoggerStateRecord& s = LoggerState;
  std::memset(s.ReplyBuffer, 0, sizeof s.ReplyBuffer);
  s.BytesRead = 0;
  int waiting = 0;
  if (ioctl(handle, FIONREAD, &waiting) != 0) {
    RecordError();
    s.CommStatus.InQueue = 0;
    return false;
  }
  s.CommErrors = 0;
  s.CommStatus.InQueue = static_cast<uint32_t>(std::max(waiting, 0));
  if (waiting <= 0) return false;
  const int wanted = std::min({limit, waiting, kBufferSize});
  const ssize_t n = ::read(handle, s.ReplyBuffer, static_cast<std::size_t>(wanted));
  if (n > 0) s.BytesRead = static_cast<uint32_t>(n);
  // Bytes were waiting, so this counts as a reply even if the read itself failed.
  return true;
}

bool PortVanished() {
  const uint32_t e = LoggerState.CommErrors;
  return e == EIO || e == ENXIO || e == ENODEV || e == EBADF;
}
