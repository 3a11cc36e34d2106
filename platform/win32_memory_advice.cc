// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/memory_advice.h"

// Windows gives large pages only to a process holding a privilege that a
// nightly job does not have: the blocks stay as they are.
void AdviseHugePages(void*, size_t) {}
