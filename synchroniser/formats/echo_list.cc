// SPDX-License-Identifier: GPL-2.0-or-later
#include "synchroniser/formats/echo_list.h"

#include "common/text.h"

namespace tarnvel {

EchoListLineView SplitEchoListLineView(std::string_view line) {
  EchoListLineView split;
  std::string_view field = line.substr(0, kEchoListTagField);
  size_t begin = field.find_first_not_of(' ');
  // A blank or empty field leaves both tag views empty and is not faulty.
  if (begin != std::string_view::npos) {
    split.TagField = field.substr(begin);
    size_t end = field.find_last_not_of(' ');
    split.Trimmed = field.substr(begin, end - begin + 1);
    // "ABC DEF" is faulty: a blank remains once the ends are trimmed.
    split.Faulty = split.Trimmed.find(' ') != std::string_view::npos;
  }
  if (line.size() > kEchoListTagField) split.Description = line.substr(kEchoListTagField);
  return split;
}

std::optional<char> EchoListLetter(std::string_view line) {
  size_t first = line.find_first_not_of(' ');
  // The search runs over the whole line, so a first non-blank at index 20 or later belongs to the
  // description and gives no letter.
  if (first == std::string_view::npos || first >= kEchoListTagField) return std::nullopt;
  return UpperAscii(line[first]);
}

}  // namespace tarnvel
