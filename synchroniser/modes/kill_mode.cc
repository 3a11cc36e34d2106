// SPDX-License-Identifier: GPL-2.0-or-later
#include "synchroniser/modes/kill_mode.h"

#include "synchroniser/model/control_file.h"
#include "synchroniser/model/lookups.h"
#include "synchroniser/modes/align_mode.h"

namespace tarnvel {

void KillMode::EditArea(ControlArea& area, ModeRun& run) {
  std::optional<TosserArea> found;
  // Without a tag nothing says that the tosser dropped the area (a local
  // area written without Local, a block still being set up): it stays, as
  // a netmail or local area does.
  if (!area.IsNetOrLocal() && !area.Tag().empty()) {
    found = run.Lookups.Tosser->Find(area.Tag());
    if (!found) {
      area.Drop();
      ++run.Counters.AreasChanged;
      return;
    }
  }
  // A kept area's path is neither compared nor changed.
  if (area.Path().empty())
    CompleteMissingPath(area, found ? found->Path : std::string_view(), run.Counters);
}

}  // namespace tarnvel
