// SPDX-License-Identifier: GPL-2.0-or-later
// The two keyboards of this host: a terminal in raw mode, and standard
// input read as a stream of key bytes when it is not a terminal.
#pragma once

#include "platform/keyboard.h"

// Standard input is a terminal: raw, no echo, polled without waiting. A
// lone ESC is ESC; the sequence of an arrow or function key is one
// extended key.
class TerminalKeyboard : public Keyboard {
 public:
  explicit TerminalKeyboard(int fd) : fd_(fd) {}
  std::optional<int> Poll() override;
  // Asks the terminal no more often than Poll does; when it may, takes up
  // to `polls` of the keys waiting.
  bool EscapeWithin(size_t polls) override;
  int Wait() override;

 private:
  int Decode(unsigned char first);
  bool ReadByte(unsigned char* byte, int timeout_ms);

  int fd_;
  PollPacer pacer_;
};

// Standard input is a file or a pipe: its bytes are the keys. A poll takes
// a byte only if it can be had without waiting; the end of input means no
// key (and, for a blocking read, a key that is not the one asked for).
class StreamKeyboard : public Keyboard {
 public:
  explicit StreamKeyboard(int fd) : fd_(fd) {}
  std::optional<int> Poll() override;
  bool EscapeWithin(size_t polls) override;
  int Wait() override;

 private:
  int fd_;
  bool ended_ = false;
};
