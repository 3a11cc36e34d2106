// SPDX-License-Identifier: GPL-2.0-or-later
#include "synchroniser/align_mode.h"

#include "common/text.h"
#include "synchroniser/lookups.h"
#include "synchroniser/warning_groups.h"

namespace tarnvel {
namespace {
constexpr std::string_view kPathKeyword = "PATH";
}  // namespace

void PathLines::Clear() {
  OldPath.clear();
  PathRow = kNoRow;
}

void PathLines::Note(size_t row, const TestCopy& line) {
  size_t path = CarriesKeyword(line, kPathKeyword);
  if (path == std::string_view::npos) return;
  PathRow = row;
  AppendNonBlanks(OldPath, line.Text().substr(path + kPathKeyword.size()));
}

ModeInputs TosserModeInputs() {
  ModeInputs inputs;
  inputs.ReadsTosserConfig = true;
  return inputs;
}

ModeInputs AlignMode::Inputs() const { return TosserModeInputs(); }

void AlignMode::EndBlock(AreaBlock& block, EchoedOutput& out, ModeRun& run) {
  std::optional<TosserArea> area = run.Lookups.Tosser->Find(block.Tag);
  std::string_view new_path = area ? area->Path : std::string_view();
  if (!path_lines_.OldPath.empty()) {
    // Paths that differ only in case or blanks are the same path.
    if (!new_path.empty() && UpperAscii(new_path) != path_lines_.OldPath) {
      // The old path takes in all the block's Path lines and what follows
      // a value: the row may come out as it was.
      size_t row = path_lines_.PathRow;
      std::string replaced = ReplacePathValue(block.BlockLines[row], new_path);
      if (!RowReadsAs(block, row, replaced)) ++run.Counters.AreasChanged;
      block.BlockLines[row] = std::move(replaced);
    }
    out.EmitBlock(block);
  } else {
    EmitWithPathGroup(block, new_path, out, run.Counters);
  }
  if (!area && !block.WarningFollows) {
    out.WriteAddedLines(kAlignMissingTag);
    ++run.Counters.WarningsGiven;
  }
}

std::string ReplacePathValue(std::string_view row, std::string_view new_path) {
  size_t keyword_end = RowCarriesKeyword(row, kPathKeyword) + kPathKeyword.size();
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
  return replaced;
}

void EmitWithPathGroup(const AreaBlock& block, std::string_view new_path, EchoedOutput& out,
                       RunCounters& counters) {
  std::string path_line = AddedPathLine(new_path);
  std::array<std::string_view, 6> added_path = AddedPathGroup(path_line);
  LineGroup group = new_path.empty() ? kNoPathGroup : LineGroup(added_path);
  // An earlier run's group stays where it is, and is not counted again.
  bool written = !GroupStandsInPlace(block, group);
  out.EmitRows(block, 0, block.EndRow);
  if (written) out.WriteAddedLines(group);
  out.EmitRows(block, block.EndRow, block.RowCount);
  if (!written) return;
  ++counters.AreasChanged;
  ++counters.WarningsGiven;
}

}  // namespace tarnvel
