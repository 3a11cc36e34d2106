#include "synchroniser/command_line.h"

#include <optional>

#include "common/text.h"
#include "platform/file_system.h"
#include "platform/keyboard.h"
#include "platform/paths.h"
#include "platform/platform.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "synchroniser/console.h"
#include "synchroniser/run_state.h"
#include "synchroniser/squish_config.h"

namespace {

// A file option as given: the whole argument, its two prefix characters
// included, until the checks after the loop.
using FileOption = std::optional<std::string>;

std::string BarePath(const FileOption& option) {
  return option && option->size() > 2 ? option->substr(2) : std::string();
}

bool HasFileName(const FileOption& option) { return option && option->size() > 2; }

// Opens a file only to prove that it can be read.
void ProveReadable(Run& run, const std::string& path) {
  FileFailure failure;
  auto handle = run.platform.files.OpenForReading(path, &failure);
  if (!handle) ReportFileErrorAndStop(run, failure.dos_code, path);
}

// Every file the command line names as an input is one the output may not
// be, whether the run reads it or not (the same file named twice, or in a
// mode that leaves it unread).
const std::string& NamedInput(Run& run, const std::string& argument) {
  if (argument.size() > 2) run.inputs.push_back(argument.substr(2));
  return argument;
}

void AskToGoOnWithoutControlFile(Run& run) {
  Screen& screen = run.platform.screen;
  screen.NewLine();
  screen.WriteLine("No MSGAREA.CTL file specified!");
  screen.NewLine();
  screen.WriteLine("Tarnvel can continue without one if you wish to do so.");
  screen.WriteLine("Continue anyway? (y/n)");
  int key = WaitForKey(run.platform);
  if (key != 'Y' && key != 'y') ShowUsageAndStop(run);
  screen.WriteLine("Attempting to create MSGAREA.TRV in current directory.");
  SoundTone(run.platform, 777, 777);
  run.platform.clock.Sleep(1000);
  run.state.NoControlFile = true;
  ShowBanner(screen);
}

// The output may be none of the inputs: not by its text, and not by the
// file it names (emptying it would destroy that input).
bool IsAnInput(Run& run, const std::optional<FileIdentity>& output) {
  for (const std::string& input : run.inputs) {
    if (input == run.state.OutputPath) return true;
    if (!output) continue;
    std::optional<FileIdentity> input_identity = run.platform.files.Identify(input);
    if (input_identity && *input_identity == *output) return true;
  }
  return false;
}

[[noreturn]] void RefuseOutputThatIsAnInput(Run& run) {
  run.platform.screen.WriteLine("Cannot have the same input and output file!!!");
  ReleaseAndStop(run);
}

// The name is checked, and then the file actually opened, before anything
// is emptied: a name flipped to an input in between empties nothing. A
// symbolic link to a file is refused, since a run that ends without areas
// would erase the link and leave its output behind it. Interrupts wait
// until the output is named for removal.
void OpenOutput(Run& run) {
  RunState& state = run.state;
  FileSystem& files = run.platform.files;
  if (IsAnInput(run, files.Identify(state.OutputPath))) RefuseOutputThatIsAnInput(run);
  InterruptsHeld held(run.platform.cleanup);
  FileFailure failure;
  bool created = false;
  auto handle = files.OpenForWriting(state.OutputPath, LinkRule::kOnlyToADevice, &created, &failure);
  if (!handle) ReportFileErrorAndStop(run, failure.dos_code, state.OutputPath);
  run.output_identity = handle->Identity();
  // A file this open made is nobody's input.
  if (!created && IsAnInput(run, run.output_identity)) {
    run.output_identity.reset();
    RefuseOutputThatIsAnInput(run);
  }
  if (!handle->Truncate(&failure)) ReportFileErrorAndStop(run, failure.dos_code, state.OutputPath);
  if (run.output_identity && run.output_identity->regular)
    run.platform.cleanup.RemoveOnInterrupt(state.OutputPath, *run.output_identity);
  run.output_file = TextWriter(std::move(handle), state.OutputPath, kTextBuffer);
}

}  // namespace

std::string DefaultOutputPath(const PathStyle& paths, const std::string& control_file_path,
                              bool no_control_file) {
  if (no_control_file) return kDefaultOutputName;
  return DirectoryPart(paths, control_file_path) + kDefaultOutputName;
}

void ProcessCommandLine(Run& run, const std::vector<std::string>& arguments) {
  RunState& state = run.state;
  FileOption control, output, sqafix, squish;

  for (const std::string& argument : arguments) {
    std::string word = UpperAscii(argument);
    if (word == "-ALIGN") {
      state.Mode = RunMode::Align;
    } else if (word == "-DESC") {
      state.Mode = RunMode::Desc;
    } else if (word == "-KILL") {
      state.Mode = RunMode::Kill;
    } else if (word == "-PASS") {
      state.IgnorePassThrough = true;
    } else if (word.size() < 2) {
      ShowUsageAndStop(run);
    } else {
      switch (word[1]) {
        case 'B': {
          NamedInput(run, argument);
          if (state.EchoListCount == static_cast<int>(kMaxEchoLists)) break;
          ++state.EchoListCount;
          std::string path = argument.substr(2);
          if (path.empty()) ShowUsageAndStop(run);
          ProveReadable(run, path);
          state.EchoListGiven = true;
          state.EchoListPaths.push_back(path);
          break;
        }
        case 'M': control = NamedInput(run, argument); break;
        case 'O': output = argument; break;
        case 'R': sqafix = NamedInput(run, argument); break;
        // Named as an input even where the mode does not read it.
        case 'T': squish = NamedInput(run, argument); break;
        default: ShowUsageAndStop(run);
      }
    }
  }

  if (state.Mode == RunMode::Desc && !state.EchoListGiven && !HasFileName(sqafix))
    ShowUsageAndStop(run);
  if (state.Mode != RunMode::Desc && !HasFileName(squish)) ShowUsageAndStop(run);
  if (!HasFileName(control) && state.Mode != RunMode::Add) ShowUsageAndStop(run);
  // An "O" without a name would leave nowhere to write.
  if (output && !HasFileName(output)) ShowUsageAndStop(run);

  if (!HasFileName(control)) AskToGoOnWithoutControlFile(run);

  state.SqaFixCfgPath = BarePath(sqafix);

  Screen& screen = run.platform.screen;
  if (state.NoControlFile) {
    // An empty control file, held in memory: nothing on disk is created.
    state.ControlFilePath = control.value_or("");
    run.control_file = TextReader();
  } else {
    state.ControlFilePath = BarePath(control);
    FileFailure failure;
    auto handle = run.platform.files.OpenForReading(state.ControlFilePath, &failure);
    if (!handle) ReportFileErrorAndStop(run, failure.dos_code, state.ControlFilePath);
    run.control_file = TextReader(std::move(handle), state.ControlFilePath, kTextBuffer);
  }
  screen.NewLine();

  // SQUISH.CFG is read here, with the files it includes and its AREAS.BBS
  // files: all of them must be known before the output is created.
  if (state.Mode != RunMode::Desc) {
    state.SquishCfgPath = BarePath(squish);
    SquishConfig config = ReadSquishConfig(run, state.SquishCfgPath);
    run.inputs.insert(run.inputs.end(), config.files.begin(), config.files.end());
    run.squish_work_lines = std::move(config.work_lines);
  }

  state.OutputPath = output ? BarePath(output)
                            : DefaultOutputPath(run.platform.paths, state.ControlFilePath,
                                                state.NoControlFile);

  OpenOutput(run);

  if (!state.SqaFixCfgPath.empty()) {
    ProveReadable(run, state.SqaFixCfgPath);
    state.HaveSqaFix = true;
  }
}
