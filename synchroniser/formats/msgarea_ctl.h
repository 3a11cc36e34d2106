// SPDX-License-Identifier: GPL-2.0-or-later
// MSGAREA.CTL, the BBS's message-area control file: its whole grammar as
// this program reads and writes it.
//
// - An area block runs from a line that opens it (MSGAREA after nothing
//   but blanks and tabs) to its end line (END and MSGAREA, blanks and tabs
//   among the letters of END), or to the end of the file. A second opening
//   line inside a block belongs to the block. Lines are read to 255
//   characters; a line of a block that was longer is written back as read
//   unless the run changes it.
// - Outside the blocks, a line whose first character is a control
//   character or one of "!" to "@" (comments, digits) is copied without a
//   closer look; every other line is copied as it is unless it opens a
//   block.
// - Inside a block, a line carries keyword K when nothing but blanks and
//   tabs stand before K, in any case; any text may follow directly. The
//   block's tag is every character of its Tag lines after the keyword
//   that is neither blank nor tab, up to a comment (";" or "%"), upper
//   case; its path, every such character of its Path lines (comments
//   included), upper case.
// - For add mode, a TAG line anywhere in the file names an area, blocks or
//   none (NextTagNamedBy).
// - Netmail and local areas are read two ways: any line of the block may
//   mark one (ProtectsBlock), which keeps it from removal; a Style line
//   with LOCAL or NET anywhere in it keeps it from the description lookup
//   (MsgAreaBlock::StyleNamesNetOrLocal).
// - The warnings are comment lines: an empty line, the text after ";", an
//   empty line; those after a block follow its end line, the path group
//   stands in front of it.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/text.h"
#include "platform/text_file.h"
#include "synchroniser/model/control_file.h"
#include "synchroniser/model/echoed_output.h"

namespace tarnvel {

inline constexpr size_t kNoRow = static_cast<size_t>(-1);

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

// Whether `keyword` (upper case) stands at `at` in the line, in any case.
inline bool KeywordStandsAt(std::string_view line, size_t at, std::string_view keyword) {
  if (at > line.size() || line.size() - at < keyword.size()) return false;
  for (size_t i = 0; i < keyword.size(); ++i)
    if (UpperAscii(line[at + i]) != keyword[i]) return false;
  return true;
}
// Where keyword K (upper case) stands when the line carries it: K occurs in
// the test copy and only blanks and tabs stand before its first occurrence.
// npos if not. A keyword holds no blank, so when only blanks stand before
// its first occurrence, that occurrence begins at the first character that
// is not blank: looking there, case-blind, is enough.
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

// Of a Tag line's text after the keyword, the part that names the tag: the
// BBS ends every line of its control file at the first ";" or "%", which
// start a comment anywhere on a line. The tag is the characters of this
// part that are neither blank nor tab, upper-cased.
std::string_view TagText(std::string_view after_keyword);

// Every tag a line of the control file names: "TAG" in any case after any
// blanks and tabs, then the tag, blanks and tabs inside it ignored, up to a
// comment (a line such as "Tag Tag X" names two). One at a time: the next
// tag from `position` on (which starts at 0) into `tag`; false when the
// line names no more.
bool NextTagNamedBy(std::string_view line, size_t& position, std::string& tag);

// Where the value of a Desc line begins, as a count of the characters in
// front of it: the first non-blank character from the second one after the
// keyword on; the last character when only blanks follow; the end of the
// line when the line stops before. `desc` is the keyword's position.
size_t DescCutColumn(std::string_view line, size_t desc);

// A Desc row (or SqaFix comment row) of the characters kept in front of the
// cut column and the description. The description goes in without its
// leading blanks, since the cut column skips them: the row read back gives
// the same row again. One blank parts it from a kept text that does not end
// in a blank, as in a Desc line of the keyword alone. Nothing is cut: the
// value starts where it starts, and is as long as it is.
std::string DescValueRow(std::string_view kept, std::string_view description);

// A SqaFix comment row, which Update-Description mode writes below a Desc
// row, or add mode (indented): ";SqaFix", any blanks between.
bool IsSqaFixCommentRow(std::string_view row);

// Puts `new_path` in place of the value of a Path row (its first token after
// the keyword), keeping what stands before and after it, whatever the
// length of the row.
std::string ReplacePathValue(std::string_view row, std::string_view new_path);

// Whether a block line (its test copy) marks the block as a netmail or
// local area, which is kept without a lookup.
bool ProtectsBlock(std::string_view test_copy);

// Add mode's MsgArea block: its name, its Style line's text (Squish or
// *.MSG by the area's storage, PASSTHROUGH for an area that keeps
// nothing), and its Origin line's (the address twice and "Your Origin
// Line"; without an address, two full stops in its place; a "-" or "P" in
// the address is left out).
std::string BlockName(std::string_view tag);
std::string StyleText(const TosserArea& area);
std::string OriginText(std::string_view address);

class MsgAreaLines;

// An area block as read, and the edits asked for it. Rows are counted from
// 0 (the MsgArea line).
class MsgAreaBlock final : public ControlArea {
 public:
  MsgAreaBlock();
  MsgAreaBlock(const MsgAreaBlock&) = delete;
  MsgAreaBlock& operator=(const MsgAreaBlock&) = delete;

  std::string_view Tag() const override { return tag_; }
  std::string_view Name() override;
  std::string_view Description() override;
  std::string_view Path() override;
  std::span<const std::string> StyleWords() override;
  bool IsNetOrLocal() override;
  bool StyleNamesNetOrLocal() override;
  AreaPlace Place() const override { return place_; }
  bool SetDescription(std::string_view description,
                      std::optional<std::string_view> sqafix) override;
  bool SetPath(std::string_view path) override;
  bool AddMissingPath(std::string_view path) override;
  bool AddWarning(AreaWarning warning) override;
  void Drop() override { dropped_ = true; }

  // The rows as edited.
  std::span<const std::string> Rows() const { return {rows_.data(), row_count_}; }
  // The row of the end line. For a block that runs to the end of the file,
  // its last row in front of the warning groups that earlier runs wrote
  // after it (they are the file's last lines, so they joined the block).
  size_t EndRow() const { return end_row_; }
  // False for a block that runs to the end of the file.
  bool HasEndLine() const { return has_end_line_; }
  // Whether this program's `warning` stands after the block already: among
  // the groups right after the end line, or anywhere among the rows of a
  // block that runs to the end of the file.
  bool WarningFollows(AreaWarning warning);
  // Makes room for a row at `at`; the rows from there on move down by one
  // (the end row too). Returns the new row, for the caller to fill.
  std::string& InsertRow(size_t at);

  // The block that `opening` (the line just read, number `line_number`)
  // opens, read up to its end line or the end of the file.
  // What was announced (`asked`) is worked out as the lines are read.
  void Read(MsgAreaLines& lines, const std::string& opening, size_t line_number,
            AreaFacts asked, std::string& test_copy);
  // What goes out of the block: its rows, the path group in front of the
  // end row, the warnings after it; nothing when dropped.
  void Write(EchoedOutput& out) const;

 private:
  std::string& NewRow();
  void NoteLine(size_t row, const TestCopy& line, AreaFacts asked);
  void FindEndRowBeforeClosingGroups();
  bool WasCut(size_t row) const;
  bool WasInserted(size_t row) const;
  // The row as it was read, whatever the edits put in its place.
  std::string_view RowAsRead(size_t row) const;
  // Where a row's new text is to be built; PutInPlace then swaps it in,
  // and the string keeps what the row held as read (or, for a row that
  // was replaced before, what the edit before put there).
  std::string& BuildReplacement(size_t row);
  void PutInPlace(size_t row, std::string& built) { rows_[row].swap(built); }
  std::string& NewRowAsRead();
  bool RowReadsAs(size_t row, std::string_view built) const;
  bool GroupStandsInPlace(LineGroup group) const;
  size_t CutColumn() const;
  void AddDescRow();
  bool PutSqaFixCommentRow(std::string comment);
  bool PutDescValue(size_t kept, bool blank, std::string_view text);
  void EmitRows(EchoedOutput& out, size_t first, size_t end) const;

  MsgAreaLines* lines_ = nullptr;
  // The rows; the strings of earlier blocks are kept for reuse, so only the
  // first row_count_ are the block's.
  std::vector<std::string> rows_;
  size_t row_count_ = 0;
  size_t end_row_ = 0;
  bool has_end_line_ = false;
  AreaPlace place_;
  // The rows whose line was longer than a line is read to: they hold its
  // first characters only. Seldom any.
  std::vector<size_t> cut_rows_;
  // Rows the edits put in (a Desc row, a SqaFix comment row), and rows
  // they replaced, with what those held as read (the strings are kept for
  // reuse: only the first replaced_rows_.size() are this block's).
  std::vector<size_t> inserted_rows_;
  std::vector<size_t> replaced_rows_;
  std::vector<std::string> rows_as_read_;
  // Every non-blank character after the keyword of the Tag lines up to a
  // comment, upper case, at most 255 characters.
  std::string tag_;
  size_t tag_row_ = kNoRow;  // the first Tag line
  std::vector<size_t> path_rows_;
  std::vector<size_t> style_rows_;
  size_t desc_row_ = kNoRow;  // the last Desc line
  size_t cut_column_ = 0;     // of a Desc row the edits put in

  // Worked out as the lines are read when announced, else when first
  // asked.
  bool path_known_ = false;
  std::string old_path_;
  std::optional<bool> net_or_local_;
  std::optional<bool> style_names_net_or_local_;
  std::optional<std::string> name_;
  std::optional<std::vector<std::string>> style_words_;

  bool dropped_ = false;
  // The path group in front of the end row, and its Path line.
  LineGroup path_group_;
  std::string path_line_;
  std::array<std::string_view, 6> added_path_group_;
  std::vector<LineGroup> warnings_after_;
  std::string scratch_;
  std::string rebuilt_;
};

class MsgAreaCtl final : public ControlFile {
 public:
  // The file read through `file`; an empty reader for a run without one.
  explicit MsgAreaCtl(TextReader file);
  ~MsgAreaCtl() override;

  std::string_view LineEnd() override { return file_.FirstLineEnd(); }
  void Close() override { file_.Close(); }
  bool IsEmpty() override;
  bool ReadNamedTags(const std::function<bool(std::string_view tag)>& sink) override;
  void AddArea(const TosserArea& area, const std::function<NewAreaDescription()>& describe,
               TextWriter& out, Screen& screen) override;
  void StartRewrite(AreaFacts asked) override;
  bool AtEnd() override;
  MsgAreaBlock* ReadItem() override;
  void WriteItem(EchoedOutput& out) override;

 private:
  TextReader file_;
  std::unique_ptr<MsgAreaLines> lines_;
  std::string line_;  // the item read last, when it is a line
  std::string test_copy_;
  std::string tag_;
  MsgAreaBlock block_;
  bool in_block_ = false;
  AreaFacts asked_ = 0;
};

}  // namespace tarnvel
