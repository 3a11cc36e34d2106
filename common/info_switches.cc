// SPDX-License-Identifier: GPL-2.0-or-later
#include "common/info_switches.h"

#include <cerrno>
#include <cstdio>

#include "common/text.h"

// The earliest match wins: "-? --version" gives kHelp, "--version -?" gives kVersion.
InfoSwitch FindInfoSwitch(const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments) {
    std::string word = UpperAscii(argument);
    if (word == "--HELP" || word == "-?" || word == "/?") return InfoSwitch::kHelp;
    if (word == "--VERSION") return InfoSwitch::kVersion;
  }
  return InfoSwitch::kNone;
}

std::string VersionLine(std::string_view program, std::string_view version) {
  return std::string(program) + " " + std::string(version);
}

std::optional<int> AnswerVersionSwitch(int argc, char** argv, std::string_view program,
                                       std::string_view version) {
  // Skips the program's name; with argc 0 the range stays empty.
  std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (FindInfoSwitch(arguments) != InfoSwitch::kVersion) return std::nullopt;
  std::string line = VersionLine(program, version) + "\n";
  // Cleared so that no stale error number is reported below.
  errno = 0;
  // The flush brings out write errors that buffering hides from fputs.
  if (std::fputs(line.c_str(), stdout) >= 0 && std::fflush(stdout) == 0) return 0;
  // EIO when errno stayed 0, since 0 would mean success.
  return errno != 0 ? errno : EIO;
}
