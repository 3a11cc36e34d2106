// SPDX-License-Identifier: GPL-2.0-or-later
// What a run counts, for its summary.
#pragma once

#include <cstdint>

namespace tarnvel {

// Counters are wide: a hub with tens of thousands of areas must not wrap.
using Counter = int64_t;

struct RunCounters {
  // Blocks added (add mode), or altered, removed or completed.
  Counter AreasChanged = 0;
  Counter PassThroughSkipped = 0;
  // Warning groups written.
  Counter WarningsGiven = 0;
  // Echo-list tag fields found holding a blank, each time one is looked at.
  Counter BadEchoListTags = 0;
};

}  // namespace tarnvel
