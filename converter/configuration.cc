#include "converter/configuration.h"

#include <string>

#include "common/stop.h"
#include "common/text.h"
#include "converter/config_line.h"
#include "converter/console.h"
#include "converter/converter_state.h"
#include "converter/input_protection.h"
#include "platform/file_system.h"
#include "platform/platform.h"
#include "platform/screen.h"

namespace {

void OpenSource(ConverterRun& run, const std::string& name) {
  FileFailure failure;
  auto handle = run.platform.files.OpenForReading(name, &failure);
  if (!handle) ReportFileErrorAndStop(run, failure.dos_code, name);
  // The new file takes the place of an earlier SOURCEFILE's.
  run.source_file.Close();
  run.source_file = TextReader(std::move(handle), name, kTextBuffer);
  run.source_path = name;
  run.state.SourceGiven = true;
}

void CreateOutput(ConverterRun& run, const std::string& name) {
  FileFailure failure;
  auto handle = run.platform.files.CreateForWriting(name, &failure);
  if (!handle) ReportFileErrorAndStop(run, failure.dos_code, name);
  // An earlier OUTPUTFILE's file stays behind, empty.
  run.output_file.Close();
  run.output_file = TextWriter(std::move(handle), name, kTextBuffer);
  run.output_path = name;
  run.state.OutputGiven = true;
}

void TakeLine(ConverterRun& run) {
  ConverterState& state = run.state;
  ConfigLineMeaning meaning = ParseConfigLine(state.ConfigLine);
  switch (meaning.kind) {
    case ConfigLineKind::kIgnored: break;
    case ConfigLineKind::kUnknownKey: ShowConverterUsageAndStop(run);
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
  RefuseConfigurationThatEmptiesAnInput(run);
  while (!run.config_file.AtEnd()) {
    run.config_file.ReadLine(state.ConfigLine, kConfigLineLength);
    ++state.ConfigLineNo;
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
  throw ProgramStop{0};
}
