// SPDX-License-Identifier: GPL-2.0-or-later
#include "synchroniser/modes/add_mode.h"

#include "platform/screen.h"
#include "synchroniser/model/control_file.h"
#include "synchroniser/model/description_lookup.h"
#include "synchroniser/model/lookups.h"
#include "synchroniser/modes/existing_area.h"
#include "synchroniser/run/escape_watch.h"
#include "synchroniser/run/progress.h"
#include "synchroniser/run/run_state.h"
#include "synchroniser/run/summary.h"

namespace tarnvel {

namespace {

void WriteNewArea(const TosserArea& area, ModeRun& run) {
  run.ProgressRows.Show();
  // The form is shown once it holds the whole area.
  ScreenGroup form(run.Console);
  auto describe = [&area, &run] {
    NewAreaDescription description = ResolveDescription(
        area.Tag, *run.Lookups.EchoLists, run.Lookups.SqaFix.get(), run.ProgressRows);
    run.Counters.BadEchoListTags += description.FaultyEchoListTags;
    return description;
  };
  run.Control.AddArea(area, describe, run.OutputFile, run.Console);
  ++run.Counters.AreasChanged;
}

}  // namespace

ModeInputs AddMode::Inputs() const {
  ModeInputs inputs;
  inputs.NeedsControlFile = false;
  inputs.ReadsTosserConfig = true;
  inputs.ReadsDescriptions = true;
  return inputs;
}

void AddMode::ScanSquishAreas(ModeRun& run) {
  TosserConfig& tosser = *run.Tosser;
  // The keyboard is polled before each area is read. Once the walk begins
  // (ESC typed ahead stops it before anything is read), the description
  // lookups learn which areas it may add, and index those alone.
  for (bool first = true; !run.Escape.Aborted() && !tosser.AtEnd() && !run.Escape.Poll();
       first = false) {
    if (first && run.Lookups.ExpectOnlyTags)
      run.Lookups.ExpectOnlyTags(MissingTags(tosser, *run.Lookups.ControlFile));
    TosserArea area = tosser.NextArea();
    // Netmail and the tosser's own areas are no echo areas; an area
    // without a path has no message base to give a block.
    if (area.Kind != AreaKind::kEcho || area.Path.empty()) continue;
    switch (CheckExistingArea(area, run.State.IgnorePassThrough, *run.Lookups.ControlFile,
                              run.ProgressRows)) {
      case AreaCheck::kMissing: WriteNewArea(area, run); break;
      case AreaCheck::kPassThroughSkipped: ++run.Counters.PassThroughSkipped; break;
      case AreaCheck::kInControlFile: break;
    }
  }
}

void AddMode::WriteResult(Screen& screen, const RunCounters& counters,
                          std::string_view output_path) const {
  if (counters.AreasChanged == 0) return;
  screen.WriteLine("Tarnvel added " + Counted(counters.AreasChanged, "area") + " to " +
                   std::string(output_path));
  if (counters.PassThroughSkipped > 0)
    screen.WriteLine("Tarnvel skipped " + Counted(counters.PassThroughSkipped, "passthrough area"));
}

}  // namespace tarnvel
