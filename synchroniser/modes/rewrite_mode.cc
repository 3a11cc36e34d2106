// SPDX-License-Identifier: GPL-2.0-or-later
#include "synchroniser/modes/rewrite_mode.h"

#include "platform/screen.h"
#include "synchroniser/model/echoed_output.h"
#include "synchroniser/run/escape_watch.h"
#include "synchroniser/run/summary.h"

namespace tarnvel {

// Copies the control file to the echoed output one item at a time, letting EditArea change each
// area between its reading and its writing, then words the summary from the run's counters.
// StartRewrite comes before the first ReadItem, and one WriteItem follows each ReadItem.
void RewriteMode::Execute(ModeRun& run) {
  run.Console.SetWindow(kEchoWindowTop, run.Console.Rows());
  ControlFile& control = run.Control;
  control.StartRewrite(Asks());
  EchoedOutput out(run.OutputFile, run.Console);
  // Testing Aborted first means a run aborted earlier copies nothing and takes no further poll.
  while (!control.AtEnd() && !run.Escape.Aborted()) {
    if (run.Escape.Poll()) return;
    ControlArea* area = control.ReadItem();
    // Null stands for a line outside the areas, which is still written.
    if (area == nullptr) {
      control.WriteItem(out);
      continue;
    }
    // The area goes to the screen whole, with whatever the mode adds.
    ScreenGroup whole_area(run.Console);
    EditArea(*area, run);
    control.WriteItem(out);
  }
}

void RewriteMode::WriteResult(Screen& screen, const RunCounters& counters,
                              std::string_view output_path) const {
  // With no area changed, the warning count is not shown either.
  if (counters.AreasChanged == 0) {
    screen.WriteLine("No areas changed, or no areas found.");
    return;
  }
  screen.WriteLine("Tarnvel altered " + Counted(counters.AreasChanged, "area") + " in " +
                   std::string(output_path));
  if (counters.WarningsGiven > 0)
    screen.WriteLine("and gave " + Counted(counters.WarningsGiven, "warning") +
                     ". Please see documentation!!!");
}

}  // namespace tarnvel
