// SPDX-License-Identifier: GPL-2.0-or-later
// ESC, the one key that stops a run: the keyboard is polled without
// waiting, any other key is taken and dropped, and once ESC is read the run
// is aborted for good.
#pragma once

#include <cstddef>
#include <optional>

#include "platform/keyboard.h"

namespace tarnvel {

class EscapeWatch {
 public:
  explicit EscapeWatch(Keyboard& keyboard) : keyboard_(keyboard) {}

  // Takes a waiting key. True when the run is aborted, by this key or
  // before. Inline: every line of a large file is polled for.
  bool Poll() {
    std::optional<int> key = keyboard_.Poll();
    if (key && *key == Keyboard::kEscape) aborted_ = true;
    return aborted_;
  }
  // The same for `polls` polls at once: what an index owes the keyboard for
  // the entries that reading a file from its top would have polled before.
  bool Poll(size_t polls);
  bool Aborted() const { return aborted_; }

 private:
  Keyboard& keyboard_;
  bool aborted_ = false;
};

}  // namespace tarnvel
