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

// The next word of `text` from `position` on (blanks and tabs separate
// words); `position` ends up just after it. Empty when no word is left.
std::string_view NextWord(std::string_view text, size_t& position);

// The text without the spaces (not tabs) at both ends.
std::string_view TrimBlanks(std::string_view text);

// The text from its first character that is neither a space nor a tab.
std::string_view WithoutLeadingBlanksAndTabs(std::string_view text);

std::string Decimal(int64_t value);
