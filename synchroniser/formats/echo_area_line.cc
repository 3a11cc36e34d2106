// SPDX-License-Identifier: GPL-2.0-or-later
#include "synchroniser/formats/echo_area_line.h"

#include "common/text.h"

namespace tarnvel {
namespace {
constexpr std::string_view kKeyword = "ECHOAREA";
}  // namespace

bool ExtractEchoAreaLine(std::string_view line, std::string_view* rest) {
  // The keyword is the first eight characters that are neither blank nor
  // tab, so blanks may stand before it and even between its letters.
  size_t gathered = 0;
  size_t position = 0;
  for (; position < line.size() && gathered < kKeyword.size(); ++position) {
    char c = line[position];
    if (IsSpaceOrTab(c)) continue;
    if (UpperAscii(c) != kKeyword[gathered]) return false;
    ++gathered;
  }
  if (gathered < kKeyword.size()) return false;
  // The character right after the keyword goes with it, whatever it is.
  *rest = position + 1 <= line.size() ? line.substr(position + 1) : std::string_view();
  return true;
}

}  // namespace tarnvel
