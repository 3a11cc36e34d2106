// SPDX-License-Identifier: GPL-2.0-or-later
// The lengths the synchroniser reads its files to.
#pragma once

#include <cstddef>

namespace tarnvel {

// A line of any file but the tosser's configuration (squish_config.h) is
// read to this many characters; the rest of a longer line is skipped.
inline constexpr size_t kMaxLineLength = 255;
// Echo lists beyond these are not looked at.
inline constexpr size_t kMaxEchoLists = 4;

}  // namespace tarnvel
