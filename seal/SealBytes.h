// Fixed-width little-endian numbers in the seal file, written to and read from byte strings.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

using SealHash = std::array<uint8_t, 32>;
using SealPublicKey = std::array<uint8_t, 32>;
using SealSignature = std::array<uint8_t, 64>;

template <typename Number>
void PutNumber(std::string& out, Number value) {
  for (std::size_t i = 0; i < sizeof(Number); ++i) {
    out += static_cast<char>((static_cast<uint64_t>(value) >> (8 * i)) & 0xff);
  }
}

template <std::size_t N>
void PutBytes(std::string& out, const std::array<uint8_t, N>& bytes) {
  out.append(reinterpret_cast<const char*>(bytes.data()), N);
}

// Reads what PutNumber and PutBytes wrote; once anything is missing every later read fails
// too, so a caller checks Ok() once at the end.
class SealByteReader {
 public:
  explicit SealByteReader(std::string_view bytes) : bytes_(bytes) {}

  template <typename Number>
  Number Take() {
    if (!Has(sizeof(Number))) return 0;
    uint64_t value = 0;
    for (std::size_t i = 0; i < sizeof(Number); ++i) {
      value |= static_cast<uint64_t>(static_cast<uint8_t>(bytes_[at_ + i])) << (8 * i);
    }
    at_ += sizeof(Number);
    return static_cast<Number>(value);
  }

  template <std::size_t N>
  std::array<uint8_t, N> TakeBytes() {
    std::array<uint8_t, N> out{};
    if (!Has(N)) return out;
    std::memcpy(out.data(), bytes_.data() + at_, N);
    at_ += N;
    return out;
  }

  bool Ok() const { return ok_; }
  bool AtEnd() const { return ok_ && at_ == bytes_.size(); }

 private:
  bool Has(std::size_t n) {
    if (!ok_ || bytes_.size() - at_ < n) ok_ = false;
    return ok_;
  }

  std::string_view bytes_;
  std::size_t at_ = 0;
  bool ok_ = true;
};
