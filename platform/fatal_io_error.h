// SPDX-License-Identifier: GPL-2.0-or-later
// A read, write, flush, close or erase that failed on a file already held.
// It ends the run at once; the programs' top level reports it.
#pragma once

#include <string>

struct FatalIoError {
  int error = 0;          // the host's error number, never 0
  std::string operation;  // "reading", "writing", ...
  std::string path;
};

[[noreturn]] void ThrowFatalIoError(int error, std::string operation, std::string path);
