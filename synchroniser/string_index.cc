// SPDX-License-Identifier: GPL-2.0-or-later
#include "synchroniser/string_index.h"

#include <algorithm>
#include <cstring>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace tarnvel {
namespace {

// The size of a huge page where the host has them (2 MB on x86-64 and most
// others); below it a block is left to the allocator as it is.
constexpr size_t kHugePage = 2 << 20;

}  // namespace

void LargeBlockFree::operator()(void* block) const {
  if (size >= kHugePage)
    ::operator delete(block, std::align_val_t(kHugePage));
  else
    ::operator delete(block);
}

LargeBlock AllocateLargeBlock(size_t size) {
  if (size < kHugePage) return LargeBlock(::operator new(size), LargeBlockFree{size});
  void* block = ::operator new(size, std::align_val_t(kHugePage));
#if defined(MADV_HUGEPAGE)
  // Only advice: without huge pages the block is used as it is.
  madvise(block, size, MADV_HUGEPAGE);
#endif
  return LargeBlock(block, LargeBlockFree{size});
}

void StringArena::NewChunk(size_t size) {
  size_t chunk = std::max(size, next_chunk_);
  if (next_chunk_ < kLastChunk) next_chunk_ *= 2;
  chunks_.push_back(AllocateLargeBlock(chunk));
  next_ = static_cast<char*>(chunks_.back().get());
  left_ = chunk;
}

}  // namespace tarnvel
