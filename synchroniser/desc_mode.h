// Update-Description mode: the area control file copied with the Desc line
// of every echo area carrying the description the echo lists or SQAFIX.CFG
// give its tag.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Where the value of a Desc line begins, as a count of the characters in
// front of it: the first non-blank character from the second one after the
// keyword on; the last character when only blanks follow; the end of the
// line when the line stops before. `desc` is the keyword's position.
size_t DescCutColumn(std::string_view line, size_t desc);

// A Desc row (or SqaFix comment row) of the characters kept in front of the
// cut column and the description. The description goes in without its
// leading blanks, since the cut column skips them: the row read back gives
// the same row again. One blank parts it from a kept text that does not end
// in a blank, as in a Desc line of the keyword alone. Cut to 100.
std::string DescValueRow(std::string_view kept, std::string_view description);
