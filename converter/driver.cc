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

// Opened, looked at and only then emptied, like the output. A link to a
// file is refused: the log is erased after a run that skips nothing, which
// would take the link away and leave the file behind it emptied.
void CreateLog(ConverterRun& run) {
  FileFailure failure;
  bool created = false;
  auto handle = run.platform.files.OpenForWriting(kLogName, LinkRule::kOnlyToADevice, &created, &failure);
  if (!handle) RefuseLog(run, failure);
  run.log_identity = handle->Identity();
  if (!created) RefuseOpenedLogThatIsInUse(run, run.log_identity);
  if (!handle->Truncate(&failure)) RefuseLog(run, failure);
  run.log_file = TextWriter(std::move(handle), kLogName);
}

// An output that is gone, or has another file in its place, by the end
// holds nothing that the report could claim.
void CheckOutputInPlace(ConverterRun& run) {
  std::optional<FileIdentity> now = run.platform.files.Identify(run.output_path);
  if (now == run.output_identity) return;
  ThrowFatalIoError(now ? run.platform.file_replaced_error : run.platform.file_gone_error,
                    "closing", run.output_path);
}

// A NACONV.DAT that is a device (/dev/null, to keep no log) stays.
void EraseLogOfNoSkips(ConverterRun& run) {
  if (run.state.LinesSkipped != 0 || !run.log_identity || !run.log_identity->regular) return;
  FileFailure failure;
  if (!run.platform.files.Erase(kLogName, *run.log_identity, &failure))
    ThrowFatalIoError(failure.error, "erasing", kLogName);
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
    ShowConverterUsageAskedForAndStop(run);
  if (arguments.size() != 1) ShowConverterUsageAndStop(run);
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
  CheckOutputInPlace(run);
  run.log_file.Close();

  // The empty log goes before the report, so that a failed erase is never
  // shown under "NACONV run completed!".
  EraseLogOfNoSkips(run);
  WriteReport(run);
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
    return stop.exit_status;
  } catch (const FatalIoError& error) {
    WriteFatalIoReport(platform, error);
    return error.error;
  }
  return 0;
}

}  // namespace naconv
