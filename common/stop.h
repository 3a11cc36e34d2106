// SPDX-License-Identifier: GPL-2.0-or-later
// How a run ends before its last step. The programs throw these and their
// top level turns them into the exit status, so that every way out passes
// through one place that restores the terminal and shows the screen.
#pragma once

#include "platform/fatal_io_error.h"

struct Platform;

// The exit statuses of a run that ends on its own account: it did its job
// (or had nothing to do, was stopped with ESC, or was asked for its usage),
// or it was refused (a command line, a file or a configuration it cannot
// use). A fatal I/O error ends with the error's number instead.
inline constexpr int kExitDone = 0;
inline constexpr int kExitRefused = 1;

// Why a program shows its usage screen: it was asked for, or the command
// line makes no run (refused).
enum class UsageReason { kAskedFor, kRefused };

inline int ExitStatusOf(UsageReason reason) {
  return reason == UsageReason::kAskedFor ? kExitDone : kExitRefused;
}

// A stop the program reports itself (usage, file-error report, refusal):
// the screen says why.
struct ProgramStop {
  int exit_status = kExitRefused;
};

// The short report of a fatal I/O error, from the cursor on, in the host's
// words for it.
void WriteFatalIoReport(Platform& platform, const FatalIoError& error);
