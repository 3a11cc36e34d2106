// SPDX-License-Identifier: GPL-2.0-or-later
#include "converter/driver.h"

#include <cerrno>
#include <optional>

#include "common/file_error_report.h"
#include "common/info_switches.h"
#include "common/stop.h"
#include "common/text.h"
#include "converter/configuration.h"
#include "converter/console.h"
#include "converter/converter_state.h"
#include "converter/input_protection.h"
#include "converter/line_conversion.h"
#include "platform/file_system.h"
#include "platform/platform.h"
#include "platform/screen.h"

namespace naconv {
namespace {

std::string_view WithoutLeadingBlanks(std::string_view line) {
  size_t first = 0;
  while (first < line.size() && IsSpaceOrTab(line[first])) ++first;
  return line.substr(first);
}

[[noreturn]] void RefuseLog(ConverterRun& run, const FileFailure& failure) {
  run.platform.screen.WriteLine("Error initialising NACONV.DAT!");
  ReportFileErrorAndStop(run, failure.dos_code, kLogName);
}

// Begun as a new file in the current directory, like the output, and a
// device or a FIFO under the name (/dev/null, to keep no log) checked once
// it is open.
void CreateLog(ConverterRun& run) {
  FileFailure failure;
  run.log = run.platform.files.CreateOutput(kLogName, kNewOutputPrefix, &failure);
  if (!run.log) RefuseLog(run, failure);
  if (run.log->Direct()) RefuseOpenedLogThatIsInUse(run, run.log->Identity());
  run.log_file = TextWriter(run.log->TakeWriter(), kLogName);
}

void PutInPlace(ConverterRun& run, NewOutput& output, const std::string& name) {
  FileFailure failure;
  if (!output.Commit(run.source_permissions, &failure))
    ThrowFatalIoError(failure.error, "renaming", name);
}

// A run that skips no line leaves no log: not its own, and not an older
// one of the running user's.
void LeaveNoLog(ConverterRun& run) {
  FileFailure failure;
  if (!run.log->Discard(&failure))
    ThrowFatalIoError(failure.error, "erasing", run.log->TemporaryPath());
  if (!run.log->RemoveOld(&failure)) ThrowFatalIoError(failure.error, "erasing", kLogName);
}

void ConvertSource(ConverterRun& run) {
  ConverterState& state = run.state;
  bool filtered = state.LineId.size() >= 2;  // else every line passes
  while (!run.source_file.AtEnd()) {
    // A view, not a copy: most lines lie whole in the reader's buffer.
    state.SourceLine = WithoutLeadingBlanks(
        run.source_file.ReadLineView(run.source_scratch, kSourceLineLength));
    ++state.SourceLineNo;
    if (filtered && !PassesLineIdFilter(state.SourceLine, state.LineId)) continue;
    ConvertLine(run);
  }
}

void WriteReport(ConverterRun& run) {
  const ConverterState& state = run.state;
  Screen& screen = run.platform.screen;
  screen.NewLine();
  std::string found = "NACONV found " + Decimal(state.LinesWritten) + " line(s) to process";
  if (state.LinesSkipped == 0) {
    screen.WriteLine(found + ".");
  } else {
    screen.WriteLine(found + " and");
    screen.WriteLine("skipped " + Decimal(state.LinesSkipped) + ".");
    screen.NewLine();
    screen.WriteLine("It is possible that the lines skipped were over length because a non-space");
    screen.WriteLine("character was within the specified area for the tag but not actually part of");
    screen.WriteLine("the tag. Check and if necessary re-format your configfile and run NACONV again.");
    screen.NewLine();
    screen.WriteLine("Check the file NACONV.DAT in the current directory for a list of the lines that");
    screen.WriteLine("were skipped.");
    SoundTone(run.platform, 777, 77);
  }
  screen.NewLine();
  screen.WriteLine("NACONV run completed!");
  screen.NewLine();
}

void RunSteps(ConverterRun& run, const std::vector<std::string>& arguments) {
  Platform& platform = run.platform;
  Screen& screen = platform.screen;

  ShowConverterBanner(screen);
  if (arguments.empty() || FindInfoSwitch(arguments) == InfoSwitch::kHelp)
    ShowConverterUsageAndStop(run, UsageReason::kAskedFor);
  if (arguments.size() != 1) ShowConverterUsageAndStop(run, UsageReason::kRefused);
  run.config_path = arguments[0];
  run.config_file = TextReader(OpenForReadingOrStop(platform.files, screen, run.config_path,
                                                    UnknownCodeLine::kOmit),
                               run.config_path);

  ReadConfiguration(run);

  ShowConverterBanner(screen);
  screen.WriteLine("Processing files");
  CreateLog(run);
  ConvertSource(run);
  run.source_file.Close();
  run.output_file.Close();
  run.log_file.Close();

  // Before the report, so that a failure is never shown under "NACONV run
  // completed!".
  PutInPlace(run, *run.output, run.output_path);
  if (run.state.LinesSkipped == 0)
    LeaveNoLog(run);
  else
    PutInPlace(run, *run.log, kLogName);
  WriteReport(run);
}

// After a stop or a fatal error the new files go, quietly, and what was
// under their names stays as it was.
void DiscardUnfinishedFiles(ConverterRun& run) {
  run.output.reset();
  run.log.reset();
}

}  // namespace

bool PassesLineIdFilter(std::string_view line, std::string_view line_id) {
  if (line_id.size() < 2) return true;
  return line.size() >= line_id.size() && UpperAscii(line.substr(0, line_id.size())) == line_id;
}

int RunNaconv(Platform& platform, const std::vector<std::string>& arguments) {
  ConverterRun run(platform);
  try {
    RunSteps(run, arguments);
  } catch (const ProgramStop& stop) {
    DiscardUnfinishedFiles(run);
    return stop.exit_status;
  } catch (const FatalIoError& error) {
    DiscardUnfinishedFiles(run);
    WriteFatalIoReport(platform, error);
    return error.error;
  }
  return kExitDone;
}

}  // namespace naconv
