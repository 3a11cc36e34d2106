// SPDX-License-Identifier: GPL-2.0-or-later
#include "synchroniser/run/escape_watch.h"

namespace tarnvel {

// Checks several polls for ESC in one keyboard call, latching aborted_.
bool EscapeWatch::Poll(size_t polls) {
  if (keyboard_.EscapeWithin(polls)) aborted_ = true;
  return aborted_;
}

}  // namespace tarnvel
