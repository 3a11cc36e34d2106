// SPDX-License-Identifier: GPL-2.0-or-later
// The keyboard as the programs see it: polled without waiting, and one
// blocking read for a question.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>

class Keyboard {
 public:
  static constexpr int kEscape = 27;
  // An arrow, a function key or any other key that sends a sequence.
  static constexpr int kExtendedKey = 0x100;
  // What a blocking read gives when no key can ever come (end of input).
  static constexpr int kNoMoreKeys = -1;

  virtual ~Keyboard() = default;
  // A key, if one can be had without waiting.
  virtual std::optional<int> Poll() = 0;
  // Does at once what `polls` calls of Poll() in a row would do, for a
  // lookup that answers from an index what reading a file entry by entry,
  // polling before each, would have answered: takes the keys waiting, one
  // per poll, and discards them, until ESC is taken or the polls are used
  // up. Returns whether ESC was taken; no key after it is touched. A poll
  // that finds no key changes nothing, so a keyboard may stop at the first
  // poll that finds none; the cost must not grow with `polls` beyond the
  // keys actually waiting. Zero polls take nothing.
  virtual bool EscapeWithin(size_t polls) = 0;
  // The next key, waiting for it.
  virtual int Wait() = 0;
};

// A run polls once per line of a large file; asking a terminal or a console
// more often than this costs a system call each time and no one types
// faster. A key pressed in between waits in the terminal's buffer.
inline constexpr std::chrono::milliseconds kTerminalPollInterval{5};

// Whether the poll interval has passed since a terminal, console or pipe
// was last asked; if so, this asking counts.
class PollPacer {
 public:
  bool MayAsk() {
    auto now = std::chrono::steady_clock::now();
    if (now - last_asked_ < kTerminalPollInterval) return false;
    last_asked_ = now;
    return true;
  }

 private:
  std::chrono::steady_clock::time_point last_asked_{};
};
