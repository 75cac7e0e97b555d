// Saving the window's settings to config.kav in one step, and reading them back line by line
// with the line each value came from.
#include "files/SettingsFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <utility>

#include "base/IntegerText.h"
#include "files/LogFileError.h"
#include "files/PosixFile.h"
#include "files/WholeFileReplace.h"

namespace {

// Users' files rely on these exact words, the misspellings included.
constexpr std::string_view kHeaderLine = "VELMO - Temperature logger. Configuration file";
constexpr std::string_view kAlarmOn = "1";
constexpr std::string_view kAlarmOff = "0";
constexpr std::string_view kFloatingOn = "plynacy";
constexpr std::string_view kFloatingOff = "auto";
constexpr std::string_view kDrawOn = "kresl";
constexpr std::string_view kDrawOff = "blank";

constexpr std::size_t kTextLimit = 32;  // the longest text setting read back
// The longest colour text taken as it is; longer ones are bad values, reported by their start.
constexpr std::size_t kTokenLimit = 64;

// Ten short lines take a few hundred bytes; past this a file is something else, and reading
// all of it line by line would keep the window from opening for as long as it lasts.
constexpr std::uint64_t kMostSettingsBytes = 1024 * 1024;

constexpr std::string_view kLoad = "read the settings from";

[[noreturn]] void Fail(std::string_view action, const std::string& path, int error,
                       FileRole role = FileRole::Existing) {
  throw SettingsError(MakeLogFileError(action, path, error, role).what());
}

[[noreturn]] void FailTooLarge(const std::string& path) {
  throw SettingsError("Cannot " + std::string(kLoad) + " " + path +
                      ": it is far too large to be a settings file (more than 1 MiB).");
}

// ---- Saving ----

std::string SettingsText(const WindowSettings& s) {
  const std::string colour = std::to_string(s.colour);
  std::string text;
  for (const std::string_view line :
       {kHeaderLine, std::string_view(s.highThreshold), std::string_view(s.lowThreshold),
        s.alarmOn ? kAlarmOn : kAlarmOff, s.floating ? kFloatingOn : kFloatingOff,
        s.draw ? kDrawOn : kDrawOff, std::string_view(colour), std::string_view(s.windowLength),
        std::string_view(s.intervalMinutes), std::string_view(s.intervalSeconds)}) {
    text.append(line).append("\r\n");
  }
  return text;
}

constexpr std::string_view kSave = "save the settings to";

void Check(int error, const std::string& path, FileRole role = FileRole::Existing) {
  if (error != 0) Fail(kSave, path, error, role);
}

// ---- Loading ----

// The bytes of a descriptor, one at a time from a buffer. Read failures throw.
class ByteReader {
 public:
  ByteReader(int fd, const std::string& path) : fd_(fd), path_(path) {}

  // The next byte (0..255) without taking it, or -1 at the end of the file.
  int Peek() {
    if (pos_ == end_ && !Fill()) return -1;
    return static_cast<unsigned char>(buffer_[pos_]);
  }
  int Get() {
    const int c = Peek();
    if (c >= 0) ++pos_;
    return c;
  }

 private:
  bool Fill() {
    std::size_t got = 0;
    const int error = ReadSome(fd_, buffer_.get(), kBufferSize, got);
    if (error != 0) Fail(kLoad, path_, error);
    // Also for a file that grows while it is read, or whose size said nothing.
    total_ += got;
    if (total_ > kMostSettingsBytes) FailTooLarge(path_);
    pos_ = 0;
    end_ = got;
    return got > 0;
  }

  static constexpr std::size_t kBufferSize = 64 * 1024;
  int fd_;
  const std::string& path_;
  std::uint64_t total_ = 0;
  std::unique_ptr<char[]> buffer_{new char[kBufferSize]};
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
};

// The blanks and control characters around the colour's integer.
bool IsSeparator(int c) { return c <= ' ' || c == 0x7F; }

// Reads the file's lines in order, counting them. Past the end of the file every line reads
// as empty and the count goes on, so each field still has the line it would have been on.
class SettingsReader {
 public:
  explicit SettingsReader(ByteReader& bytes) : bytes_(bytes) {}

  // The rest of the current line, at most `limit` bytes of it; then moves to the next line.
  // The line ends at LF; a CR right before the LF is not part of it.
  SettingsField<std::string> Text(std::size_t limit) {
    SettingsField<std::string> field;
    field.line = line_;
    int last = -1;
    bool atLf = false;
    for (int c; (c = bytes_.Get()) >= 0;) {
      if (c == '\n') {
        atLf = true;
        break;
      }
      // One byte more than the limit, in case it is the CR before the LF.
      if (field.text.size() <= limit) field.text.push_back(static_cast<char>(c));
      last = c;
    }
    // Either the CR is the byte past the limit, or it is the last one kept.
    if (atLf && last == '\r') field.text.pop_back();
    if (field.text.size() > limit) field.text.resize(limit);
    ++line_;
    return field;
  }

  // A text setting ticked exactly when its text is `on`.
  SettingsField<bool> Switch(std::size_t limit, std::string_view on) {
    SettingsField<std::string> read = Text(limit);
    SettingsField<bool> field;
    field.value = read.text == on;
    field.text = std::move(read.text);
    field.line = read.line;
    return field;
  }

  // A decimal integer after any blanks, control characters and whole blank lines; it ends at
  // the next blank or control character, and the rest of its line is skipped.
  SettingsField<std::optional<int32_t>> Integer() {
    SettingsField<std::optional<int32_t>> field;
    int c;
    while ((c = bytes_.Peek()) >= 0 && IsSeparator(c)) {
      bytes_.Get();
      if (c == '\n') ++line_;
    }
    field.line = line_;
    bool tooLong = false;
    while ((c = bytes_.Peek()) >= 0 && !IsSeparator(c)) {
      bytes_.Get();
      if (field.text.size() < kTokenLimit) {
        field.text.push_back(static_cast<char>(c));
      } else {
        tooLong = true;
      }
    }
    if (field.text.empty()) {
      field.value = 0;  // the end of the file: black
    } else if (int32_t value = 0; !tooLong && TryStrToInt(field.text, value)) {
      field.value = value;
    }
    Text(0);
    return field;
  }

 private:
  ByteReader& bytes_;
  int line_ = 1;
};

}  // namespace

void WriteSettingsFile(const std::string& path, const WindowSettings& settings) {
  // Only a file is replaced: the replacement would swap anything else for one.
  if (const int kind = NotReplaceableKind(path)) Fail(kSave, path, kind);
  const std::string text = SettingsText(settings);
  const ReplaceFailure failure = ReplaceWhole(path, 0, [&text](UniqueFd& fd) {
    if (const int error = WriteAll(fd.Get(), text)) return error;
    if (const int error = SyncFd(fd.Get())) return error;
    return CloseFd(fd);
  });
  const bool atItsName = failure.step == ReplaceStep::Create || failure.step == ReplaceStep::Rename;
  Check(failure.error, path, atItsName ? FileRole::New : FileRole::Existing);
}

std::optional<LoadedSettings> ReadSettingsFile(const std::string& path) {
  UniqueFd fd;
  // Read at start-up, before the window opens: a named pipe must not hold the open, nor a
  // device such as /dev/zero the reading. A symbolic link to a file is followed.
  const int error = OpenRegularFd(path.c_str(), O_RDONLY, 0, fd);
  if (error == ENOENT) return std::nullopt;
  if (error != 0) Fail(kLoad, path, error);
  // Read-only: closing cannot lose anything, so its result does not matter.
  return ReadSettingsFile(fd.Get(), path);
}

LoadedSettings ReadSettingsFile(int fd, const std::string& name) {
  off_t size = 0;
  if (FileSize(fd, size) == 0 && static_cast<std::uint64_t>(size) > kMostSettingsBytes) {
    FailTooLarge(name);
  }
  ByteReader bytes(fd, name);
  SettingsReader reader(bytes);
  LoadedSettings loaded;
  reader.Text(0);  // the header line, whatever it holds
  loaded.highThreshold = reader.Text(kTextLimit);
  loaded.lowThreshold = reader.Text(kTextLimit);
  loaded.alarmOn = reader.Switch(1, kAlarmOn);
  loaded.floating = reader.Switch(kTextLimit, kFloatingOn);
  loaded.draw = reader.Switch(kTextLimit, kDrawOn);
  loaded.colour = reader.Integer();
  loaded.windowLength = reader.Text(kTextLimit);
  loaded.intervalMinutes = reader.Text(kTextLimit);
  loaded.intervalSeconds = reader.Text(kTextLimit);
  return loaded;
}
