// SPDX-License-Identifier: GPL-2.0-or-later
// Small text helpers shared by both programs.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// Only the letters a to z change: CP437 high bytes stay as they are.
inline char UpperAscii(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
std::string UpperAscii(std::string_view text);

// Whether two texts are the same but for the case of the letters a to z.
inline bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  return true;
}

// A blank is the space, and the tab where the caller says so.
inline bool IsSpaceOrTab(char c) { return c == ' ' || c == '\t'; }

// The first place from `position` on that holds neither blank nor tab (the
// text's size when none does; `position` itself when it is past the end).
// Lines are indented by runs of blanks: these are passed eight at a time.
inline size_t SkipSpacesAndTabs(std::string_view text, size_t position) {
  constexpr uint64_t kEightBlanks = 0x2020202020202020u;
  size_t i = position;
  for (uint64_t word; i + 8 <= text.size(); i += 8) {
    std::memcpy(&word, text.data() + i, 8);
    if (word != kEightBlanks) break;
  }
  while (i < text.size() && IsSpaceOrTab(text[i])) ++i;
  return i;
}

// The first n characters of a text, for a screen line.
std::string_view CutForDisplay(std::string_view text, size_t n);

// Upper-cases in place (a to z only).
void UpperAsciiInPlace(std::string& text);

// The next word of `text` from `position` on (blanks and tabs separate
// words); `position` ends up just after it. Empty when no word is left.
std::string_view NextWord(std::string_view text, size_t& position);

// The text without the spaces (not tabs) at both ends. Inline, and eight
// bytes at a time where it can: the converter trims two fields of every
// line, and a byte loop's varying length costs more than the bytes.
inline std::string_view TrimBlanks(std::string_view text) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  if constexpr (std::endian::native == std::endian::little) {
    constexpr uint64_t kBlanks = 0x2020202020202020u;
    while (end - begin >= 8) {
      uint64_t word;
      std::memcpy(&word, begin, 8);
      if (uint64_t other = word ^ kBlanks) {
        begin += std::countr_zero(other) / 8;  // the first byte is the lowest
        break;
      }
      begin += 8;
    }
    while (end - begin >= 8) {
      uint64_t word;
      std::memcpy(&word, end - 8, 8);
      if (uint64_t other = word ^ kBlanks) {
        end -= std::countl_zero(other) / 8;
        return std::string_view(begin, static_cast<size_t>(end - begin));
      }
      end -= 8;
    }
  }
  while (begin < end && *begin == ' ') ++begin;
  while (end > begin && end[-1] == ' ') --end;
  return std::string_view(begin, static_cast<size_t>(end - begin));
}

// The text from its first character that is neither a space nor a tab.
std::string_view WithoutLeadingBlanksAndTabs(std::string_view text);

std::string Decimal(int64_t value);
