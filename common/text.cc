// SPDX-License-Identifier: GPL-2.0-or-later
#include "common/text.h"

#include <bit>
#include <cstring>

std::string UpperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = UpperAscii(c);
  return out;
}

std::string_view CutForDisplay(std::string_view text, size_t n) { return text.substr(0, n); }

void UpperAsciiInPlace(std::string& text) {
  // Eight bytes at a time: every line of a control file goes through here.
  // A byte gets 0x20 taken away when its high bit is clear and it lies in
  // 'a'..'z'; CP437's high bytes are left alone.
  constexpr uint64_t kOnes = 0x0101010101010101ULL;
  constexpr uint64_t kHighBits = 0x8080808080808080ULL;
  auto upper = [](char* at) {
    uint64_t word;
    std::memcpy(&word, at, 8);
    uint64_t low = word & ~kHighBits;
    uint64_t at_least_a = low + kOnes * (0x80 - 'a');
    uint64_t above_z = low + kOnes * (0x80 - 'z' - 1);
    uint64_t lower = at_least_a & ~above_z & ~word & kHighBits;
    word -= lower >> 2;
    std::memcpy(at, &word, 8);
  };
  char* p = text.data();
  size_t n = text.size();
  if (n < 8) {
    for (size_t i = 0; i < n; ++i) p[i] = UpperAscii(p[i]);
    return;
  }
  for (size_t i = 0; i + 8 < n; i += 8) upper(p + i);
  // The last word ends with the text and may overlap the one before:
  // upper-casing twice changes nothing more.
  upper(p + n - 8);
}

std::string_view NextWord(std::string_view text, size_t& position) {
  const char* p = text.data();
  size_t n = text.size();
  size_t i = SkipSpacesAndTabs(text, position);
  size_t start = i;
  // The word's end eight bytes at a time: every EchoArea entry is split
  // into its words.
  if constexpr (std::endian::native == std::endian::little) {
    constexpr uint64_t kOnes = 0x0101010101010101ULL;
    constexpr uint64_t kHighBits = 0x8080808080808080ULL;
    // The lowest flagged byte is always a zero byte; above it a flag may
    // be false.
    auto zero_bytes = [](uint64_t word) { return (word - kOnes) & ~word & kHighBits; };
    for (; n - i >= 8; i += 8) {
      uint64_t word;
      std::memcpy(&word, p + i, 8);
      if (uint64_t blanks = zero_bytes(word ^ (kOnes * ' ')) | zero_bytes(word ^ (kOnes * '\t'))) {
        i += static_cast<size_t>(std::countr_zero(blanks)) / 8;
        position = i;
        return text.substr(start, i - start);
      }
    }
  }
  while (i < n && !IsSpaceOrTab(p[i])) ++i;
  position = i;
  return text.substr(start, i - start);
}

std::string_view WithoutLeadingBlanksAndTabs(std::string_view text) {
  size_t begin = text.find_first_not_of(" \t");
  return begin == std::string_view::npos ? std::string_view() : text.substr(begin);
}

std::string Decimal(int64_t value) { return std::to_string(value); }
