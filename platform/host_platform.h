// SPDX-License-Identifier: GPL-2.0-or-later
// The real platform of a program run on this host: the terminal or the
// console (or a plain snapshot when standard output is neither), the
// keyboard on standard input, the tone, the clock, the file system, and
// the handling of Ctrl-C that restores the terminal and removes this run's
// temporary files. Each host has its own implementation of this class.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"

class HostPlatform {
 public:
  HostPlatform();
  ~HostPlatform();
  HostPlatform(const HostPlatform&) = delete;
  HostPlatform& operator=(const HostPlatform&) = delete;

  // The row count of the screen model: the terminal's, at least 25; 25 when
  // standard output is not a terminal.
  int ScreenRows() const;

  // The platform for a screen of ScreenRows() rows.
  Platform& Get();

  // The program's arguments after its name, as UTF-8 text.
  std::vector<std::string> Arguments(int argc, char** argv) const;

  // Shows the last frame: on a terminal or console, with the cursor below
  // it; else the snapshot of rows 1 to 25 on standard output. Restores the
  // terminal or console.
  void Finish();

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

// A program's whole run on this host: its arguments, the program, and the
// last frame shown. Returns the program's exit status.
using Program = std::function<int(Platform& platform, const std::vector<std::string>& arguments)>;
inline int RunOnHost(int argc, char** argv, const Program& program) {
  HostPlatform host;
  std::vector<std::string> arguments = host.Arguments(argc, argv);
  int status = program(host.Get(), arguments);
  host.Finish();
  return status;
}
