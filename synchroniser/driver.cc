#include "synchroniser/driver.h"

#include <cerrno>
#include <new>

#include "common/stop.h"
#include "common/text.h"
#include "platform/file_system.h"
#include "platform/platform.h"
#include "platform/screen.h"
#include "synchroniser/command_line.h"
#include "synchroniser/console.h"
#include "synchroniser/lookups.h"
#include "synchroniser/progress.h"
#include "synchroniser/run_mode.h"
#include "synchroniser/summary.h"
#include "synchroniser/run_state.h"
#include "synchroniser/sqafix_config.h"
#include "synchroniser/work_files.h"

namespace {

void RefuseForLackOfMemory(Screen& screen, size_t largest) {
  screen.Clear();
  screen.WriteLine("Not enough memory to run");
  screen.NewLine();
  screen.WriteLine("Maximum block available : " + Decimal(static_cast<int64_t>(largest)));
  screen.WriteLine("Needed                  : " + Decimal(kHeapBlocksSize));
}

// TEMP, else TMPDIR, else /tmp; always ending in '/'.
std::string ChooseWorkDir(Platform& platform) {
  std::string dir;
  for (const char* name : {"TEMP", "TMPDIR"}) {
    std::optional<std::string> value = platform.environment(name);
    if (value && !value->empty()) {
      dir = *value;
      break;
    }
  }
  if (dir.empty()) dir = "/tmp";
  if (dir.back() != '/') dir += '/';
  return dir;
}

bool SquishWorkFileInUse(const RunState& state) { return state.Mode->Inputs().ReadsTosserConfig; }

bool SqaFixWorkFileInUse(const RunState& state) {
  return state.HaveSqaFix() && state.Mode->Inputs().ReadsDescriptions;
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
  run.lookups = RunLookups();
  run.tosser.reset();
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
  ThrowFatalIoError(now ? ESTALE : ENOENT, "closing", run.state.OutputPath);
}

// An output such as /dev/null has nothing to take back, and erasing its name
// would destroy the device.
void EraseOutput(Run& run) {
  if (!run.output_identity || !run.output_identity->regular) return;
  FileFailure failure;
  if (!run.platform.files.Erase(run.state.OutputPath, *run.output_identity, &failure))
    ThrowFatalIoError(failure.error, "erasing", run.state.OutputPath);
}

void RunSteps(Run& run, const std::vector<std::string>& arguments) {
  Platform& platform = run.platform;
  Screen& screen = platform.screen;
  RunState& state = run.state;

  state.EchoListPaths.reserve(kMaxEchoLists);
  ShowBanner(screen);
  if (arguments.empty()) ShowUsageAndStop(screen);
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
  if (!run.work_dir) ReportFileErrorAndStop(screen, failure.dos_code, state.WorkDir);

  if (SquishWorkFileInUse(state)) run.tosser->WriteWorkFile(*run.work_dir, run.escape);
  if (SqaFixWorkFileInUse(state))
    WriteSqaFixWorkFile(platform.files, state.SqaFixCfgPath, *run.work_dir, run.escape);
  if (SquishWorkFileInUse(state)) run.tosser->OpenWorkFile(*run.work_dir);

  run.lookups = MakeLookups(
      *run.lookup_maker,
      LookupSources{run.control_file, platform.files, state.EchoListPaths,
                    SqaFixWorkFileInUse(state) ? run.work_dir.get() : nullptr, run.tosser.get(),
                    run.escape});

  // Everything before and after the mode's loop is shown as it is written;
  // the loop's frames are paced.
  screen.PaceFrames(true);
  {
    ScreenProgress screen_progress(screen);
    NoProgress no_progress;
    RunMode& mode = *state.Mode;
    ModeRun mode_run{state, run.control_file, run.output_file, screen, run.escape, run.lookups,
                     run.tosser.get(),
                     mode.ShowsProgress() ? static_cast<Progress&>(screen_progress) : no_progress,
                     run.counters};
    mode.Execute(mode_run);
  }
  screen.PaceFrames(false);

  screen.SetFullWindow();
  ShowBanner(screen);
  run.output_file.Close();
  CheckOutputInPlace(run);
  run.control_file.Close();

  run.lookups = RunLookups();
  if (SquishWorkFileInUse(state)) {
    run.tosser->CloseWorkFile();
    WipeWorkFile(*run.work_dir, kSquishWorkName);
  }
  if (SqaFixWorkFileInUse(state)) WipeWorkFile(*run.work_dir, kSqaFixWorkName);
  RemoveWorkDir(run);

  if (!run.escape.Aborted()) {
    // Erased before anything is shown, so that a failed erase ends the run
    // with its report alone and no part of a summary.
    if (run.counters.AreasChanged == 0) EraseOutput(run);
    WriteSummary(screen, state, run.counters);
  }
  if (run.counters.BadEchoListTags > 0) {
    screen.WriteLine("At least one BACKBONE.NA area is in error and may have affected the output.");
    screen.WriteLine("Please check your files and correct the format.");
  }
  screen.NewLine();
  if (run.escape.Aborted()) {
    screen.WriteLine("Tarnvel was aborted by the user!");
    screen.NewLine();
    EraseOutput(run);
  }
  // Until here an interrupt takes the output away with the work files: a run
  // stopped before its summary keeps nothing.
  platform.cleanup.Forget(state.OutputPath);
  ReleaseAndStop();
}

int RunWith(Platform& platform, const std::vector<std::string>& arguments,
            const LookupMaker& lookups) {
  size_t largest = platform.largest_block(kHeapBlocksSize);
  if (largest < kHeapBlocksSize) {
    RefuseForLackOfMemory(platform.screen, largest);
    return 0;
  }
  Run run(platform);
  run.lookup_maker = &lookups;
  try {
    RunSteps(run, arguments);
  } catch (const ProgramStop& stop) {
    RemoveTemporariesQuietly(run);
    return stop.exit_status;
  } catch (const FatalIoError& error) {
    RemoveTemporariesQuietly(run);
    WriteFatalIoReport(platform.screen, error);
    return error.error;
  } catch (const std::bad_alloc&) {
    // Reported like a failed operation, so that the log still shows why.
    RemoveTemporariesQuietly(run);
    WriteFatalIoReport(platform.screen, FatalIoError{ENOMEM, "allocating", "memory"});
    return ENOMEM;
  }
  return 0;
}

}  // namespace

int RunTarnvel(Platform& platform, const std::vector<std::string>& arguments) {
  return RunWith(platform, arguments, IndexedLookups());
}

int RunTarnvel(Platform& platform, const std::vector<std::string>& arguments,
               const LookupMaker& lookups) {
  return RunWith(platform, arguments, lookups);
}
