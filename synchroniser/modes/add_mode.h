// SPDX-License-Identifier: GPL-2.0-or-later
// Add mode: a new area for every Squish area the area control file lacks.
#pragma once

#include <string_view>

#include "synchroniser/modes/run_mode.h"

class Screen;

namespace tarnvel {

// The default mode: walks the tosser's areas in order and has the control
// file's format write an area for each that the control file lacks. The
// output holds only the new areas.
class AddMode final : public RunMode {
 public:
  std::string_view Switch() const override { return ""; }
  std::string_view UsageLine() const override { return ""; }
  ModeInputs Inputs() const override;
  bool ShowsProgress() const override { return true; }
  void Execute(ModeRun& run) override { ScanSquishAreas(run); }
  void WriteResult(Screen& screen, const RunCounters& counters,
                   std::string_view output_path) const override;

  // The add-mode walk, to the last area or to ESC.
  static void ScanSquishAreas(ModeRun& run);
};

}  // namespace tarnvel
