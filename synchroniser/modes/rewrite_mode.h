// SPDX-License-Identifier: GPL-2.0-or-later
// The modes that rewrite the control file (Update-Description, Path-Align,
// Kill) and their shared walk: the file is copied to the output item by
// item, and each area is handed to the mode, which looks it up and says
// what is to change in it. Every line written is echoed in the echo
// window, rows 11 to the last.
#pragma once

#include <string_view>

#include "synchroniser/model/control_file.h"
#include "synchroniser/modes/run_mode.h"

namespace tarnvel {

class RewriteMode : public RunMode {
 public:
  bool ShowsProgress() const override { return false; }
  // Copies the control file from its start to the output file. Returns at
  // the end of the file, or when the run is aborted (ESC is polled once per
  // item: a line outside the areas, or an area).
  void Execute(ModeRun& run) final;
  void WriteResult(Screen& screen, const RunCounters& counters,
                   std::string_view output_path) const final;

  // What the mode asks of every area, besides its tag.
  virtual AreaFacts Asks() const = 0;
  // What the mode makes of one area: it asks of the area what it needs,
  // edits it, and counts what the edits did.
  virtual void EditArea(ControlArea& area, ModeRun& run) = 0;
};

// The inputs of the modes that look areas up among SQUISH.CFG's.
inline ModeInputs TosserModeInputs() {
  ModeInputs inputs;
  inputs.ReadsTosserConfig = true;
  return inputs;
}

}  // namespace tarnvel
