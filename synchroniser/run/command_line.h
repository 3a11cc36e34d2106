// SPDX-License-Identifier: GPL-2.0-or-later
// The synchroniser's command line: read into a record of what it asks for,
// checked for a complete run, and then the files set up: the inputs proven
// readable, SQUISH.CFG read, the output begun.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "synchroniser/modes/run_mode.h"

struct PathStyle;
struct Platform;

namespace tarnvel {

struct RunFiles;
struct RunState;

inline constexpr const char* kDefaultOutputName = "MSGAREA.TRV";
// How the new file of an output begins its name until it takes the output's.
inline constexpr const char* kNewOutputPrefix = "tarnvel.";

// A file option as given: the whole argument, its two prefix characters
// included (the first is not looked at, so "/M" is "-M").
using FileOption = std::optional<std::string>;

// What the arguments ask for, read in their order. No file is looked at.
struct CommandLine {
  RunMode* Mode = nullptr;  // the last mode switch given, else the first mode
  bool IgnorePassThrough = false;
  // The paths of the first four -B arguments; later ones are not looked at.
  std::vector<std::string> EchoListPaths;
  FileOption ControlFile, Output, SqaFix, Squish;  // the last -M, -O, -R, -T
  // Every file named as an input, the output may be none of them: the same
  // file named twice, in a mode that leaves it unread, or as a fifth list.
  std::vector<std::string> NamedInputs;
  // An argument that is no option stopped the reading: the usage screen
  // follows, once the echo lists before it are proven readable.
  bool Unrecognised = false;
};

CommandLine ParseCommandLine(const std::vector<std::string>& arguments, const ModeList& modes);

// What keeps the arguments from making a run, as the line shown above the
// usage text: the first option the mode needs that is not named, or a file
// option without a name (but -M in add mode, which may go on without a
// control file). Empty when they make a run.
std::string_view MissingOption(const CommandLine& command_line);
inline bool MakesARun(const CommandLine& command_line) {
  return MissingOption(command_line).empty();
}

// The command line read, checked and its files set up. Returns only when
// the run can go ahead; otherwise the program has been stopped with the
// usage screen or a report.
void ProcessCommandLine(Platform& platform, const std::vector<std::string>& arguments,
                        const ModeList& modes, RunState& state, RunFiles& files);

// The output path when no "O" argument names one: beside the control file.
std::string DefaultOutputPath(const PathStyle& paths, const std::string& control_file_path,
                              bool no_control_file);

}  // namespace tarnvel
