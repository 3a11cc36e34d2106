// SPDX-License-Identifier: GPL-2.0-or-later
#include "synchroniser/run/command_line.h"

#include <algorithm>

#include "common/file_error_report.h"
#include "common/text.h"
#include "platform/fatal_io_error.h"
#include "platform/file_system.h"
#include "platform/keyboard.h"
#include "platform/paths.h"
#include "platform/platform.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "synchroniser/formats/msgarea_ctl.h"
#include "synchroniser/formats/ng_control_file.h"
#include "synchroniser/formats/squish_config.h"
#include "synchroniser/model/run_limits.h"
#include "synchroniser/run/console.h"
#include "synchroniser/run/run_state.h"

namespace tarnvel {
namespace {

std::string BarePath(const FileOption& option) {
  return option && option->size() > 2 ? option->substr(2) : std::string();
}

bool HasFileName(const FileOption& option) { return option && option->size() > 2; }

// Takes one argument that is not a switch. False when it is no option.
bool TakeFileOption(const std::string& argument, CommandLine& line) {
  if (argument.size() < 2) return false;
  char letter = UpperAscii(argument[1]);
  // Named as inputs even where the mode does not read them.
  if (std::string_view("BMRT").find(letter) != std::string_view::npos && argument.size() > 2)
    line.NamedInputs.push_back(argument.substr(2));
  switch (letter) {
    case 'B':
      if (line.EchoListPaths.size() == kMaxEchoLists) return true;
      if (argument.size() == 2) return false;
      line.EchoListPaths.push_back(argument.substr(2));
      return true;
    case 'M': line.ControlFile = argument; return true;
    case 'O': line.Output = argument; return true;
    case 'R': line.SqaFix = argument; return true;
    case 'T': line.Squish = argument; return true;
    default: return false;
  }
}

[[noreturn]] void RefuseToRead(Screen& screen, const std::string& path, std::string_view reason) {
  RefuseFileAndStop(screen, "Error reading", path, reason);
}

// What the BBS's loader would refuse, with the line it stops at.
[[noreturn]] void RefuseToRead(Screen& screen, const std::string& path, const NgReadError& error) {
  std::string reason = error.Reason;
  if (!reason.empty()) reason[0] = UpperAscii(reason[0]);
  RefuseToRead(screen, path + " line " + Decimal(error.LineNumber), reason);
}

// Opens a file only to prove that it can be read.
void ProveReadable(Platform& platform, const std::string& path) {
  OpenForReadingOrStop(platform.files, platform.screen, path, UnknownCodeLine::kShow);
}

void AskToGoOnWithoutControlFile(Platform& platform, const ModeList& modes) {
  Screen& screen = platform.screen;
  screen.NewLine();
  screen.WriteLine("No MSGAREA.CTL file specified!");
  screen.NewLine();
  screen.WriteLine("Tarnvel can continue without one if you wish to do so.");
  screen.WriteLine("Continue anyway? (y/n)");
  int key = WaitForKey(platform);
  if (key != 'Y' && key != 'y') ShowUsageAndStop(screen, modes, UsageReason::kRefused);
  screen.WriteLine("Attempting to create MSGAREA.TRV in current directory.");
  SoundTone(platform, 777, 777);
  platform.clock.Sleep(1000);
  ShowBanner(screen);
}

// The Unix board's files are read whole, and no bigger than this: a board
// of 100,000 areas has some 2 million lines in 60 MB.
constexpr size_t kMaxNgFileBytes = size_t{128} << 20;
constexpr size_t kMaxNgFileLines = 4'000'000;

std::string ReadWholeFile(ReadHandle& handle, const std::string& path, Screen& screen) {
  std::string bytes;
  std::string buffer(kTextBuffer, '\0');
  size_t lines = 0;
  for (;;) {
    long n = handle.Read(buffer.data(), buffer.size());
    if (n < 0) ThrowFatalIoError(static_cast<int>(-n), "reading", path);
    if (n == 0) return bytes;
    if (bytes.size() + static_cast<size_t>(n) > kMaxNgFileBytes)
      RefuseToRead(screen, path, "The file is larger than 128 MB");
    bytes.append(buffer.data(), static_cast<size_t>(n));
    lines += static_cast<size_t>(std::count(buffer.data(), buffer.data() + n, '\n'));
    if (lines > kMaxNgFileLines) RefuseToRead(screen, path, "The file has more than 4000000 lines");
  }
}

// The board's main file, for sys_path: none is no fault (relative paths
// then stand as they are), one that cannot be read is.
void ReadNgMainFileOrStop(Platform& platform, RunState& state, RunFiles& files) {
  const std::string path =
      DirectoryPart(platform.paths, state.ControlFilePath) + "../../maximus.toml";
  FileFailure failure;
  auto handle = platform.files.OpenRegularFileForReading(path, &failure);
  if (!handle) {
    // DOS's "file not found" and "path not found", as every host reports them.
    if (failure.dos_code == 2 || failure.dos_code == 3) return;
    ReportFileErrorAndStop(platform.screen, failure.dos_code, path,
                           UnknownCodeLine::kShow);
  }
  files.Inputs.push_back(path);
  NgReadError error;
  std::optional<NgMainFile> main =
      ReadNgMainFile(ReadWholeFile(*handle, path, platform.screen), error);
  if (!main) RefuseToRead(platform.screen, path, error);
  state.NgSysPath = main->SysPath;
}

std::unique_ptr<ControlFile> ReadNgControlFile(Platform& platform, RunState& state,
                                               RunFiles& files, ReadHandle& handle) {
  state.NgAreaFile = true;
  NgReadError error;
  std::optional<NgAreaFile> file =
      NgAreaFile::Read(ReadWholeFile(handle, state.ControlFilePath, platform.screen), error);
  if (!file) RefuseToRead(platform.screen, state.ControlFilePath, error);
  ReadNgMainFileOrStop(platform, state, files);
  return std::make_unique<NgControlFile>(std::move(*file), state.NgSysPath);
}

// The one place where the control file's format is picked: by its name,
// before a byte of it is read.
void OpenControlFile(Platform& platform, RunState& state, RunFiles& files) {
  // Without one the run reads an empty control file, held in memory:
  // nothing on disk is created.
  TextReader file;
  if (!state.NoControlFile) {
    auto handle = OpenForReadingOrStop(platform.files, platform.screen, state.ControlFilePath,
                                       UnknownCodeLine::kShow);
    files.ControlFilePermissions = handle->Permissions();
    if (IsNgAreaFileName(state.ControlFilePath)) {
      files.Control = ReadNgControlFile(platform, state, files, *handle);
      platform.screen.NewLine();
      return;
    }
    file = TextReader(std::move(handle), state.ControlFilePath, kTextBuffer);
  }
  files.Control = std::make_unique<MsgAreaCtl>(std::move(file));
  platform.screen.NewLine();
}

// SQUISH.CFG is read here, with the files it includes and its AREAS.BBS
// files: all of them must be known before the output is created.
void ReadTosserConfig(Platform& platform, const RunState& state, RunFiles& files) {
  files.Tosser = SquishConfig::Read(platform.files, platform.screen, state.SquishCfgPath);
  const std::vector<std::string>& read = files.Tosser->Files();
  files.Inputs.insert(files.Inputs.end(), read.begin(), read.end());
}

// The output may be none of the inputs: not by its text, and not by the
// file it names (put in place, it would take that input's name).
bool IsAnInput(FileSystem& file_system, const RunState& state, const RunFiles& files,
               const std::optional<FileIdentity>& output) {
  for (const std::string& input : files.Inputs) {
    if (input == state.OutputPath) return true;
    if (!output) continue;
    std::optional<FileIdentity> input_identity = file_system.Identify(input);
    if (input_identity && *input_identity == *output) return true;
  }
  return false;
}

[[noreturn]] void RefuseOutputThatIsAnInput(Screen& screen) {
  screen.WriteLine("Cannot have the same input and output file!!!");
  ReleaseAndStop();
}

// The output is begun as a new file beside its name, and nothing under the
// name is opened: the name is checked against the inputs once, before. A
// device or a FIFO written directly is checked again once it is open.
void OpenOutput(Platform& platform, const RunState& state, RunFiles& files) {
  FileSystem& file_system = platform.files;
  const std::string& path = state.OutputPath;
  if (IsAnInput(file_system, state, files, file_system.Identify(path)))
    RefuseOutputThatIsAnInput(platform.screen);
  files.Output =
      CreateOutputOrStop(file_system, platform.screen, path, kNewOutputPrefix, UnknownCodeLine::kShow);
  if (files.Output->Direct() && IsAnInput(file_system, state, files, files.Output->Identity()))
    RefuseOutputThatIsAnInput(platform.screen);
  files.OutputFile = TextWriter(files.Output->TakeWriter(), path, kTextBuffer);
}

// Everything after the arguments are known to make a run, in this order:
// the control file (or the question whether to go on without one),
// SQUISH.CFG, the output, SQAFIX.CFG.
void SetUpFiles(Platform& platform, const CommandLine& line, const ModeList& modes,
                RunState& state, RunFiles& files) {
  if (!HasFileName(line.ControlFile)) {
    AskToGoOnWithoutControlFile(platform, modes);
    state.NoControlFile = true;
  }
  state.SqaFixCfgPath = BarePath(line.SqaFix);
  // Without a control file its path is the "M" argument as it was.
  state.ControlFilePath =
      state.NoControlFile ? line.ControlFile.value_or("") : BarePath(line.ControlFile);
  OpenControlFile(platform, state, files);
  if (state.Mode->Inputs().ReadsTosserConfig) {
    state.SquishCfgPath = BarePath(line.Squish);
    ReadTosserConfig(platform, state, files);
  }
  state.OutputPath = line.Output ? BarePath(line.Output)
                                 : DefaultOutputPath(platform.paths, state.ControlFilePath,
                                                     state.NoControlFile);
  OpenOutput(platform, state, files);
  if (state.HaveSqaFix()) ProveReadable(platform, state.SqaFixCfgPath);
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments, const ModeList& modes) {
  CommandLine line;
  line.Mode = modes.front().get();
  for (const std::string& argument : arguments) {
    std::string word = UpperAscii(argument);
    if (RunMode* mode = FindMode(modes, word)) {
      line.Mode = mode;
    } else if (word == "-PASS") {
      line.IgnorePassThrough = true;
    } else if (!TakeFileOption(argument, line)) {
      line.Unrecognised = true;
      break;
    }
  }
  return line;
}

std::string_view MissingOption(const CommandLine& line) {
  ModeInputs inputs = line.Mode->Inputs();
  if (inputs.NeedsDescriptions && line.EchoListPaths.empty() && !HasFileName(line.SqaFix))
    return "Missing option : -B<path/file> or -R<path/file> (BACKBONE.NA or SQAFIX.CFG)";
  if (inputs.ReadsTosserConfig && !HasFileName(line.Squish))
    return "Missing option : -T<path/file> (SQUISH.CFG)";
  if (inputs.NeedsControlFile && !HasFileName(line.ControlFile))
    return "Missing option : -M<path/file> (MSGAREA.CTL)";
  // An "O" without a name would leave nowhere to write.
  if (line.Output && !HasFileName(line.Output)) return "Missing file name : -O<path/file>";
  return {};
}

void ProcessCommandLine(Platform& platform, const std::vector<std::string>& arguments,
                        const ModeList& modes, RunState& state, RunFiles& files) {
  CommandLine line = ParseCommandLine(arguments, modes);
  // A bad echo list stops the run before the arguments after it count.
  for (const std::string& path : line.EchoListPaths) ProveReadable(platform, path);
  if (line.Unrecognised) ShowUsageAndStop(platform.screen, modes, UsageReason::kRefused);
  if (std::string_view missing = MissingOption(line); !missing.empty())
    ShowUsageAndStop(platform.screen, modes, UsageReason::kRefused, missing);
  state.Mode = line.Mode;
  state.IgnorePassThrough = line.IgnorePassThrough;
  state.EchoListPaths = line.EchoListPaths;
  files.Inputs = line.NamedInputs;
  SetUpFiles(platform, line, modes, state, files);
}

std::string DefaultOutputPath(const PathStyle& paths, const std::string& control_file_path,
                              bool no_control_file) {
  if (no_control_file) return kDefaultOutputName;
  return DirectoryPart(paths, control_file_path) + kDefaultOutputName;
}

}  // namespace tarnvel
