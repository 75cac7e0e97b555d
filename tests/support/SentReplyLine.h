// The replies a meter simulator run with --verbose says it sent: each "tx" line quotes one
// reply's bytes, with \r, \n, \t, \xNN, \" and \\ for the bytes that need it.
#pragma once

#include <charconv>
#include <string>
#include <string_view>

// The bytes of a "tx" line ("tx \"+0021.5\\r\""); false for any other line.
inline bool DecodeSentLine(std::string_view line, std::string& bytes) {
  if (line.size() < 5 || line.substr(0, 4) != "tx \"" || line.back() != '"') return false;
  bytes.clear();
  for (std::size_t i = 4; i + 1 < line.size(); ++i) {
    if (line[i] != '\\') {
      bytes += line[i];
      continue;
    }
    const char code = line[++i];
    if (code == 'r') {
      bytes += '\r';
    } else if (code == 'n') {
      bytes += '\n';
    } else if (code == 't') {
      bytes += '\t';
    } else if (code == 'x' && i + 2 < line.size()) {
      int value = 0;
      std::from_chars(line.data() + i + 1, line.data() + i + 3, value, 16);
      bytes += static_cast<char>(value);
      i += 2;
    } else {
      bytes += code;  // \" and the backslash
    }
  }
  return true;
}
