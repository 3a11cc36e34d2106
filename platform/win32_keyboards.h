// SPDX-License-Identifier: GPL-2.0-or-later
// The two keyboards of Windows: the console's input events when standard
// input is a console, and the bytes of standard input when it is a file or
// a pipe (the same contract as on POSIX: the end of input is no key, and a
// blocking read then gives no key at all).
#pragma once

#include "platform/win32_windows.h"

#include <optional>

#include "platform/keyboard.h"

// The key of a console input event: ESC, a character, or one extended key
// for an arrow or function key; nothing for a key let go, a shift, control
// or lock key alone, or an event that is no key at all.
std::optional<int> KeyOfEvent(const INPUT_RECORD& event);

class ConsoleKeyboard : public Keyboard {
 public:
  explicit ConsoleKeyboard(HANDLE input) : input_(input) {}
  std::optional<int> Poll() override;
  // Asks the console no more often than Poll does; when it may, takes up
  // to `polls` of the keys waiting.
  bool EscapeWithin(size_t polls) override;
  int Wait() override;

 private:
  // The next key among the events waiting, taking them as it goes.
  std::optional<int> TakeWaitingKey();

  HANDLE input_;
  PollPacer pacer_;
};

class StreamKeyboard : public Keyboard {
 public:
  explicit StreamKeyboard(HANDLE input);
  std::optional<int> Poll() override;
  bool EscapeWithin(size_t polls) override;
  int Wait() override;

 private:
  // The next byte, if one can be had without waiting.
  std::optional<int> TakeWaitingByte();
  bool ReadByte(unsigned char* byte);

  HANDLE input_;
  bool is_pipe_;
  bool ended_;
  PollPacer pacer_;  // for a pipe
};
