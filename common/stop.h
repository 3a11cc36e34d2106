// SPDX-License-Identifier: GPL-2.0-or-later
// How a run ends before its last step. The programs throw these and their
// top level turns them into the exit status, so that every way out passes
// through one place that restores the terminal and shows the screen.
#pragma once

#include "platform/fatal_io_error.h"

struct Platform;

// A stop the program reports itself (usage, file-error report, refusal):
// the screen says why.
struct ProgramStop {
  int exit_status = 0;
};

// The short report of a fatal I/O error, from the cursor on, in the host's
// words for it.
void WriteFatalIoReport(Platform& platform, const FatalIoError& error);
