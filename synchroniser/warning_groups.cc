// SPDX-License-Identifier: GPL-2.0-or-later
#include "synchroniser/warning_groups.h"

#include <algorithm>

#include "common/text.h"

namespace tarnvel {

std::string AddedPathLine(std::string_view path) { return "Path     " + std::string(path); }

std::array<std::string_view, 6> AddedPathGroup(const std::string& path_line) {
  return {"",
          path_line,
          "",
          ";WARNING: This area did not have a PATH in the original file. Tarnvel has",
          ";added the path from SQUISH. Please check!",
          ""};
}

bool IsSqaFixCommentRow(std::string_view row) {
  if (row.empty() || row[0] != ';') return false;
  // The row holds at least the semicolon here, so substr(1) is in range. Six characters are
  // compared, so text may follow the word, and a shorter rest is simply unequal.
  return UpperAscii(WithoutLeadingBlanksAndTabs(row.substr(1)).substr(0, 6)) == "SQAFIX";
}

bool LinesAre(std::span<const std::string> lines, LineGroup group) {
  // With both ends given, std::equal also compares the lengths: four lines of a five-line group do
  // not match.
  return std::equal(lines.begin(), lines.end(), group.begin(), group.end());
}

bool GroupStandsAmong(std::span<const std::string> lines, LineGroup group) {
  // An empty group counts as found in any lines but empty ones, where the search result equals the
  // end.
  return std::search(lines.begin(), lines.end(), group.begin(), group.end(),
                     [](const std::string& line, std::string_view of_group) {
                       return line == of_group;
                     }) != lines.end();
}

LineGroup GroupAfterBlockAtStart(std::span<const std::string> lines) {
  // The size is tested before the span is cut, since first() may not ask for more lines than there
  // are.
  for (LineGroup group : kGroupsAfterBlock)
    if (lines.size() >= group.size() && LinesAre(lines.first(group.size()), group)) return group;
  return {};
}

LineGroup GroupAfterBlockAtEnd(std::span<const std::string> lines) {
  for (LineGroup group : kGroupsAfterBlock)
    if (lines.size() >= group.size() && LinesAre(lines.last(group.size()), group)) return group;
  return {};
}

}  // namespace tarnvel
