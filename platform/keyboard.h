// The keyboard as the programs see it: polled without waiting, and one
// blocking read for a question.
#pragma once

#include <chrono>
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
  // The next key, waiting for it.
  virtual int Wait() = 0;
};

// A run polls once per line of a large file; asking a terminal or a console
// more often than this costs a system call each time and no one types
// faster. A key pressed in between waits in the terminal's buffer.
inline constexpr std::chrono::milliseconds kTerminalPollInterval{5};
