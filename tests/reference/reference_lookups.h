// SPDX-License-Identifier: GPL-2.0-or-later
// The lookups done the straightforward way: every lookup reads its file
// again from the start, line by line, polling the keyboard where reading
// the tosser's areas does. The program uses indexes instead; this is the
// oracle they are compared with, and the reference build that timings are
// measured against.
#pragma once

#include "synchroniser/model/lookups.h"

namespace tarnvel {

const LookupMaker& ReferenceLookups();

}  // namespace tarnvel
