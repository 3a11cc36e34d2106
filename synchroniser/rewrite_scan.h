// The rewrite scan that Update-Description, Path-Align and Kill modes share:
// the area control file is copied to the output line by line, and every
// area block (a MsgArea line up to its End MsgArea line, or to the end of
// the file) is gathered in BlockLines and handed to the mode whole. Every
// line written is echoed in the echo window, rows 11 to ScreenRows.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "synchroniser/warning_groups.h"

struct Run;

inline constexpr int kEchoWindowTop = 11;
// Rows this program builds itself (a rewritten Desc or Path row, the SqaFix
// comment row) are cut to this length; rows read from the file are not.
inline constexpr size_t kBuiltRowLength = 100;
inline constexpr size_t kNoRow = static_cast<size_t>(-1);

// The per-block values, cleared before every line the scan reads outside a
// block. Rows are indices into Run::BlockLines, counted from 0 (the MsgArea
// line).
struct AreaBlock {
  size_t RowCount = 0;
  // The row of the end line. For a block that runs to the end of the file,
  // its last row in front of the warning groups that earlier runs wrote
  // after it (they are the file's last lines, so they joined the block).
  size_t EndRow = 0;
  // The mode's warning group for after the block already stands there:
  // among the groups right after the end line, or among the closing groups
  // of a block that runs to the end of the file.
  bool WarningFollows = false;
  // Every non-blank character after the keyword of the Tag lines up to a
  // comment, upper case, at most 255 characters.
  std::string Tag;
  size_t TagRow = kNoRow;  // the first Tag line
  // Update-Description mode.
  size_t DescRow = kNoRow;
  size_t CutColumn = 0;  // characters of the Desc row in front of the value
  bool NotLookedUp = false;
  // Path-Align and Kill modes.
  std::string OldPath;  // the values of the Path lines, upper case, no blanks
  size_t PathRow = kNoRow;
  bool Protected = false;
};

// A block line's test copy (a to z upper-cased) and where its first
// character other than blank and tab stands, found once for all the tests.
struct TestCopy {
  std::string_view text;
  size_t first = 0;
  operator std::string_view() const { return text; }
};
TestCopy MakeTestCopy(std::string_view line, std::string& storage);

// What a mode does with a block: its tests on each line after the MsgArea
// line (before the scan's own Tag and end tests), and its handling of the
// complete block, which writes whatever of the block goes out. A mode that
// writes a warning group after blocks names it, so that the scan can look
// past the end line for one already there.
struct RewriteMode {
  void (*TestBlockLine)(AreaBlock& block, size_t row, const TestCopy& line);
  void (*EndBlock)(Run& run, AreaBlock& block);
  LineGroup WarningAfterBlock = {};
};

// Copies the area control file from its start to the output file. Returns
// at the end of the file, or when the run is aborted (ESC is polled once per
// line outside blocks and once per block, never inside one).
void RunRewriteScan(Run& run, const RewriteMode& mode);

// Where keyword K stands when the line carries it: K occurs in the test copy
// and only blanks and tabs stand before its first occurrence. npos if not.
// A keyword holds no blank, so when only blanks stand before its first
// occurrence, that occurrence begins at the first character that is not
// blank: looking there is enough.
inline size_t CarriesKeyword(const TestCopy& line, std::string_view keyword) {
  if (line.text.size() - line.first < keyword.size()) return std::string_view::npos;
  for (size_t i = 0; i < keyword.size(); ++i)
    if (line.text[line.first + i] != keyword[i]) return std::string_view::npos;
  return line.first;
}
size_t CarriesKeyword(std::string_view test_copy, std::string_view keyword);
bool OpensBlock(const TestCopy& line);
bool EndsBlock(const TestCopy& line);
bool EndsBlock(std::string_view test_copy);
// Lines whose first character is a control character, or one of "!" to "@"
// (comments, digits), are copied without a closer look.
bool TakesShortcut(std::string_view line);
// Appends the characters of `text` that are neither blank nor tab, keeping
// `to` within the 255-character limit of a line.
void AppendNonBlanks(std::string& to, std::string_view text);
std::string CutToBuiltRowLength(std::string text);

// Writes the line to the output file and echoes it on the screen.
void Emit(Run& run, std::string_view line);
// Emits rows first to end - 1 of the block.
void EmitRows(Run& run, const AreaBlock& block, size_t first, size_t end);
// Writes lines the program adds (warnings, the path group): all of them to
// the output file, then the same lines to the screen.
void WriteAddedLines(Run& run, LineGroup lines);
// Whether the rows right in front of the block's end row are `group`.
bool GroupStandsBeforeEnd(const Run& run, const AreaBlock& block, LineGroup group);
// Makes room for a row at `at`; the rows from there on move down by one
// (the end row too). Returns the new row, for the caller to fill.
std::string& InsertRow(Run& run, AreaBlock& block, size_t at);
