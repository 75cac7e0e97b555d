// Naming the topics a meter publishes on, and checking a prefix the user chose.
#include "publish/MqttTopics.h"

#include <QString>
#include <QSysInfo>
#include <algorithm>

#include "base/QuotedText.h"

namespace {

// One character of UTF-8 text: its code point and its length in bytes, 0 when the bytes
// there are no well-formed UTF-8 (a stray byte, cut short, overlong, a surrogate, past
// U+10FFFF).
struct Character {
  char32_t code = 0;
  std::size_t length = 0;
};

Character CharacterAt(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return {lead, 1};
  std::size_t length = 0;
  char32_t code = 0;
  char32_t least = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, code = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, code = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, code = lead & 0x07, least = 0x10000;
  } else {
    return {};
  }
  if (at + length > text.size()) return {};
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return {};
    code = (code << 6) | (byte(at + i) & 0x3F);
  }
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {};
  return {code, length};
}

// The broker library refuses a whole topic for a control character (C0, DEL, C1) or a
// noncharacter in it.
bool ControlCharacter(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }
bool Noncharacter(char32_t c) { return (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE; }

// `name` as one level of a topic that matches no wildcard, at most `most` bytes.
std::string TopicLevel(std::string_view name, std::size_t most, const char* nothingLeft) {
  std::string level;
  for (std::size_t at = 0; at < name.size();) {
    const Character c = CharacterAt(name, at);
    const bool kept = c.length > 0 && !ControlCharacter(c.code) && !Noncharacter(c.code) &&
                      c.code != '/' && c.code != '+' && c.code != '#' && c.code != ' ';
    const std::string_view piece = kept ? name.substr(at, c.length) : std::string_view("_");
    if (level.size() + piece.size() > most) break;
    level += piece;
    at += kept ? c.length : std::max<std::size_t>(c.length, 1);
  }
  return level.empty() ? std::string(nothingLeft) : level;
}

// A control character as the user knows it.
std::string NameOfControl(char32_t c) {
  switch (c) {
    case 0:
      return "a NUL, which would end every topic there";
    case '\t':
      return "a TAB";
    case '\n':
    case '\r':
      return "a line end";
    default:
      break;
  }
  static const char kHex[] = "0123456789ABCDEF";
  return std::string("the control character U+00") + kHex[(c >> 4) & 0xF] + kHex[c & 0xF];
}

}  // namespace

std::string DefaultTopicPrefix() {
  return "templogger/" +
         TopicLevel(QSysInfo::machineHostName().toStdString(), kMostMeterNameBytes, "host");
}

std::optional<std::string> TopicPrefixProblem(std::string_view prefix) {
  if (prefix.empty()) return std::nullopt;
  const std::string instead =
      "; write levels of letters, digits, '-' and '_' parted by '/', "
      "such as lab/cold-room";
  if (prefix.size() > kMostTopicPrefixBytes) {
    return "the topic prefix is " + std::to_string(prefix.size()) + " bytes long; keep it to " +
           std::to_string(kMostTopicPrefixBytes) + " bytes, such as lab/cold-room";
  }
  std::size_t number = 1;  // the character's, as the user counts them
  for (std::size_t at = 0; at < prefix.size(); ++number) {
    const Character c = CharacterAt(prefix, at);
    if (c.length == 0) {
      return "the topic prefix is no UTF-8 text (character " + std::to_string(number) +
             " is a stray byte)" + instead;
    }
    if (ControlCharacter(c.code)) {
      return "the topic prefix holds " + NameOfControl(c.code) + " (character " +
             std::to_string(number) + ")" + instead;
    }
    if (Noncharacter(c.code)) {
      return "the topic prefix holds a code point that is no character (character " +
             std::to_string(number) + ")" + instead;
    }
    at += c.length;
  }
  // The text is printable from here on, so it is quoted.
  for (const char wildcard : {'+', '#'}) {
    if (prefix.find(wildcard) != std::string_view::npos) {
      return "the topic prefix " + Quoted(prefix) + " holds '" + wildcard +
             "', a wildcard for subscribers that no topic may hold; name each level, such as "
             "lab/cold-room";
    }
  }
  if (prefix.front() == '$') {
    return "the topic prefix " + Quoted(prefix) +
           " starts with '$', which brokers keep for their own topics ($SYS); start it with a "
           "letter, such as lab/cold-room";
  }
  if (prefix.front() == '/') {
    return "the topic prefix " + Quoted(prefix) +
           " starts with '/', which makes an empty first level; leave the '/' out, such as "
           "lab/cold-room";
  }
  std::string_view levels = prefix;
  while (!levels.empty() && levels.back() == '/') levels.remove_suffix(1);
  if (levels.find("//") != std::string_view::npos) {
    return "the topic prefix " + Quoted(prefix) +
           " has an empty level ('//'); part the levels by one '/', such as lab/cold-room";
  }
  return std::nullopt;
}

std::string MeterTopicName(const std::string& portPath) {
  const std::size_t slash = portPath.find_last_of('/');
  const std::string_view name =
      std::string_view(portPath).substr(slash == std::string::npos ? 0 : slash + 1);
  return TopicLevel(name, kMostMeterNameBytes, "meter");
}

MqttTopics TopicsFor(const std::string& prefix, const std::string& portPath) {
  std::string base = prefix;
  while (!base.empty() && base.back() == '/') base.pop_back();
  base += '/' + MeterTopicName(portPath);
  return {base + "/reading", base + "/state", base + "/status"};
}
