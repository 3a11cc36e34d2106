// SPDX-License-Identifier: GPL-2.0-or-later
#include "synchroniser/run/driver.h"

#include <new>

#include "common/info_switches.h"
#include "common/stop.h"
#include "common/text.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "platform/platform.h"
#include "platform/screen.h"
#include "synchroniser/formats/sqafix_config.h"
#include "synchroniser/model/lookups.h"
#include "synchroniser/modes/run_mode.h"
#include "synchroniser/run/command_line.h"
#include "synchroniser/run/console.h"
#include "synchroniser/run/escape_watch.h"
#include "synchroniser/run/progress.h"
#include "synchroniser/run/run_state.h"
#include "synchroniser/run/summary.h"
#include "synchroniser/run/work_files.h"

namespace tarnvel {
namespace {

// One run from the command line to the summary: what it set up, what it
// counts, and the work directory of its own.
struct SyncRun {
  SyncRun(Platform& platform, const LookupMaker& lookup_kind)
      : Host(platform), LookupKind(lookup_kind), Escape(platform.keyboard) {}

  Platform& Host;
  const LookupMaker& LookupKind;
  ModeList Modes = MakeModes();
  RunState State;
  RunFiles Files;
  RunCounters Counters;
  EscapeWatch Escape;
  std::unique_ptr<WorkDirectory> WorkDir;
};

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

bool SquishWorkFileInUse(const RunState& state) { return state.Mode->Inputs().ReadsTosserConfig; }

bool SqaFixWorkFileInUse(const RunState& state) {
  return state.HaveSqaFix() && state.Mode->Inputs().ReadsDescriptions;
}

void ShowStatus(Screen& screen, std::string_view status) {
  screen.MoveTo(1, 9);
  screen.WriteLine(status);
}

// The output's lines end as the control file's first line does, so that it
// compares line by line with the file it copies or is appended to.
void FollowControlFileLineEnds(RunFiles& files) {
  std::string_view line_end = files.Control->LineEnd();
  files.OutputFile.SetLineEnd(line_end.empty() ? kDosLineEnd : line_end);
}

// A directory of the run's own inside the work directory proves that it
// takes new files, and keeps the work files apart from other users' and
// other runs'.
void MakeWorkDirectory(SyncRun& run) {
  run.State.WorkDir = ChooseWorkDir(run.Host);
  FileFailure failure;
  run.WorkDir = run.Host.files.MakeWorkDirectory(run.State.WorkDir, "tarnvel.", &failure);
  if (!run.WorkDir) ReportFileErrorAndStop(run.Host.screen, failure.dos_code, run.State.WorkDir);
}

WorkFiles WorkFilesOf(SyncRun& run) { return WorkFiles{*run.WorkDir, run.Host.paths}; }

void WriteWorkFiles(SyncRun& run) {
  const RunState& state = run.State;
  WorkFiles work = WorkFilesOf(run);
  if (SquishWorkFileInUse(state)) run.Files.Tosser->WriteWorkFile(work, run.Escape);
  if (SqaFixWorkFileInUse(state))
    WriteSqaFixWorkFile(run.Host.files, state.SqaFixCfgPath, work, run.Escape);
  if (SquishWorkFileInUse(state)) run.Files.Tosser->OpenWorkFile(work);
}

void ExecuteMode(SyncRun& run) {
  Screen& screen = run.Host.screen;
  const RunState& state = run.State;
  WorkFiles work = WorkFilesOf(run);
  RunLookups lookups = run.LookupKind.Make(
      LookupSources{*run.Files.Control, run.Host.files, state.EchoListPaths,
                    SqaFixWorkFileInUse(state) ? &work : nullptr, run.Files.Tosser.get(),
                    run.Escape});
  ScreenProgress screen_progress(screen);
  KeptProgress kept_progress(screen);
  NoProgress no_progress;
  Progress* progress = &no_progress;
  if (state.Mode->ShowsProgress())
    progress = screen.Shown() ? static_cast<Progress*>(&screen_progress) : &kept_progress;
  ModeRun mode_run{state,   *run.Files.Control, run.Files.OutputFile,   screen,
                   run.Escape, lookups,          run.Files.Tosser.get(), *progress,
                   run.Counters};
  // Everything before and after the mode's loop is shown as it is written;
  // the loop's frames are paced.
  screen.PaceFrames(true);
  state.Mode->Execute(mode_run);
  screen.PaceFrames(false);
}

// A work directory that someone moved or replaced is left where it is: what
// stands under its name now is not the run's to remove.
void RemoveWorkDir(SyncRun& run) {
  FileFailure failure;
  if (!run.WorkDir->Remove(&failure))
    ThrowFatalIoError(failure.error, "removing", run.WorkDir->Path());
  run.WorkDir.reset();
}

void RemoveTemporaries(SyncRun& run) {
  WorkFiles work = WorkFilesOf(run);
  if (SquishWorkFileInUse(run.State)) {
    run.Files.Tosser->CloseWorkFile();
    WipeWorkFile(work, kSquishWorkName);
  }
  if (SqaFixWorkFileInUse(run.State)) WipeWorkFile(work, kSqaFixWorkName);
  RemoveWorkDir(run);
}

// After a stop or a fatal error: take away what is left of the temporary
// files and of the output, as far as that still works, without reporting
// anything more. What was under the output's name stays as it was.
void RemoveTemporariesQuietly(SyncRun& run) {
  run.Files.Output.reset();
  if (!run.WorkDir) return;
  run.Files.Tosser.reset();
  for (const std::string& name : {kSquishWorkName, kSqaFixWorkName})
    run.WorkDir->EraseFile(name, nullptr);
  run.WorkDir->Remove(nullptr);
  run.WorkDir.reset();
}

void CloseFiles(SyncRun& run) {
  run.Files.OutputFile.Close();
  run.Files.Control->Close();
}

// The output takes its name only here, after the run did its work: a
// failed rename holds nothing the summary could claim.
void PutOutputInPlace(SyncRun& run) {
  FileFailure failure;
  if (!run.Files.Output->Commit(run.Files.ControlFilePermissions, &failure))
    ThrowFatalIoError(failure.error, "renaming", run.State.OutputPath);
}

void DiscardOutput(SyncRun& run) {
  FileFailure failure;
  if (!run.Files.Output->Discard(&failure))
    ThrowFatalIoError(failure.error, "erasing", run.Files.Output->TemporaryPath());
}

// A run that changes nothing leaves no output under the output's name: an
// older one goes too, if it is a file of the running user's own.
void LeaveNoOutput(SyncRun& run) {
  DiscardOutput(run);
  FileFailure failure;
  if (!run.Files.Output->RemoveOld(&failure))
    ThrowFatalIoError(failure.error, "erasing", run.State.OutputPath);
}

void Report(SyncRun& run) {
  Screen& screen = run.Host.screen;
  bool aborted = run.Escape.Aborted();
  if (!aborted) {
    // Before anything is shown, so that a failure ends the run with its
    // report alone and no part of a summary.
    if (run.Counters.AreasChanged == 0)
      LeaveNoOutput(run);
    else
      PutOutputInPlace(run);
    WriteSummary(screen, run.State, run.Counters);
  }
  if (run.Counters.BadEchoListTags > 0) {
    screen.WriteLine("At least one BACKBONE.NA area is in error and may have affected the output.");
    screen.WriteLine("Please check your files and correct the format.");
  }
  screen.NewLine();
  if (aborted) {
    screen.WriteLine("Tarnvel was aborted by the user!");
    screen.NewLine();
    DiscardOutput(run);
  }
}

void RunSteps(SyncRun& run, const std::vector<std::string>& arguments) {
  Platform& platform = run.Host;
  Screen& screen = platform.screen;
  ShowBanner(screen);
  if (arguments.empty() || FindInfoSwitch(arguments) == InfoSwitch::kHelp)
    ShowUsageAndStop(screen, run.Modes, UsageReason::kAskedFor);
  ShowStatus(screen, "Processing command line");
  ProcessCommandLine(platform, arguments, run.Modes, run.State, run.Files);
  ShowStatus(screen, "Processing files, please wait. Press ESC to abort");
  FollowControlFileLineEnds(run.Files);
  MakeWorkDirectory(run);
  WriteWorkFiles(run);
  ExecuteMode(run);
  screen.SetFullWindow();
  ShowBanner(screen);
  CloseFiles(run);
  RemoveTemporaries(run);
  Report(run);
}

}  // namespace

int RunTarnvel(Platform& platform, const std::vector<std::string>& arguments) {
  return RunTarnvel(platform, arguments, IndexedLookups());
}

int RunTarnvel(Platform& platform, const std::vector<std::string>& arguments,
               const LookupMaker& lookups) {
  size_t largest = platform.largest_block(kHeapBlocksSize);
  if (largest < kHeapBlocksSize) {
    RefuseForLackOfMemory(platform.screen, largest);
    return kExitRefused;
  }
  SyncRun run(platform, lookups);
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
  return kExitDone;
}

}  // namespace tarnvel
