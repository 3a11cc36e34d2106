// SPDX-License-Identifier: GPL-2.0-or-later
#include "synchroniser/model/string_index.h"

#include <algorithm>
#include <cstring>

#include "platform/memory_advice.h"

namespace tarnvel {

void LargeBlockFree::operator()(void* block) const {
  if (size >= kHugePageSize)
    ::operator delete(block, std::align_val_t(kHugePageSize));
  else
    ::operator delete(block);
}

LargeBlock AllocateLargeBlock(size_t size) {
  // Below a huge page a block is left to the allocator as it is.
  if (size < kHugePageSize) return LargeBlock(::operator new(size), LargeBlockFree{size});
  void* block = ::operator new(size, std::align_val_t(kHugePageSize));
  AdviseHugePages(block, size);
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
