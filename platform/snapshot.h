// SPDX-License-Identifier: GPL-2.0-or-later
// The screen as a log: what a run shows when standard output is not a
// terminal (batch jobs, logs, tests).
#pragma once

#include <string>

class Screen;

inline constexpr int kPlainScreenRows = 25;

// Rows 1..25, each without its trailing blanks and followed by "\n",
// trailing empty rows left out, code page 437 as UTF-8.
std::string SnapshotText(const Screen& screen);
