// Kill mode: the area control file copied without the blocks of echo areas
// that SQUISH.CFG no longer carries. Netmail and local areas are never
// removed.
#pragma once

#include <string_view>

// Whether a block line (its test copy) marks the block as a netmail or
// local area, which is kept without a lookup.
bool ProtectsBlock(std::string_view test_copy);
