// SPDX-License-Identifier: GPL-2.0-or-later
// The run summary: the files the run read and wrote, and what it did.
#pragma once

#include <string>
#include <string_view>

#include "synchroniser/model/counters.h"

class Screen;

namespace tarnvel {

class RunMode;
struct RunState;

// "1 area", "2 areas".
std::string Counted(Counter count, std::string_view noun);

// From the cursor on: the input files the mode read, the output file, and
// the mode's lines of what the run did.
void WriteSummary(Screen& screen, const RunState& state, const RunCounters& counters);

}  // namespace tarnvel
