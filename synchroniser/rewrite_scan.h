// SPDX-License-Identifier: GPL-2.0-or-later
// The rewrite scan that Update-Description, Path-Align and Kill modes share:
// the area control file is copied to the output line by line, and every
// area block (a MsgArea line up to its End MsgArea line, or to the end of
// the file) is gathered whole and handed to the mode, which writes what of
// it goes out. Every line written is echoed in the echo window, rows 11 to
// the last.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/text.h"
#include "synchroniser/run_mode.h"
#include "synchroniser/warning_groups.h"

namespace tarnvel {

inline constexpr int kEchoWindowTop = 11;
inline constexpr size_t kNoRow = static_cast<size_t>(-1);

// The block in hand and what the scan noted of it. Rows are counted from 0
// (the MsgArea line).
struct AreaBlock {
  // The rows; the strings of earlier blocks are kept for reuse, so only the
  // first RowCount are the block's.
  std::vector<std::string> BlockLines;
  size_t RowCount = 0;
  // The row of the end line. For a block that runs to the end of the file,
  // its last row in front of the warning groups that earlier runs wrote
  // after it (they are the file's last lines, so they joined the block).
  size_t EndRow = 0;
  // False for a block that runs to the end of the file.
  bool HasEndLine = false;
  // The mode's warning group for after the block already stands there:
  // among the groups right after the end line, or anywhere among the rows
  // of a block that runs to the end of the file.
  bool WarningFollows = false;
  // The rows whose line was longer than a line is read to: they hold its
  // first characters only. Seldom any.
  std::vector<size_t> CutRows;
  // Every non-blank character after the keyword of the Tag lines up to a
  // comment, upper case, at most 255 characters.
  std::string Tag;
  size_t TagRow = kNoRow;  // the first Tag line

  std::span<const std::string> Rows() const { return {BlockLines.data(), RowCount}; }
  bool WasCut(size_t row) const;
};

// A line under the block tests, and where its first character other than
// blank and tab stands, found once for all of them. The keyword tests look
// at the line itself, case-blind; the tests that search all of it look at
// its test copy (a to z upper-cased), made when the first of them asks:
// most lines carry no keyword that leads to such a test.
class TestCopy {
 public:
  TestCopy(std::string_view line, std::string& storage)
      : line_(line), first_(SkipSpacesAndTabs(line, 0)), storage_(storage) {}
  std::string_view Line() const { return line_; }
  size_t First() const { return first_; }
  // Valid until the storage is used for another line.
  std::string_view Text() const {
    if (!made_) {
      storage_.assign(line_);
      UpperAsciiInPlace(storage_);
      made_ = true;
    }
    return storage_;
  }

 private:
  std::string_view line_;
  size_t first_;
  std::string& storage_;
  mutable bool made_ = false;
};
inline TestCopy MakeTestCopy(std::string_view line, std::string& storage) {
  return TestCopy(line, storage);
}

// The output file and its echo: each line to the file, then to the screen.
// A screen that nobody watches (a log, a nightly job) is seen only as it
// ends: there the echo keeps the lines that the window would still show,
// and writes them when it ends, however it ends (after a fatal error, the
// report follows them). The window must be set first.
class EchoedOutput {
 public:
  EchoedOutput(TextWriter& file, Screen& screen);
  ~EchoedOutput();
  EchoedOutput(const EchoedOutput&) = delete;
  EchoedOutput& operator=(const EchoedOutput&) = delete;
  void Emit(std::string_view line);
  // Emits rows first to end - 1 of the block.
  void EmitRows(const AreaBlock& block, size_t first, size_t end);
  void EmitBlock(const AreaBlock& block) { EmitRows(block, 0, block.RowCount); }
  // Writes lines the program adds (warnings, the path group): all of them
  // to the output file, then the same lines to the screen.
  void WriteAddedLines(LineGroup lines);

 private:
  void Echo(std::string_view line);

  TextWriter& file_;
  Screen& screen_;
  // Unless the screen is shown: the last lines echoed, a ring of twice the
  // window's rows, so that they fill the window as all of them would.
  std::vector<std::string> kept_;
  size_t echoed_ = 0;
};

// A mode that rewrites the control file block by block. The per-block
// state is the mode's own, started afresh for every block.
class RewriteMode : public RunMode {
 public:
  bool ShowsProgress() const override { return false; }
  void Execute(ModeRun& run) final;
  void WriteResult(Screen& screen, const RunCounters& counters,
                   std::string_view output_path) const final;

  virtual void StartBlock() = 0;
  // Its tests of each line after the MsgArea line, before the scan's own
  // Tag and end tests.
  virtual void TestBlockLine(size_t row, const TestCopy& line) = 0;
  // The complete block: writes whatever of it goes out, and counts.
  virtual void EndBlock(AreaBlock& block, EchoedOutput& out, ModeRun& run) = 0;
  // The warning group it writes after a block, if any: the scan looks past
  // the end line for one already there.
  virtual LineGroup WarningAfterBlock() const { return {}; }
};

// Copies the area control file from its start to the output file. Returns
// at the end of the file, or when the run is aborted (ESC is polled once per
// line outside blocks and once per block, never inside one).
void RunRewriteScan(ModeRun& run, RewriteMode& mode);

// Where keyword K (upper case) stands when the line carries it: K occurs in
// the test copy and only blanks and tabs stand before its first occurrence.
// npos if not. A keyword holds no blank, so when only blanks stand before
// its first occurrence, that occurrence begins at the first character that
// is not blank: looking there, case-blind, is enough.
// Whether `keyword` (upper case) stands at `at` in the line, in any case.
inline bool KeywordStandsAt(std::string_view line, size_t at, std::string_view keyword) {
  if (at > line.size() || line.size() - at < keyword.size()) return false;
  for (size_t i = 0; i < keyword.size(); ++i)
    if (UpperAscii(line[at + i]) != keyword[i]) return false;
  return true;
}
inline size_t CarriesKeyword(const TestCopy& line, std::string_view keyword) {
  return KeywordStandsAt(line.Line(), line.First(), keyword) ? line.First()
                                                             : std::string_view::npos;
}
// The same on a row as it was read.
size_t RowCarriesKeyword(std::string_view row, std::string_view keyword);
bool OpensBlock(const TestCopy& line);
bool EndsBlock(const TestCopy& line);
// Lines whose first character is a control character, or one of "!" to "@"
// (comments, digits), are copied without a closer look.
bool IsCopiedWithoutALook(std::string_view line);
// Appends the characters of `text` that are neither blank nor tab, keeping
// `to` within the 255-character limit of a line.
void AppendNonBlanks(std::string& to, std::string_view text);

// Whether `built`, a row this program makes for the block, is what row
// `row` already says: the same text, or, where the reading cut the row's
// line, the same first characters (its rest was never read, so the row
// built is taken for it).
bool RowReadsAs(const AreaBlock& block, size_t row, std::string_view built);

// Whether `group` (written inside a block, in front of its end row) is
// there already: right in front of the end row; in a block without an end
// line, anywhere after its opening row, since rows that other modes add to
// such a block (a Desc row after its Tag line) may come to stand after it.
bool GroupStandsInPlace(const AreaBlock& block, LineGroup group);
// Makes room for a row at `at`; the rows from there on move down by one
// (the end row too). Returns the new row, for the caller to fill.
std::string& InsertRow(AreaBlock& block, size_t at);

}  // namespace tarnvel
