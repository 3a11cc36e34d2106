// SPDX-License-Identifier: GPL-2.0-or-later
// Advice to the host about how a block of memory will be used.
#pragma once

#include <cstddef>

// The size of a huge page where the host has them (2 MB on x86-64 and most
// others).
inline constexpr size_t kHugePageSize = 2 << 20;

// Asks the host to back `block` (aligned to kHugePageSize, `size` bytes)
// with huge pages where it can: only advice, the block is usable either
// way. A block filled once and read at random would otherwise cost a page
// fault and a translation miss for each 4 KB page.
void AdviseHugePages(void* block, size_t size);
