// SPDX-License-Identifier: GPL-2.0-or-later
// Path-Align mode (-Align): the area control file copied with every Path
// line carrying the path that SQUISH.CFG gives the area. Kill mode shares
// its Path-line test and the path group for blocks without a Path line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "synchroniser/rewrite_scan.h"

namespace tarnvel {

// What a block's Path lines say: their values, and which row is the Path
// row.
struct PathLines {
  std::string OldPath;  // the values of the Path lines, upper case, no blanks
  size_t PathRow = kNoRow;

  void Clear();
  // A line that carries PATH becomes the Path row, and its value joins the
  // old path.
  void Note(size_t row, const TestCopy& line);
};

class AlignMode final : public RewriteMode {
 public:
  std::string_view Switch() const override { return "-ALIGN"; }
  std::string_view UsageLine() const override {
    return "-Align         : Enable Path-Align mode";
  }
  ModeInputs Inputs() const override;
  void StartBlock() override { path_lines_.Clear(); }
  void TestBlockLine(size_t row, const TestCopy& line) override { path_lines_.Note(row, line); }
  void EndBlock(AreaBlock& block, EchoedOutput& out, ModeRun& run) override;
  LineGroup WarningAfterBlock() const override { return kAlignMissingTag; }

 private:
  PathLines path_lines_;
};

// The inputs of the modes that look blocks up among SQUISH.CFG's areas.
ModeInputs TosserModeInputs();

// Puts `new_path` in place of the value of a Path row (its first token after
// the keyword), keeping what stands before and after it, whatever the
// length of the row.
std::string ReplacePathValue(std::string_view row, std::string_view new_path);

// For a block without a Path value: emits its rows up to the end row,
// writes the path group (an added Path line, or a warning that there is no
// path), emits the rest, and counts an altered area and a warning; unless
// the group already stands in place (GroupStandsInPlace).
void EmitWithPathGroup(const AreaBlock& block, std::string_view new_path, EchoedOutput& out,
                       RunCounters& counters);

}  // namespace tarnvel
