// SPDX-License-Identifier: GPL-2.0-or-later
#include "synchroniser/rewrite_scan.h"

#include <algorithm>

#include "common/text.h"
#include "platform/screen.h"
#include "platform/text_file.h"
#include "synchroniser/escape_watch.h"
#include "synchroniser/existing_area.h"
#include "synchroniser/run_limits.h"
#include "synchroniser/summary.h"

namespace tarnvel {
namespace {

constexpr std::string_view kBlockKeyword = "MSGAREA";

// The control file's lines, with those the scan has looked at ahead of
// its reading held until it comes to them. The held strings are kept for
// reuse, like the rows of a block.
class ControlLines {
 public:
  explicit ControlLines(TextReader& file) : file_(file) {}

  bool AtEnd() { return next_ == held_count_ && file_.AtEnd(); }

  // The next line, cut to a line's length; true when that cut it. (Lines
  // are read a character longer than they are kept, to see that.)
  bool Read(std::string& line) {
    if (next_ == held_count_) {
      file_.ReadLine(line, kMaxLineLength + 1);
    } else {
      line.swap(held_[next_++]);
      if (next_ == held_count_) next_ = held_count_ = 0;
    }
    if (line.size() <= kMaxLineLength) return false;
    line.resize(kMaxLineLength);
    return true;
  }

  // The lines from the `skip`th one not yet read on, at most `count` of
  // them: fewer only at the end of the file. A line that Read will cut is
  // a character longer here.
  std::span<const std::string> Ahead(size_t skip, size_t count) {
    while (held_count_ - next_ < skip + count && !file_.AtEnd()) {
      if (held_count_ == held_.size()) held_.emplace_back();
      file_.ReadLine(held_[held_count_++], kMaxLineLength + 1);
    }
    size_t first = std::min(next_ + skip, held_count_);
    return std::span<const std::string>(held_).subspan(first,
                                                       std::min(count, held_count_ - first));
  }

 private:
  TextReader& file_;
  std::vector<std::string> held_;
  size_t held_count_ = 0;
  size_t next_ = 0;
};

// The next free row, reusing the string an earlier block left there.
std::string& NewRow(AreaBlock& block) {
  if (block.RowCount == block.BlockLines.size()) block.BlockLines.emplace_back();
  return block.BlockLines[block.RowCount++];
}

void ClearBlock(AreaBlock& block) {
  block.RowCount = 0;
  block.EndRow = 0;
  block.HasEndLine = false;
  block.WarningFollows = false;
  block.CutRows.clear();
  block.Tag.clear();
  block.TagRow = kNoRow;
}

void NoteTagLine(AreaBlock& block, size_t row, const TestCopy& line) {
  size_t tag = CarriesKeyword(line, "TAG");
  if (tag == std::string_view::npos) return;
  if (block.TagRow == kNoRow) block.TagRow = row;
  AppendNonBlanks(block.Tag, TagText(line.Text().substr(tag + 3)));
}

// Walks the run of this program's warning groups right after a block's
// end line, as far as the mode's own group. The lines looked at stay held
// for the scan to copy in their turn.
bool WarningFollowsEndLine(ControlLines& lines, LineGroup warning) {
  size_t skip = 0;
  for (;;) {
    // Every group begins with an empty line: most blocks are followed by
    // anything else, or by an empty line and the next block.
    std::span<const std::string> start = lines.Ahead(skip, 2);
    if (start.size() < 2 || !start[0].empty() || start[1].empty() || start[1][0] != ';')
      return false;
    LineGroup group = GroupAfterBlockAtStart(lines.Ahead(skip, kLongestGroupAfterBlock));
    if (group.empty()) return false;
    if (group.data() == warning.data()) return true;
    skip += group.size();
  }
}

// A block that runs to the end of the file holds, as its last rows, the
// groups that earlier runs wrote after it: its end row is the one in front
// of them. A SqaFix comment row goes with the Desc row above it, so that
// the lines added in front of the end row do not part them. The mode's own
// group counts wherever it stands among the rows: lines put after the file's
// end later (the sysop's own, or a Desc row) joined the block after it.
void FindEndRowBeforeClosingGroups(const RewriteMode& mode, AreaBlock& block) {
  std::span<const std::string> rows = block.Rows();
  // The opening row, and the row after it that every block has, come
  // before any group: a run never writes one inside a block of one line.
  size_t end = block.RowCount;
  for (;;) {
    LineGroup group = GroupAfterBlockAtEnd(rows.subspan(2, end - 2));
    if (group.empty()) break;
    end -= group.size();
  }
  block.EndRow = end - 1;
  if (block.EndRow >= 2 && IsSqaFixCommentRow(rows[block.EndRow]) &&
      RowCarriesKeyword(rows[block.EndRow - 1], "DESC") != std::string_view::npos)
    --block.EndRow;
  LineGroup warning = mode.WarningAfterBlock();
  block.WarningFollows = !warning.empty() && GroupStandsAmong(rows.subspan(2), warning);
}

// Gathers the block that `line` opens, up to its end line or the end of the
// file.
void CollectBlock(RewriteMode& mode, ControlLines& lines, AreaBlock& block,
                  const std::string& line, std::string& test_copy) {
  NewRow(block) = line;
  bool ended = false;
  // The line after the opening line is read even at the end of the file:
  // a file whose last line opens a block gives it an empty second row.
  do {
    std::string& row = NewRow(block);
    size_t index = block.RowCount - 1;
    if (lines.Read(row)) block.CutRows.push_back(index);
    TestCopy copy = MakeTestCopy(row, test_copy);
    mode.TestBlockLine(index, copy);
    NoteTagLine(block, index, copy);
    ended = EndsBlock(copy);
  } while (!ended && !lines.AtEnd());
  if (!ended) {
    FindEndRowBeforeClosingGroups(mode, block);
    return;
  }
  block.EndRow = block.RowCount - 1;
  block.HasEndLine = true;
  LineGroup warning = mode.WarningAfterBlock();
  if (!warning.empty()) block.WarningFollows = WarningFollowsEndLine(lines, warning);
}

}  // namespace

size_t RowCarriesKeyword(std::string_view row, std::string_view keyword) {
  std::string storage;
  return CarriesKeyword(MakeTestCopy(row, storage), keyword);
}

bool OpensBlock(const TestCopy& line) {
  return CarriesKeyword(line, kBlockKeyword) != std::string_view::npos;
}

bool EndsBlock(const TestCopy& line) {
  // Without its blanks, the text before the first MSGAREA must read END:
  // so E, N and D among blanks, then MSGAREA whole (no MSGAREA fits among
  // three letters, so this one is the first). Most lines stop at the E.
  std::string_view text = line.Line();
  size_t at = line.First();
  for (char letter : {'E', 'N', 'D'}) {
    at = SkipSpacesAndTabs(text, at);
    if (at == text.size() || UpperAscii(text[at]) != letter) return false;
    ++at;
  }
  return KeywordStandsAt(text, SkipSpacesAndTabs(text, at), kBlockKeyword);
}

bool IsCopiedWithoutALook(std::string_view line) {
  if (line.empty()) return false;
  unsigned char c = static_cast<unsigned char>(line[0]);
  return (c >= 1 && c <= 8) || (c >= 10 && c <= 30) || (c >= 33 && c <= 64);
}

void AppendNonBlanks(std::string& to, std::string_view text) {
  // A word at a time: every Tag and Path line, and every end line, comes
  // here.
  size_t position = 0;
  for (std::string_view word; !(word = NextWord(text, position)).empty();) {
    if (to.size() >= kMaxLineLength) return;
    to.append(word.substr(0, kMaxLineLength - to.size()));
  }
}

EchoedOutput::EchoedOutput(TextWriter& file, Screen& screen) : file_(file), screen_(screen) {
  if (!screen.Shown())
    kept_.resize(2 * static_cast<size_t>(screen.WindowBottom() - screen.WindowTop() + 1));
}

EchoedOutput::~EchoedOutput() {
  if (kept_.empty()) return;
  size_t ring = kept_.size();
  // Every line takes a row at least: when more lines came than the ring
  // holds, the window had scrolled its earlier rows away, and these fill
  // it from a clear one as they did.
  if (echoed_ > ring) screen_.Clear();
  for (size_t i = echoed_ > ring ? echoed_ - ring : 0; i < echoed_; ++i)
    screen_.WriteLine(kept_[i % ring]);
}

void EchoedOutput::Echo(std::string_view line) {
  if (kept_.empty())
    screen_.WriteLine(line);
  else
    kept_[echoed_++ % kept_.size()].assign(line);
}

void EchoedOutput::Emit(std::string_view line) {
  file_.WriteLine(line);
  Echo(line);
}

void EchoedOutput::EmitRows(const AreaBlock& block, size_t first, size_t end) {
  for (size_t row = first; row < end && row < block.RowCount; ++row) Emit(block.BlockLines[row]);
}

void EchoedOutput::WriteAddedLines(LineGroup lines) {
  for (std::string_view line : lines) file_.WriteLine(line);
  for (std::string_view line : lines) Echo(line);
}

bool AreaBlock::WasCut(size_t row) const {
  return std::find(CutRows.begin(), CutRows.end(), row) != CutRows.end();
}

bool RowReadsAs(const AreaBlock& block, size_t row, std::string_view built) {
  std::string_view now = block.BlockLines[row];
  if (now == built) return true;
  return block.WasCut(row) && built.size() > now.size() && built.substr(0, now.size()) == now;
}

bool GroupStandsInPlace(const AreaBlock& block, LineGroup group) {
  // Row 0 opens the block: it is never part of a group.
  std::span<const std::string> rows = block.Rows();
  if (!block.HasEndLine) return GroupStandsAmong(rows.subspan(1), group);
  if (block.EndRow < group.size() + 1) return false;
  return LinesAre(rows.subspan(block.EndRow - group.size(), group.size()), group);
}

std::string& InsertRow(AreaBlock& block, size_t at) {
  NewRow(block);
  if (at <= block.EndRow) ++block.EndRow;
  for (size_t& cut : block.CutRows)
    if (cut >= at) ++cut;
  auto begin = block.BlockLines.begin();
  std::rotate(begin + static_cast<std::ptrdiff_t>(at),
              begin + static_cast<std::ptrdiff_t>(block.RowCount - 1),
              begin + static_cast<std::ptrdiff_t>(block.RowCount));
  return block.BlockLines[at];
}

void RunRewriteScan(ModeRun& run, RewriteMode& mode) {
  run.Console.SetWindow(kEchoWindowTop, run.Console.Rows());
  run.ControlFile.Rewind();
  ControlLines lines(run.ControlFile);
  EchoedOutput out(run.OutputFile, run.Console);
  std::string line;
  std::string test_copy;
  AreaBlock block;
  while (!lines.AtEnd() && !run.Escape.Aborted()) {
    if (run.Escape.Poll()) return;
    lines.Read(line);
    if (IsCopiedWithoutALook(line) || !OpensBlock(MakeTestCopy(line, test_copy))) {
      out.Emit(line);
      continue;
    }
    ClearBlock(block);
    mode.StartBlock();
    CollectBlock(mode, lines, block, line, test_copy);
    // The block goes to the screen whole, with whatever the mode adds.
    ScreenGroup whole_block(run.Console);
    mode.EndBlock(block, out, run);
  }
}

void RewriteMode::Execute(ModeRun& run) { RunRewriteScan(run, *this); }

void RewriteMode::WriteResult(Screen& screen, const RunCounters& counters,
                              std::string_view output_path) const {
  if (counters.AreasChanged == 0) {
    screen.WriteLine("No areas changed, or no areas found.");
    return;
  }
  screen.WriteLine("Tarnvel altered " + Counted(counters.AreasChanged, "area") + " in " +
                   std::string(output_path));
  if (counters.WarningsGiven > 0)
    screen.WriteLine("and gave " + Counted(counters.WarningsGiven, "warning") +
                     ". Please see documentation!!!");
}

}  // namespace tarnvel
