// Add mode's question for each Squish area: is it already in the area
// control file (a TAG line names it), or is it a pass-through area to skip?
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct Run;

// Of a Tag line's text after the keyword, the part that names the tag: the
// BBS ends every line of its control file at the first ";" or "%", which
// start a comment anywhere on a line. The tag is the characters of this
// part that are neither blank nor tab, upper-cased.
std::string_view TagText(std::string_view after_keyword);

// Whether a line of the area control file is a TAG line for `tag` (upper
// case): "TAG" in any case after any blanks and tabs, then the tag, blanks
// and tabs inside it ignored, and nothing after it but blanks or a comment.
bool IsTagLineFor(std::string_view line, std::string_view tag);

// Every tag a line names that way (a line such as "Tag Tag X" names two).
std::vector<std::string> TagsNamedBy(std::string_view line);
// The same one at a time: the next tag from `position` on (which starts at
// 0) into `tag`; false when the line names no more.
bool NextTagNamedBy(std::string_view line, size_t& position, std::string& tag);

// True when the current Squish area must not be added.
bool CheckExistingArea(Run& run);

// The progress row of the area being checked, and the note and count of a
// pass-through area skipped.
void ShowCheckedArea(Run& run);
bool IsSkippedPassThrough(const Run& run);
void SkipPassThrough(Run& run);
