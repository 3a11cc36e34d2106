// SPDX-License-Identifier: GPL-2.0-or-later
// The groups of comment lines that the rewrite modes write into the output,
// the SqaFix comment row, and how a run finds the ones an earlier run
// wrote. A sysop who puts the output in place of the control file every
// night must not find them repeated once per night.
#pragma once

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <string_view>

namespace tarnvel {

using LineGroup = std::span<const std::string_view>;

// After a block whose tag gives no description (Update-Description mode).
inline constexpr std::string_view kDescMissingTagLines[] = {
    "",
    ";WARNING: The above area does NOT have a 'TAG <areatag>' line, or the line may",
    ";be incorrect. Tarnvel may not correctly process this area as a result!",
    ";Please fix this! (SEE DOCUMENTATION)",
    "",
};
inline constexpr LineGroup kDescMissingTag(kDescMissingTagLines);

// After a block whose tag SQUISH.CFG lacks (Path-Align mode).
inline constexpr std::string_view kAlignMissingTagLines[] = {
    "",
    ";WARNING: The above area does NOT have a 'TAG <areatag>' line, or the line is",
    ";incorrect. Tarnvel cannot correctly process this area as a result!",
    ";Please fix this!",
    "",
};
inline constexpr LineGroup kAlignMissingTag(kAlignMissingTagLines);

// Inside a block without a Path line for which no path can be had.
inline constexpr std::string_view kNoPathLines[] = {
    "",
    ";WARNING: This area does NOT have a path statement and Tarnvel could not get",
    ";the path from SQUISH.CFG!!!",
    "",
};
inline constexpr LineGroup kNoPathGroup(kNoPathLines);

// The groups that follow a block's end line.
inline constexpr std::array<LineGroup, 2> kGroupsAfterBlock = {kDescMissingTag, kAlignMissingTag};
inline constexpr size_t kLongestGroupAfterBlock =
    std::max(kDescMissingTag.size(), kAlignMissingTag.size());

// Inside a block without a Path line, the Path line added from SQUISH.CFG
// and its warning. `path_line` must outlive the group.
std::array<std::string_view, 6> AddedPathGroup(const std::string& path_line);
std::string AddedPathLine(std::string_view path);

// A SqaFix comment row, which Update-Description mode writes below a Desc
// row, or add mode (indented): ";SqaFix", any blanks between.
bool IsSqaFixCommentRow(std::string_view row);

// Whether `lines` are exactly the lines of `group`, compared by their text.
bool LinesAre(std::span<const std::string> lines, LineGroup group);
// Whether the lines of `group` stand one after the other anywhere in `lines`.
bool GroupStandsAmong(std::span<const std::string> lines, LineGroup group);

// The group of kGroupsAfterBlock that `lines` begin with, or an empty one.
LineGroup GroupAfterBlockAtStart(std::span<const std::string> lines);
// The group of kGroupsAfterBlock that `lines` end with, or an empty one.
LineGroup GroupAfterBlockAtEnd(std::span<const std::string> lines);

}  // namespace tarnvel
