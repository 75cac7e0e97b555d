// The settings file, config.kav in the working directory: nine of the window's settings as
// ten text lines of 8-bit bytes ending in CR LF, one value a line, no keys.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

inline constexpr char kSettingsFileName[] = "config.kav";

// A settings file that cannot be written or read; the message names the file and the reason.
class SettingsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The settings as the window holds them; texts are bytes in the locale's 8-bit encoding.
struct WindowSettings {
  std::string highThreshold;
  std::string lowThreshold;
  bool alarmOn = false;
  bool floating = false;
  bool draw = false;
  int32_t colour = 0;  // red in the low byte; system colours (high byte FF) are negative
  std::string windowLength;
  std::string intervalMinutes;
  std::string intervalSeconds;
};

// Writes the ten lines, the texts as they stand. The file is replaced whole or not at all: a
// failed save leaves the old file as it was. A symbolic link, named pipe, device or folder at
// `path` is refused and left alone. Throws SettingsError.
void WriteSettingsFile(const std::string& path, const WindowSettings& settings);

// One value as loading read it: the text taken from the file, what it means, and the line
// (from 1) it came from, so that a value the window refuses can be reported with its line.
// A field beyond the end of the file has an empty text and the line it would have been on.
template <typename T>
struct SettingsField {
  std::string text;
  T value{};
  int line = 0;
};

// A text setting is its text.
template <>
struct SettingsField<std::string> {
  std::string text;
  int line = 0;
};

// The settings in the order the file holds them, which is the order the window applies them.
struct LoadedSettings {
  SettingsField<std::string> highThreshold;  // line 2, at most 32 characters
  SettingsField<std::string> lowThreshold;   // line 3, at most 32 characters
  SettingsField<bool> alarmOn;               // line 4: its first character is "1"
  SettingsField<bool> floating;              // line 5 is exactly "plynacy"
  SettingsField<bool> draw;                  // line 6 is exactly "kresl"
  // Line 7: a decimal integer after any blank lines, up to the next blank or control
  // character; the rest of its line is skipped. nullopt when its text is not a 32-bit integer
  // or is longer than 64 characters (the text then holds the first 64); 0, with an empty text,
  // when the file ends before it. When line 7 is blank the integer comes from a later line and
  // the fields after it shift down as many lines.
  SettingsField<std::optional<int32_t>> colour;
  SettingsField<std::string> windowLength;     // line 8, at most 32 characters
  SettingsField<std::string> intervalMinutes;  // line 9, at most 32 characters
  SettingsField<std::string> intervalSeconds;  // line 10, at most 32 characters
};

// Reads the settings at `path`; nullopt when there is no such file, so that the design values
// stand. A file of fewer lines reads as if empty lines followed; lines after the last field are
// ignored. Throws SettingsError when the file is there but cannot be read, when it is not a
// regular file (a symbolic link to one is followed) and when it is larger than 1 MiB, which
// no settings file is: neither can keep the caller waiting.
std::optional<LoadedSettings> ReadSettingsFile(const std::string& path);

// The same from an open descriptor, read from where it stands; `name` is the file named in
// messages. The descriptor stays open. More than 1 MiB is refused here too.
LoadedSettings ReadSettingsFile(int fd, const std::string& name);
