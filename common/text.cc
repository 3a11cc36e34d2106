#include "common/text.h"

std::string UpperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = UpperAscii(c);
  return out;
}

std::string_view CutForDisplay(std::string_view text, size_t n) { return text.substr(0, n); }

void UpperAsciiInPlace(std::string& text) {
  for (char& c : text) c = UpperAscii(c);
}

std::string_view TrimBlanks(std::string_view text) {
  size_t begin = text.find_first_not_of(' ');
  if (begin == std::string_view::npos) return std::string_view();
  size_t end = text.find_last_not_of(' ');
  return text.substr(begin, end - begin + 1);
}

std::string Decimal(int64_t value) { return std::to_string(value); }
