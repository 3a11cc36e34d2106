#include "synchroniser/driver.h"

#include <new>

#include "common/stop.h"
#include "common/text.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "platform/platform.h"
#include "platform/screen.h"
#include "synchroniser/area_scanner.h"
#include "synchroniser/command_line.h"
#include "synchroniser/console.h"
#include "synchroniser/lookups.h"
#include "synchroniser/modes.h"
#include "synchroniser/run_state.h"

namespace {

constexpr size_t kBlockRows = 150;

void RefuseForLackOfMemory(Screen& screen, size_t largest) {
  screen.Clear();
  screen.WriteLine("Not enough memory to run");
  screen.NewLine();
  screen.WriteLine("Maximum block available : " + Decimal(static_cast<int64_t>(largest)));
  screen.WriteLine("Needed                  : " + Decimal(kHeapBlocksSize));
}

// TEMP, else the host's other variables for it, else its own place for
// temporary files; always ending in a separator.
std::string ChooseWorkDir(Platform& platform) {
  const PathStyle& paths = platform.paths;
  std::string dir;
  for (const std::string& name : paths.temp_variables) {
    std::optional<std::string> value = platform.environment(name);
    if (value && !value->empty()) {
      dir = *value;
      break;
    }
  }
  if (dir.empty()) dir = paths.temp_fallback;
  return AsDirectory(paths, dir);
}

bool SquishWorkFileInUse(const RunState& state) { return state.Mode != RunMode::Desc; }

bool SqaFixWorkFileInUse(const RunState& state) {
  return !state.SqaFixCfgPath.empty() && (state.Mode == RunMode::Add || state.Mode == RunMode::Desc);
}

// Overwrites a work file with a line of its own before erasing it, so that
// nothing of a sysop's configuration is left in the work directory's free
// blocks.
void WipeFile(Run& run, const std::string& name) {
  const std::string path = WorkFilePath(run, name);
  FileFailure failure;
  auto handle = run.work_dir->RewriteFile(name, &failure);
  if (!handle) ThrowFatalIoError(failure.error, "wiping", path);
  TextWriter writer(std::move(handle), path);
  writer.WriteLine("This file not fit for human consumption");
  writer.Close();
  if (!run.work_dir->EraseFile(name, &failure)) ThrowFatalIoError(failure.error, "erasing", path);
}

// A work directory that someone moved or replaced is left where it is: what
// stands under its name now is not the run's to remove.
void RemoveWorkDir(Run& run) {
  FileFailure failure;
  if (!run.work_dir->Remove(&failure))
    ThrowFatalIoError(failure.error, "removing", run.work_dir->Path());
  run.work_dir.reset();
}

// After a fatal error: take away what is left of the temporary files, as
// far as that still works, without reporting anything more.
void RemoveTemporariesQuietly(Run& run) {
  if (!run.work_dir) return;
  run.squish_work_file = TextReader();
  for (const std::string& name : {kSquishWorkName, kSqaFixWorkName})
    run.work_dir->EraseFile(name, nullptr);
  run.work_dir->Remove(nullptr);
  run.work_dir.reset();
}

// The output must still be where the run made it: one that is gone, or has
// another file in its place, holds nothing the summary could claim.
void CheckOutputInPlace(Run& run) {
  if (!run.output_identity) return;
  std::optional<FileIdentity> now = run.platform.files.Identify(run.state.OutputPath);
  if (now == run.output_identity) return;
  ThrowFatalIoError(now ? run.platform.file_replaced_error : run.platform.file_gone_error,
                    "closing", run.state.OutputPath);
}

// An output such as /dev/null has nothing to take back, and erasing its name
// would destroy the device.
void EraseOutput(Run& run) {
  if (!run.output_identity || !run.output_identity->regular) return;
  FileFailure failure;
  if (!run.platform.files.Erase(run.state.OutputPath, *run.output_identity, &failure))
    ThrowFatalIoError(failure.error, "erasing", run.state.OutputPath);
}

std::string Plural(Counter count) { return count > 1 ? "s" : ""; }

void WriteSummary(Run& run) {
  const RunState& state = run.state;
  Screen& screen = run.platform.screen;
  // Erased before anything is shown, so that a failed erase ends the run
  // with its report alone and no part of a summary.
  if (state.AreasChanged == 0) EraseOutput(run);
  screen.WriteLine("Input Files :");
  screen.WriteLine("Maximus MSGAREA.CTL  : " +
                   (state.NoControlFile ? std::string("None specified!") : state.ControlFilePath));
  if (state.Mode != RunMode::Desc) screen.WriteLine("Squish SQUISH.CFG    : " + state.SquishCfgPath);
  if (state.Mode == RunMode::Add || state.Mode == RunMode::Desc) {
    if (state.HaveSqaFix) screen.WriteLine("SqaFix SQAFIX.CFG    : " + state.SqaFixCfgPath);
    if (state.EchoListGiven) {
      for (size_t i = 0; i < state.EchoListPaths.size() && i < 2; ++i) {
        std::string line = "BACKBONE.NA-type     : " + state.EchoListPaths[i];
        if (i == 1 && state.EchoListCount > 2) line += "  (more then two files were specified)";
        screen.WriteLine(line);
      }
    }
  }
  screen.NewLine();
  screen.WriteLine("Output file          : " + state.OutputPath);
  screen.NewLine();
  if (state.Mode == RunMode::Add) {
    if (state.AreasChanged > 0) {
      screen.WriteLine("Tarnvel added " + Decimal(state.AreasChanged) + " area" +
                       Plural(state.AreasChanged) + " to " + state.OutputPath);
      if (state.PassThroughSkipped > 0)
        screen.WriteLine("Tarnvel skipped " + Decimal(state.PassThroughSkipped) +
                         " passthrough area" + Plural(state.PassThroughSkipped));
    }
  } else if (state.AreasChanged == 0) {
    screen.WriteLine("No areas changed, or no areas found.");
  } else {
    screen.WriteLine("Tarnvel altered " + Decimal(state.AreasChanged) + " area" +
                     Plural(state.AreasChanged) + " in " + state.OutputPath);
    if (state.WarningsGiven > 0)
      screen.WriteLine("and gave " + Decimal(state.WarningsGiven) + " warning" +
                       Plural(state.WarningsGiven) + ". Please see documentation!!!");
  }
  screen.NewLine();
}

void RunSteps(Run& run, const std::vector<std::string>& arguments) {
  Platform& platform = run.platform;
  Screen& screen = platform.screen;
  RunState& state = run.state;

  state.ScreenRows = ScreenRowCount(platform);
  state.EchoListPaths.reserve(kMaxEchoLists);
  run.BlockLines.reserve(kBlockRows);
  ShowBanner(screen);
  if (arguments.empty()) ShowUsageAndStop(run);
  screen.MoveTo(1, 9);
  screen.WriteLine("Processing command line");
  ProcessCommandLine(run, arguments);
  screen.MoveTo(1, 9);
  screen.WriteLine("Processing files, please wait. Press ESC to abort");

  // The output's lines end as the control file's first line does, so that
  // it compares line by line with the file it copies or is appended to.
  std::string_view line_end = run.control_file.FirstLineEnd();
  run.output_file.SetLineEnd(line_end.empty() ? kDosLineEnd : line_end);

  // A directory of the run's own inside the work directory proves that it
  // takes new files, and keeps the work files apart from other users' and
  // other runs'.
  state.WorkDir = ChooseWorkDir(platform);
  FileFailure failure;
  run.work_dir = platform.files.MakeWorkDirectory(state.WorkDir, "tarnvel.", &failure);
  if (!run.work_dir) ReportFileErrorAndStop(run, failure.dos_code, state.WorkDir);

  if (SquishWorkFileInUse(state)) ExtractSquishEntries(run, kSquishWorkName);
  if (SqaFixWorkFileInUse(state)) ExtractEchoAreaLines(run, state.SqaFixCfgPath, kSqaFixWorkName);
  if (SquishWorkFileInUse(state)) OpenSquishWorkFile(run);

  // Everything before and after the mode's loop is shown as it is written;
  // the loop's frames are paced.
  screen.PaceFrames(true);
  switch (state.Mode) {
    case RunMode::Add: ScanSquishAreas(run); break;
    case RunMode::Align: AlignPaths(run); break;
    case RunMode::Desc: UpdateDescriptions(run); break;
    case RunMode::Kill: KillAreas(run); break;
  }
  screen.PaceFrames(false);

  screen.SetFullWindow();
  ShowBanner(screen);
  run.output_file.Close();
  CheckOutputInPlace(run);
  run.control_file.Close();

  if (SquishWorkFileInUse(state)) {
    run.squish_work_file.Close();
    WipeFile(run, kSquishWorkName);
  }
  if (SqaFixWorkFileInUse(state)) WipeFile(run, kSqaFixWorkName);
  RemoveWorkDir(run);

  if (!state.Aborted) WriteSummary(run);
  if (state.BadEchoListTags > 0) {
    screen.WriteLine("At least one BACKBONE.NA area is in error and may have affected the output.");
    screen.WriteLine("Please check your files and correct the format.");
  }
  screen.NewLine();
  if (state.Aborted) {
    screen.WriteLine("Tarnvel was aborted by the user!");
    screen.NewLine();
    EraseOutput(run);
  }
  // Until here an interrupt takes the output away with the work files: a run
  // stopped before its summary keeps nothing.
  platform.cleanup.Forget(state.OutputPath);
  ReleaseAndStop(run);
}

int RunWith(Platform& platform, const std::vector<std::string>& arguments,
            AreaLookups* lookups) {
  size_t largest = platform.largest_block(kHeapBlocksSize);
  if (largest < kHeapBlocksSize) {
    RefuseForLackOfMemory(platform.screen, largest);
    return 0;
  }
  Run run(platform);
  if (lookups != nullptr) run.lookups = lookups;
  try {
    RunSteps(run, arguments);
  } catch (const ProgramStop& stop) {
    RemoveTemporariesQuietly(run);
    return stop.exit_status;
  } catch (const FatalIoError& error) {
    RemoveTemporariesQuietly(run);
    WriteFatalIoReport(platform, error);
    return error.error;
  } catch (const std::bad_alloc&) {
    // Reported like a failed operation, so that the log still shows why.
    RemoveTemporariesQuietly(run);
    int error = platform.out_of_memory_error;
    WriteFatalIoReport(platform, FatalIoError{error, "allocating", "memory"});
    return error;
  }
  return 0;
}

}  // namespace

int RunTarnvel(Platform& platform, const std::vector<std::string>& arguments) {
  return RunWith(platform, arguments, nullptr);
}

int RunTarnvel(Platform& platform, const std::vector<std::string>& arguments,
               AreaLookups& lookups) {
  return RunWith(platform, arguments, &lookups);
}
