// SPDX-License-Identifier: GPL-2.0-or-later
// Update-Description mode (-Desc): the area control file copied with the
// Desc line of every echo area carrying the description the echo lists or
// SQAFIX.CFG give its tag.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "synchroniser/rewrite_scan.h"

namespace tarnvel {

class DescMode final : public RewriteMode {
 public:
  std::string_view Switch() const override { return "-DESC"; }
  std::string_view UsageLine() const override {
    return "-Desc          : Enable Update-Description mode";
  }
  ModeInputs Inputs() const override;
  void StartBlock() override;
  void TestBlockLine(size_t row, const TestCopy& line) override;
  void EndBlock(AreaBlock& block, EchoedOutput& out, ModeRun& run) override;
  LineGroup WarningAfterBlock() const override { return kDescMissingTag; }

 private:
  // The descriptions found for the block's tag: the echo lists', SQAFIX.CFG's.
  struct Found {
    std::optional<std::string_view> Listed, Quoted;
  };
  Found LookUp(const AreaBlock& block, ModeRun& run) const;
  void AddDescRow(AreaBlock& block);
  // True when a row changed.
  bool Rewrite(AreaBlock& block, const Found& found);
  // Makes the Desc row its first `kept` characters, the blank if `blank`,
  // and the text, whatever their length. True when the row changed.
  bool PutDescValue(AreaBlock& block, size_t kept, bool blank, std::string_view text);

  // The block's (last) Desc line, and how many of its characters stand in
  // front of its value.
  size_t desc_row_ = kNoRow;
  size_t cut_column_ = 0;
  // A netmail or local area, which is in no echo list.
  bool not_looked_up_ = false;
  // Where a new Desc row is built, kept from block to block.
  std::string built_;
};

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

}  // namespace tarnvel
