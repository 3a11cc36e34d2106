#include "common/text.h"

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
  char* p = text.data();
  size_t n = text.size();
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t word;
    std::memcpy(&word, p + i, 8);
    uint64_t low = word & ~kHighBits;
    uint64_t at_least_a = low + kOnes * (0x80 - 'a');
    uint64_t above_z = low + kOnes * (0x80 - 'z' - 1);
    uint64_t lower = at_least_a & ~above_z & ~word & kHighBits;
    word -= lower >> 2;
    std::memcpy(p + i, &word, 8);
  }
  for (; i < n; ++i) p[i] = UpperAscii(p[i]);
}

std::string_view NextWord(std::string_view text, size_t& position) {
  while (position < text.size() && IsSpaceOrTab(text[position])) ++position;
  size_t start = position;
  while (position < text.size() && !IsSpaceOrTab(text[position])) ++position;
  return text.substr(start, position - start);
}

std::string_view TrimBlanks(std::string_view text) {
  size_t begin = text.find_first_not_of(' ');
  if (begin == std::string_view::npos) return std::string_view();
  size_t end = text.find_last_not_of(' ');
  return text.substr(begin, end - begin + 1);
}

std::string_view WithoutLeadingBlanksAndTabs(std::string_view text) {
  size_t begin = text.find_first_not_of(" \t");
  return begin == std::string_view::npos ? std::string_view() : text.substr(begin);
}

std::string Decimal(int64_t value) { return std::to_string(value); }
