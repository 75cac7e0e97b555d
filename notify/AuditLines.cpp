// The audit trail's lines, each field escaped.
#include "notify/AuditLines.h"

#include <initializer_list>

#include "notify/EventsTime.h"

namespace {

// Builds each line as a time, a kind, a user and the kind's own fields, joined by TABs and closed
// by a line end. The public builders differ only in the kind and the fields they pass to
// AuditLine, which sends the user and each field through EventsField. The kind needs no escaping,
// being a literal in this code. Nothing is written here: the finished line is returned to the
// caller.
std::string AuditLine(DateTime time, const char* kind, std::string_view user,
                      std::initializer_list<std::string_view> fields) {
  std::string line = EventsTime(time) + "\t" + kind + "\t" + EventsField(user);
  // An empty field still gets its TAB, so the fields after it keep their places.
  for (const std::string_view field : fields) line += "\t" + EventsField(field);
  return line + "\n";
}

}  // namespace

std::string EventsField(std::string_view value) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string field;
  field.reserve(value.size());
  for (const char c : value) {
    // Where char is signed, a UTF-8 byte such as 0xC3 is negative: it would pass for a control
    // byte below 0x20 and give a negative index into kHex. As unsigned it is 195 and is kept.
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      // Doubling keeps the escapes unambiguous: a backslash and a "t" in the value become two
      // backslashes and a "t", while a real TAB becomes one backslash and a "t".
      case '\\':
        field += "\\\\";
        break;
      case '\t':
        field += "\\t";
        break;
      case '\n':
        field += "\\n";
        break;
      case '\r':
        field += "\\r";
        break;
      default:
        if (byte < 0x20 || byte == 0x7F) {
          field += "\\x";
          // The high half of the byte comes first: 0x1B gives 1 and then 11, written as \x1b.
          field += kHex[byte >> 4];
          field += kHex[byte & 0xF];
        } else {
          field += c;
        }
    }
  }
  return field;
}

const char* SettingName(AuditedSetting setting) {
  switch (setting) {
    case AuditedSetting::Alarm:
      return "alarm";
    case AuditedSetting::HighThreshold:
      return "high-threshold";
    case AuditedSetting::LowThreshold:
      return "low-threshold";
    case AuditedSetting::Interval:
      return "interval";
    case AuditedSetting::ShowGraph:
      return "show-graph";
    case AuditedSetting::Floating:
      return "floating";
    case AuditedSetting::WindowLength:
      return "window-length";
  }
  return "";
}

std::string SettingLine(DateTime time, std::string_view user, AuditedSetting setting,
                        std::string_view from, std::string_view to) {
  return AuditLine(time, "SETTING", user, {SettingName(setting), from, to});
}

std::string HoldLine(DateTime time, std::string_view user) {
  return AuditLine(time, "HOLD", user, {});
}

std::string ResumeLine(DateTime time, std::string_view user) {
  return AuditLine(time, "RESUME", user, {});
}

std::string SavedAsLine(DateTime time, std::string_view user, std::string_view from,
                        std::string_view to) {
  return AuditLine(time, "SAVED-AS", user, {from, to});
}

std::string ProgramStartLine(DateTime time, std::string_view user, std::string_view version) {
  return AuditLine(time, "PROGRAM-START", user, {version});
}

std::string ProgramEndLine(DateTime time, std::string_view user, std::string_view version,
                           ProgramEnding how) {
  return AuditLine(time, "PROGRAM-END", user,
                   {version, how == ProgramEnding::Signal ? "signal" : "close"});
}
