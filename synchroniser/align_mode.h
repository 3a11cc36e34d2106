// Path-Align mode: the area control file copied with every Path line
// carrying the path that SQUISH.CFG gives the area. Kill mode shares its
// Path-line test and the path group for blocks without a Path line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

struct Run;
struct AreaBlock;
struct TestCopy;

// A line that carries PATH becomes the Path row, and its value joins the
// old path.
void NotePathLine(AreaBlock& block, size_t row, const TestCopy& line);

// Puts `new_path` in place of the value of a Path row (its first token after
// the keyword), keeping what stands before and after it.
std::string ReplacePathValue(std::string_view row, std::string_view new_path);

// For a block without a Path value: emits its rows up to the end row,
// writes the path group (an added Path line, or a warning that there is no
// path), emits the rest, and counts an altered area and a warning; unless
// the group already stands right before the end row.
void EmitWithPathGroup(Run& run, const AreaBlock& block, const std::string& new_path);
