// SPDX-License-Identifier: GPL-2.0-or-later
// The switches that ask a program about itself instead of for a run: the
// usage screen (--help, -?, /?) and the version (--version), in any case.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class InfoSwitch { kNone, kHelp, kVersion };

// The first of them among the arguments; kNone when none is there.
InfoSwitch FindInfoSwitch(const std::vector<std::string>& arguments);

// "tarnvel 2.10": the program's name and version.
std::string VersionLine(std::string_view program, std::string_view version);

// When the arguments after the program's name ask for the version, writes
// its line to standard output, before any screen is set up, and returns the
// exit status: 0, or the error number of a failed write. Nothing when they
// do not ask for it.
std::optional<int> AnswerVersionSwitch(int argc, char** argv, std::string_view program,
                                       std::string_view version);
