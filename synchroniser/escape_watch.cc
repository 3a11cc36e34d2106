// SPDX-License-Identifier: GPL-2.0-or-later
#include "synchroniser/escape_watch.h"

namespace tarnvel {

// Makes many polls in one call and only ever sets the flag, so Poll(0) still reports an earlier
// abort.
bool EscapeWatch::Poll(size_t polls) {
  if (keyboard_.EscapeWithin(polls)) aborted_ = true;
  return aborted_;
}

}  // namespace tarnvel
