// SPDX-License-Identifier: GPL-2.0-or-later
#include "synchroniser/run/summary.h"

#include "common/text.h"
#include "platform/screen.h"
#include "synchroniser/modes/run_mode.h"
#include "synchroniser/run/run_state.h"

namespace tarnvel {
namespace {

// Prints what a run read and wrote in a fixed order: the input files, the output path, then the
// lines the run's mode makes from the counters. The mode also tells, through Inputs(), which
// configuration files it reads, so state.Mode must be set before WriteSummary is called.
void WriteInputFiles(Screen& screen, const RunState& state) {
  ModeInputs inputs = state.Mode->Inputs();
  screen.WriteLine("Input Files :");
  if (state.NgAreaFile) {
    screen.WriteLine("Maximus NG area file : " + state.ControlFilePath);
    screen.WriteLine("Maximus NG sys_path  : " +
                     state.NgSysPath.value_or("None found! Relative paths are taken as they stand."));
  } else {
    screen.WriteLine("Maximus MSGAREA.CTL  : " +
                     (state.NoControlFile ? std::string("None specified!") : state.ControlFilePath));
  }
  if (inputs.ReadsTosserConfig) screen.WriteLine("Squish SQUISH.CFG    : " + state.SquishCfgPath);
  // A mode that reads no descriptions gets no line for SQAFIX.CFG or the echo lists, even when the
  // state holds their paths.
  if (!inputs.ReadsDescriptions) return;
  if (state.HaveSqaFix()) screen.WriteLine("SqaFix SQAFIX.CFG    : " + state.SqaFixCfgPath);
  // Two lists at most, and a note of the others.
  const std::vector<std::string>& lists = state.EchoListPaths;
  for (size_t i = 0; i < lists.size() && i < 2; ++i) {
    std::string line = "BACKBONE.NA-type     : " + lists[i];
    // The note joins the second line: three lists print two lines, the second with the note.
    if (i == 1 && lists.size() > 2) line += "  (more then two files were specified)";
    screen.WriteLine(line);
  }
}

}  // namespace

// The plural is a bare "s", so the noun must take one.
std::string Counted(Counter count, std::string_view noun) {
  return Decimal(count) + " " + std::string(noun) + (count > 1 ? "s" : "");
}

void WriteSummary(Screen& screen, const RunState& state, const RunCounters& counters) {
  WriteInputFiles(screen, state);
  screen.NewLine();
  screen.WriteLine("Output file          : " + state.OutputPath);
  screen.NewLine();
  state.Mode->WriteResult(screen, counters, state.OutputPath);
  screen.NewLine();
}

}  // namespace tarnvel
