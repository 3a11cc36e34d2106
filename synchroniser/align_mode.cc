#include "synchroniser/align_mode.h"

#include "common/text.h"
#include "synchroniser/area_scanner.h"
#include "synchroniser/modes.h"
#include "synchroniser/rewrite_scan.h"
#include "synchroniser/run_state.h"
#include "synchroniser/warning_groups.h"

namespace {

constexpr std::string_view kPathKeyword = "PATH";

void TestAlignBlockLine(AreaBlock& block, size_t row, const TestCopy& line) {
  NotePathLine(block, row, line);
}

void EndAlignBlock(Run& run, AreaBlock& block) {
  bool found = FindSquishArea(run, block.Tag);
  std::string new_path = found ? run.area.Path : std::string();
  if (!block.OldPath.empty()) {
    // Paths that differ only in case or blanks are the same path.
    if (!new_path.empty() && UpperAscii(new_path) != block.OldPath) {
      // The old path takes in all the block's Path lines and what follows
      // a value: the row may come out as it was.
      std::string& row = run.BlockLines[block.PathRow];
      std::string replaced = ReplacePathValue(row, new_path);
      if (replaced != row) {
        row = std::move(replaced);
        ++run.state.AreasChanged;
      }
    }
    EmitRows(run, block, 0, block.RowCount);
  } else {
    EmitWithPathGroup(run, block, new_path);
  }
  if (!found && !block.WarningFollows) {
    WriteAddedLines(run, kAlignMissingTag);
    ++run.state.WarningsGiven;
  }
}

constexpr RewriteMode kAlignMode{TestAlignBlockLine, EndAlignBlock, kAlignMissingTag};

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
  std::string path_line = AddedPathLine(new_path);
  std::array<std::string_view, 6> added_path = AddedPathGroup(path_line);
  LineGroup group = new_path.empty() ? kNoPathGroup : LineGroup(added_path);
  // An earlier run's group stays where it is, and is not counted again.
  bool written = !GroupStandsBeforeEnd(run, block, group);
  EmitRows(run, block, 0, block.EndRow);
  if (written) WriteAddedLines(run, group);
  EmitRows(run, block, block.EndRow, block.RowCount);
  if (!written) return;
  ++run.state.AreasChanged;
  ++run.state.WarningsGiven;
}

void AlignPaths(Run& run) { RunRewriteScan(run, kAlignMode); }
