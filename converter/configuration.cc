// SPDX-License-Identifier: GPL-2.0-or-later
#include "converter/configuration.h"

#include <string>

#include "common/file_error_report.h"
#include "common/stop.h"
#include "common/text.h"
#include "converter/config_line.h"
#include "converter/console.h"
#include "converter/converter_state.h"
#include "converter/input_protection.h"
#include "platform/file_system.h"
#include "platform/platform.h"
#include "platform/screen.h"

namespace naconv {
namespace {

void OpenSource(ConverterRun& run, const std::string& name) {
  auto handle = OpenForReadingOrStop(run.platform.files, run.platform.screen, name,
                                     UnknownCodeLine::kOmit);
  // The new file takes the place of an earlier SOURCEFILE's.
  run.source_file.Close();
  run.source_permissions = handle->Permissions();
  run.source_file = TextReader(std::move(handle), name, kTextBuffer);
  run.source_path = name;
  run.state.SourceGiven = true;
}

// Begun as a new file beside its name, and nothing under the name opened:
// the name was checked against the inputs before. A device or a FIFO
// written directly is checked again once it is open.
void CreateOutput(ConverterRun& run, const std::string& name) {
  std::unique_ptr<NewOutput> output = CreateOutputOrStop(
      run.platform.files, run.platform.screen, name, kNewOutputPrefix, UnknownCodeLine::kOmit);
  if (output->Direct()) RefuseOpenedOutputThatIsAnInput(run, output->Identity());
  // An earlier OUTPUTFILE's file goes: this one takes its place.
  run.output_file.Close();
  FileFailure failure;
  if (run.output && !run.output->Discard(&failure))
    ThrowFatalIoError(failure.error, "erasing", run.output->TemporaryPath());
  run.output_file = TextWriter(output->TakeWriter(), name, kTextBuffer);
  run.output = std::move(output);
  run.output_path = name;
  run.state.OutputGiven = true;
}

void TakeLine(ConverterRun& run) {
  ConverterState& state = run.state;
  ConfigLineMeaning meaning = ParseConfigLine(state.ConfigLine);
  switch (meaning.kind) {
    case ConfigLineKind::kIgnored: break;
    case ConfigLineKind::kUnknownKey: ShowConverterUsageAndStop(run, UsageReason::kRefused);
    case ConfigLineKind::kInError: ReportConfigErrorAndStop(run, ConfigErrorForm::kWithLine);
    case ConfigLineKind::kAreaTag:
      state.TagStart = meaning.range.Start;
      state.TagEnd = meaning.range.End;
      break;
    case ConfigLineKind::kDesc:
      state.DescStart = meaning.range.Start;
      state.DescEnd = meaning.range.End;
      break;
    case ConfigLineKind::kLineId:
      state.LineId += meaning.argument;
      if (state.LineId.size() > kLineIdLength) state.LineId.resize(kLineIdLength);
      break;
    case ConfigLineKind::kOutputFile: CreateOutput(run, meaning.argument); break;
    case ConfigLineKind::kSourceFile: OpenSource(run, meaning.argument); break;
  }
}

// The rest of the file is never looked at: the reading ends at a line it
// refuses. Ignored lines are only counted.
void HoldConfigurationLines(ConverterRun& run) {
  std::string line;
  ConverterCount number = 0;
  while (!run.config_file.AtEnd()) {
    run.config_file.ReadLine(line, kConfigLineLength);
    // Counted before ignored lines are skipped, so the number matches the line's place in the
    // file.
    ++number;
    ConfigLineKind kind = ParseConfigLine(line).kind;
    if (kind == ConfigLineKind::kIgnored) continue;
    // Held before the break, so that the second pass meets the refused line last and reports it
    // after acting on those before it.
    run.config_lines.push_back({number, line});
    if (kind == ConfigLineKind::kUnknownKey || kind == ConfigLineKind::kInError) break;
  }
  run.config_file.Close();
}

// Judges the settings as the last lines left them. With 1:20 and 20:END the ranges share column 20
// and are refused; with 21:END they pass, because 20 is less than 21.
bool SettingsComplete(const ConverterState& state) {
  if (state.TagStart >= state.TagEnd || state.DescStart >= state.DescEnd) return false;
  // Touching ranges are fine; a column in both is not.
  if (state.TagEnd >= state.DescStart && state.DescEnd >= state.TagStart) return false;
  return state.SourceGiven && state.OutputGiven;
}

}  // namespace

void ReadConfiguration(ConverterRun& run) {
  ConverterState& state = run.state;
  run.platform.screen.WriteLine("Processing configuration file, please wait");
  HoldConfigurationLines(run);
  RefuseConfigurationThatEmptiesAnInput(run);
  for (const ConverterRun::HeldLine& held : run.config_lines) {
    // Line and number go into the state first because ReportConfigErrorAndStop takes both from
    // there.
    state.ConfigLine = held.text;
    state.ConfigLineNo = held.number;
    TakeLine(run);
  }
  if (!SettingsComplete(state)) ReportConfigErrorAndStop(run, ConfigErrorForm::kWithoutLine);
  RefuseFilesInUseTwice(run);
}

void ReportConfigErrorAndStop(ConverterRun& run, ConfigErrorForm form) {
  Screen& screen = run.platform.screen;
  screen.NewLine();
  if (form == ConfigErrorForm::kWithLine) {
    screen.WriteLine("Error in CFG file " + run.config_path + " line : " +
                     Decimal(run.state.ConfigLineNo));
    screen.NewLine();
    screen.WriteLine(run.state.ConfigLine);
    screen.NewLine();
    screen.NewLine();
  } else {
    screen.WriteLine("Error in CFG file " + run.config_path);
    screen.NewLine();
  }
  screen.WriteLine("Check settings and read the manual for help!");
  SoundTone(run.platform, 777, 777);
  throw ProgramStop{kExitRefused};
}

}  // namespace naconv
