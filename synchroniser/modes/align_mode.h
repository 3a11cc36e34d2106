// SPDX-License-Identifier: GPL-2.0-or-later
// Path-Align mode (-Align): the area control file copied with the path of
// every area set to the one SQUISH.CFG gives it.
#pragma once

#include <string_view>

#include "synchroniser/modes/rewrite_mode.h"

namespace tarnvel {

class AlignMode final : public RewriteMode {
 public:
  std::string_view Switch() const override { return "-ALIGN"; }
  std::string_view UsageLine() const override {
    return "-Align         : Enable Path-Align mode";
  }
  ModeInputs Inputs() const override { return TosserModeInputs(); }
  AreaFacts Asks() const override { return kPathFact; }
  void EditArea(ControlArea& area, ModeRun& run) override;
};

// For an area without a path, the tosser's (`path`, possibly empty) or a
// warning that there is none; counts an altered area and a warning when
// the file changes.
void CompleteMissingPath(ControlArea& area, std::string_view path, RunCounters& counters);

}  // namespace tarnvel
