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

// Gathers the block that `line` opens, up to its end line or the end of the
// file.
void CollectBlock(Run& run, const RewriteMode& mode, AreaBlock& block, const std::string& line,
                  std::string& test_copy) {
  NewRow(run, block) = line;
  bool ended = false;
  // The line after the opening line is read even at the end of the file:
  // a file whose last line opens a block gives it an empty second row.
  do {
    std::string& row = NewRow(run, block);
    run.control_file.ReadLine(row, kMaxLineLength);
    TestCopy copy = MakeTestCopy(row, test_copy);
    size_t index = block.RowCount - 1;
    mode.TestBlockLine(block, index, copy);
    NoteTagLine(block, index, copy);
    ended = EndsBlock(copy);
  } while (!ended && !run.control_file.AtEnd());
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

void WriteAddedLines(Run& run, std::initializer_list<std::string_view> lines) {
  for (std::string_view line : lines) run.output_file.WriteLine(line);
  for (std::string_view line : lines) run.platform.screen.WriteLine(line);
}

std::string& InsertRow(Run& run, AreaBlock& block, size_t at) {
  NewRow(run, block);
  auto begin = run.BlockLines.begin();
  std::rotate(begin + static_cast<std::ptrdiff_t>(at),
              begin + static_cast<std::ptrdiff_t>(block.RowCount - 1),
              begin + static_cast<std::ptrdiff_t>(block.RowCount));
  return run.BlockLines[at];
}

void RunRewriteScan(Run& run, const RewriteMode& mode) {
  run.platform.screen.SetWindow(kEchoWindowTop, run.state.ScreenRows);
  run.control_file.Rewind();
  std::string line;
  std::string test_copy;
  AreaBlock block;
  while (!run.control_file.AtEnd() && !run.state.Aborted) {
    if (PollForEscape(run)) return;
    block = AreaBlock();
    run.control_file.ReadLine(line, kMaxLineLength);
    if (TakesShortcut(line)) {
      Emit(run, line);
      continue;
    }
    if (!OpensBlock(MakeTestCopy(line, test_copy))) {
      Emit(run, line);
      continue;
    }
    CollectBlock(run, mode, block, line, test_copy);
    // The block goes to the screen whole, with whatever the mode adds.
    ScreenGroup whole_block(run.platform.screen);
    mode.EndBlock(run, block);
  }
}
