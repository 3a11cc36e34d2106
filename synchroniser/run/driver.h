// SPDX-License-Identifier: GPL-2.0-or-later
// The synchroniser's main program: the order of a whole run.
#pragma once

#include <string>
#include <vector>

struct Platform;

namespace tarnvel {

inline constexpr size_t kHeapBlocksSize = 15150;

class LookupMaker;

// Runs the synchroniser with these arguments; returns the exit status.
int RunTarnvel(Platform& platform, const std::vector<std::string>& arguments);
// The same, with the per-area lookups answered by `lookups`.
int RunTarnvel(Platform& platform, const std::vector<std::string>& arguments,
               const LookupMaker& lookups);

}  // namespace tarnvel
