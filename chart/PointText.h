// How a point that is no temperature carries the text of its reading: its value is a quiet NaN
// whose payload numbers the text among the store's texts. The points' container sorts, merges
// and inserts them itself (and its sort is not stable), so a text kept anywhere beside the
// points would have to follow every move; a number inside the point goes wherever the point
// goes, and costs a point that is a temperature nothing. Copying a double keeps a NaN's
// payload, and everything that draws the line asks only whether a value is NaN.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace point_text {

inline constexpr std::uint64_t kQuietNan = 0x7FF8'0000'0000'0000;
inline constexpr std::uint64_t kPayload = 0x0007'FFFF'FFFF'FFFF;

// The value of a point that is no temperature and carries text number `text`.
inline double Gap(std::size_t text) {
  return std::bit_cast<double>(kQuietNan | (static_cast<std::uint64_t>(text) + 1));
}

// The number of the text a value carries: none for a temperature or a gap without text.
inline std::optional<std::size_t> TextOf(double value) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
  if ((bits & kQuietNan) != kQuietNan) return std::nullopt;
  const std::uint64_t payload = bits & kPayload;
  if (payload == 0) return std::nullopt;
  return static_cast<std::size_t>(payload - 1);
}

}  // namespace point_text
