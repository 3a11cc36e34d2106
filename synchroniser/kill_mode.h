// SPDX-License-Identifier: GPL-2.0-or-later
// Kill mode (-Kill): the area control file copied without the blocks of
// echo areas that SQUISH.CFG no longer carries. Netmail and local areas are
// never removed.
#pragma once

#include <string_view>

#include "synchroniser/align_mode.h"
#include "synchroniser/rewrite_scan.h"

namespace tarnvel {

class KillMode final : public RewriteMode {
 public:
  std::string_view Switch() const override { return "-KILL"; }
  std::string_view UsageLine() const override {
    return "-Kill          : Remove areas from MSGAREA.CTL";
  }
  ModeInputs Inputs() const override { return TosserModeInputs(); }
  void StartBlock() override;
  void TestBlockLine(size_t row, const TestCopy& line) override;
  void EndBlock(AreaBlock& block, EchoedOutput& out, ModeRun& run) override;

 private:
  PathLines path_lines_;
  // A netmail or local area, kept without a lookup.
  bool protected_ = false;
};

// Whether a block line (its test copy) marks the block as a netmail or
// local area, which is kept without a lookup.
bool ProtectsBlock(std::string_view test_copy);

}  // namespace tarnvel
