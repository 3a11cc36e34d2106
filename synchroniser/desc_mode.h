// Update-Description mode: the area control file copied with the Desc line
// of every echo area carrying the description the echo lists or SQAFIX.CFG
// give its tag.
#pragma once

#include <cstddef>
#include <string_view>

// Where the value of a Desc line begins, as a count of the characters in
// front of it: the first non-blank character from the second one after the
// keyword on; the last character when only blanks follow; the end of the
// line when the line stops before. `desc` is the keyword's position.
size_t DescCutColumn(std::string_view line, size_t desc);
