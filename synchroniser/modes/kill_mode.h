// SPDX-License-Identifier: GPL-2.0-or-later
// Kill mode (-Kill): the area control file copied without the areas of
// echo areas that SQUISH.CFG no longer carries. Netmail and local areas are
// never removed.
#pragma once

#include <string_view>

#include "synchroniser/modes/rewrite_mode.h"

namespace tarnvel {

class KillMode final : public RewriteMode {
 public:
  std::string_view Switch() const override { return "-KILL"; }
  std::string_view UsageLine() const override {
    return "-Kill          : Remove areas from MSGAREA.CTL";
  }
  ModeInputs Inputs() const override { return TosserModeInputs(); }
  AreaFacts Asks() const override { return kPathFact | kNetOrLocalFact; }
  void EditArea(ControlArea& area, ModeRun& run) override;
};

}  // namespace tarnvel
