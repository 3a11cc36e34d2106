#include "synchroniser/align_mode.h"

#include "common/text.h"
#include "synchroniser/area_scanner.h"
#include "synchroniser/modes.h"
#include "synchroniser/rewrite_scan.h"
#include "synchroniser/run_state.h"

namespace {

constexpr std::string_view kPathKeyword = "PATH";

constexpr std::string_view kMissingTag1 =
    ";WARNING: The above area does NOT have a 'TAG <areatag>' line, or the line is";
constexpr std::string_view kMissingTag2 =
    ";incorrect. Tarnvel cannot correctly process this area as a result!";
constexpr std::string_view kMissingTag3 = ";Please fix this!";

void TestAlignBlockLine(AreaBlock& block, size_t row, const TestCopy& line) {
  NotePathLine(block, row, line);
}

void EndAlignBlock(Run& run, AreaBlock& block) {
  bool found = FindSquishArea(run, block.Tag);
  std::string new_path = found ? run.area.Path : std::string();
  if (!block.OldPath.empty()) {
    // Paths that differ only in case or blanks are the same path.
    if (!new_path.empty() && UpperAscii(new_path) != block.OldPath) {
      std::string& row = run.BlockLines[block.PathRow];
      row = ReplacePathValue(row, new_path);
      ++run.state.AreasChanged;
    }
    EmitRows(run, block, 0, block.RowCount);
  } else {
    EmitWithPathGroup(run, block, new_path);
  }
  if (!found) {
    WriteAddedLines(run, {"", kMissingTag1, kMissingTag2, kMissingTag3, ""});
    ++run.state.WarningsGiven;
  }
}

constexpr RewriteMode kAlignMode{TestAlignBlockLine, EndAlignBlock};

}  // namespace

void NotePathLine(AreaBlock& block, size_t row, const TestCopy& line) {
  size_t path = CarriesKeyword(line, kPathKeyword);
  if (path == std::string_view::npos) return;
  block.PathRow = row;
  AppendNonBlanks(block.OldPath, line.text.substr(path + kPathKeyword.size()));
}

std::string ReplacePathValue(std::string_view row, std::string_view new_path) {
  size_t keyword_end = CarriesKeyword(UpperAscii(row), kPathKeyword) + kPathKeyword.size();
  size_t start = keyword_end;
  while (start < row.size() && IsSpaceOrTab(row[start])) ++start;
  size_t end = start;
  while (end < row.size() && !IsSpaceOrTab(row[end])) ++end;
  std::string replaced(row.substr(0, start));
  // A Path row of the bare keyword (its value stood on an earlier Path line)
  // still keeps the path apart from the keyword.
  if (end == start && start == keyword_end) replaced += ' ';
  replaced += new_path;
  replaced += row.substr(end);
  return CutToBuiltRowLength(std::move(replaced));
}

void EmitWithPathGroup(Run& run, const AreaBlock& block, const std::string& new_path) {
  EmitRows(run, block, 0, block.RowCount - 1);
  if (!new_path.empty()) {
    WriteAddedLines(run, {"", "Path     " + new_path, "",
                          ";WARNING: This area did not have a PATH in the original file. Tarnvel has",
                          ";added the path from SQUISH. Please check!", ""});
  } else {
    WriteAddedLines(
        run, {"", ";WARNING: This area does NOT have a path statement and Tarnvel could not get",
              ";the path from SQUISH.CFG!!!", ""});
  }
  EmitRows(run, block, block.RowCount - 1, block.RowCount);
  ++run.state.AreasChanged;
  ++run.state.WarningsGiven;
}

void AlignPaths(Run& run) { RunRewriteScan(run, kAlignMode); }
