// SPDX-License-Identifier: GPL-2.0-or-later
#include "synchroniser/modes/align_mode.h"

#include "synchroniser/model/control_file.h"
#include "synchroniser/model/lookups.h"

namespace tarnvel {

// Gives a control-file area the path of the tosser area with the same tag, or a warning where path
// or tag is missing, and counts changes that reach the file.
void AlignMode::EditArea(ControlArea& area, ModeRun& run) {
  std::optional<TosserArea> found = run.Lookups.Tosser->Find(area.Tag());
  std::string_view path = found ? found->Path : std::string_view();
  if (area.Path().empty())
    CompleteMissingPath(area, path, run.Counters);
  else if (area.SetPath(path))
    ++run.Counters.AreasChanged;
  if (!found && area.AddWarning(AreaWarning::kNotInTosser)) ++run.Counters.WarningsGiven;
}

void CompleteMissingPath(ControlArea& area, std::string_view path, RunCounters& counters) {
  // False when the same rows are already in place, so a repeated run counts nothing.
  if (!area.AddMissingPath(path)) return;
  ++counters.AreasChanged;
  ++counters.WarningsGiven;
}

}  // namespace tarnvel
