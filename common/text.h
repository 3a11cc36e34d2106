// Small text helpers shared by both programs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Only the letters a to z change: CP437 high bytes stay as they are.
inline char UpperAscii(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
std::string UpperAscii(std::string_view text);

// A blank is the space, and the tab where the caller says so.
inline bool IsSpaceOrTab(char c) { return c == ' ' || c == '\t'; }

// The first n characters of a text, for a screen line.
std::string_view CutForDisplay(std::string_view text, size_t n);

// Upper-cases in place (a to z only).
void UpperAsciiInPlace(std::string& text);

// The text without the spaces (not tabs) at both ends. Plain loops, inline:
// the converter trims two fields of every line, and the general searches
// look each character up in a set.
inline std::string_view TrimBlanks(std::string_view text) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  while (begin < end && *begin == ' ') ++begin;
  while (end > begin && end[-1] == ' ') --end;
  return std::string_view(begin, static_cast<size_t>(end - begin));
}

std::string Decimal(int64_t value);
