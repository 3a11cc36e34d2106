// SPDX-License-Identifier: GPL-2.0-or-later
#include <sys/mman.h>

#include "platform/memory_advice.h"

void AdviseHugePages([[maybe_unused]] void* block, [[maybe_unused]] size_t size) {
  // Only some systems know the advice (Linux); elsewhere there is none to give.
#if defined(MADV_HUGEPAGE)
  madvise(block, size, MADV_HUGEPAGE);
#endif
}
