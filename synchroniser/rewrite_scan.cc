#include "synchroniser/rewrite_scan.h"

#include <algorithm>

#include "common/text.h"
#include "platform/platform.h"
#include "platform/screen.h"
#include "synchroniser/area_scanner.h"
#include "synchroniser/existing_area.h"
#include "synchroniser/run_state.h"

namespace {

constexpr std::string_view kBlockKeyword = "MSGAREA";


// The control file's lines, with those the scan has looked at ahead of
// its reading held until it comes to them. The held strings are kept for
// reuse, like the rows of BlockLines.
class ControlLines {
 public:
  explicit ControlLines(TextReader& file) : file_(file) {}

  bool AtEnd() { return next_ == held_count_ && file_.AtEnd(); }

  void Read(std::string& line) {
    if (next_ == held_count_) {
      file_.ReadLine(line, kMaxLineLength);
      return;
    }
    line.swap(held_[next_++]);
    if (next_ == held_count_) next_ = held_count_ = 0;
  }

  // The lines from the `skip`th one not yet read on, at most `count` of
  // them: fewer only at the end of the file.
  std::span<const std::string> Ahead(size_t skip, size_t count) {
    while (held_count_ - next_ < skip + count && !file_.AtEnd()) {
      if (held_count_ == held_.size()) held_.emplace_back();
      file_.ReadLine(held_[held_count_++], kMaxLineLength);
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

// The next free row. BlockLines keeps the strings of earlier blocks, so a
// run reuses them instead of allocating for every line.
std::string& NewRow(Run& run, AreaBlock& block) {
  if (block.RowCount == run.BlockLines.size()) run.BlockLines.emplace_back();
  return run.BlockLines[block.RowCount++];
}

void NoteTagLine(AreaBlock& block, size_t row, const TestCopy& line) {
  size_t tag = CarriesKeyword(line, "TAG");
  if (tag == std::string_view::npos) return;
  if (block.TagRow == kNoRow) block.TagRow = row;
  AppendNonBlanks(block.Tag, TagText(line.text.substr(tag + 3)));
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
// the lines added in front of the end row do not part them.
void FindEndRowBeforeClosingGroups(const Run& run, const RewriteMode& mode, AreaBlock& block,
                                   std::string& test_copy) {
  std::span<const std::string> rows(run.BlockLines.data(), block.RowCount);
  // The opening row, and the row after it that every block has, come
  // before any group: a run never writes one inside a block of one line.
  size_t end = block.RowCount;
  for (;;) {
    LineGroup group = GroupAfterBlockAtEnd(rows.subspan(2, end - 2));
    if (group.empty()) break;
    if (group.data() == mode.WarningAfterBlock.data()) block.WarningFollows = true;
    end -= group.size();
  }
  block.EndRow = end - 1;
  if (block.EndRow >= 2 && IsSqaFixCommentRow(rows[block.EndRow]) &&
      CarriesKeyword(MakeTestCopy(rows[block.EndRow - 1], test_copy), "DESC") !=
          std::string_view::npos)
    --block.EndRow;
}

// Gathers the block that `line` opens, up to its end line or the end of the
// file.
void CollectBlock(Run& run, const RewriteMode& mode, ControlLines& lines, AreaBlock& block,
                  const std::string& line, std::string& test_copy) {
  NewRow(run, block) = line;
  bool ended = false;
  // The line after the opening line is read even at the end of the file:
  // a file whose last line opens a block gives it an empty second row.
  do {
    std::string& row = NewRow(run, block);
    lines.Read(row);
    TestCopy copy = MakeTestCopy(row, test_copy);
    size_t index = block.RowCount - 1;
    mode.TestBlockLine(block, index, copy);
    NoteTagLine(block, index, copy);
    ended = EndsBlock(copy);
  } while (!ended && !lines.AtEnd());
  if (!ended) {
    FindEndRowBeforeClosingGroups(run, mode, block, test_copy);
    return;
  }
  block.EndRow = block.RowCount - 1;
  if (!mode.WarningAfterBlock.empty())
    block.WarningFollows = WarningFollowsEndLine(lines, mode.WarningAfterBlock);
}

}  // namespace

TestCopy MakeTestCopy(std::string_view line, std::string& storage) {
  storage.assign(line);
  UpperAsciiInPlace(storage);
  size_t first = 0;
  while (first < storage.size() && IsSpaceOrTab(storage[first])) ++first;
  return TestCopy{storage, first};
}

size_t CarriesKeyword(std::string_view test_copy, std::string_view keyword) {
  size_t first = 0;
  while (first < test_copy.size() && IsSpaceOrTab(test_copy[first])) ++first;
  return CarriesKeyword(TestCopy{test_copy, first}, keyword);
}

bool OpensBlock(const TestCopy& line) {
  return CarriesKeyword(line, kBlockKeyword) != std::string_view::npos;
}

bool EndsBlock(std::string_view test_copy) {
  std::string storage;
  return EndsBlock(MakeTestCopy(test_copy, storage));
}

bool EndsBlock(const TestCopy& line) {
  // Without its blanks, the text before MSGAREA must read END, so the
  // first character that is not blank is an E: most lines stop there.
  std::string_view test_copy = line.text;
  if (line.first == test_copy.size() || test_copy[line.first] != 'E') return false;
  size_t at = test_copy.find(kBlockKeyword);
  if (at == std::string_view::npos) return false;
  std::string before;
  AppendNonBlanks(before, test_copy.substr(0, at));
  return before == "END";
}

bool TakesShortcut(std::string_view line) {
  if (line.empty()) return false;
  unsigned char c = static_cast<unsigned char>(line[0]);
  return (c >= 1 && c <= 8) || (c >= 10 && c <= 30) || (c >= 33 && c <= 64);
}

void AppendNonBlanks(std::string& to, std::string_view text) {
  for (char c : text) {
    if (to.size() >= kMaxLineLength) return;
    if (!IsSpaceOrTab(c)) to += c;
  }
}

std::string CutToBuiltRowLength(std::string text) {
  if (text.size() > kBuiltRowLength) text.resize(kBuiltRowLength);
  return text;
}

void Emit(Run& run, std::string_view line) {
  run.output_file.WriteLine(line);
  run.platform.screen.WriteLine(line);
}

void EmitRows(Run& run, const AreaBlock& block, size_t first, size_t end) {
  for (size_t row = first; row < end && row < block.RowCount; ++row) Emit(run, run.BlockLines[row]);
}

void WriteAddedLines(Run& run, LineGroup lines) {
  for (std::string_view line : lines) run.output_file.WriteLine(line);
  for (std::string_view line : lines) run.platform.screen.WriteLine(line);
}

bool GroupStandsBeforeEnd(const Run& run, const AreaBlock& block, LineGroup group) {
  // Row 0 opens the block: it is never part of a group.
  if (block.EndRow < group.size() + 1) return false;
  return LinesAre(
      std::span<const std::string>(run.BlockLines).subspan(block.EndRow - group.size(), group.size()),
      group);
}

std::string& InsertRow(Run& run, AreaBlock& block, size_t at) {
  NewRow(run, block);
  if (at <= block.EndRow) ++block.EndRow;
  auto begin = run.BlockLines.begin();
  std::rotate(begin + static_cast<std::ptrdiff_t>(at),
              begin + static_cast<std::ptrdiff_t>(block.RowCount - 1),
              begin + static_cast<std::ptrdiff_t>(block.RowCount));
  return run.BlockLines[at];
}

void RunRewriteScan(Run& run, const RewriteMode& mode) {
  run.platform.screen.SetWindow(kEchoWindowTop, run.state.ScreenRows);
  run.control_file.Rewind();
  ControlLines lines(run.control_file);
  std::string line;
  std::string test_copy;
  AreaBlock block;
  while (!lines.AtEnd() && !run.state.Aborted) {
    if (PollForEscape(run)) return;
    block = AreaBlock();
    lines.Read(line);
    if (TakesShortcut(line)) {
      Emit(run, line);
      continue;
    }
    if (!OpensBlock(MakeTestCopy(line, test_copy))) {
      Emit(run, line);
      continue;
    }
    CollectBlock(run, mode, lines, block, line, test_copy);
    // The block goes to the screen whole, with whatever the mode adds.
    ScreenGroup whole_block(run.platform.screen);
    mode.EndBlock(run, block);
  }
}
