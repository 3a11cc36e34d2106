// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/posix_keyboards.h"

#include <unistd.h>

#include <string>
#include <thread>

#include <gtest/gtest.h>

namespace {

// A pipe whose read end stands in for standard input.
struct KeyPipe {
  KeyPipe() { EXPECT_EQ(::pipe(fds), 0); }
  ~KeyPipe() {
    ::close(fds[0]);
    ::close(fds[1]);
  }
  void Type(const std::string& keys) {
    // These few bytes fit in the pipe's buffer, so the write returns although the same thread
    // reads them only later.
    EXPECT_EQ(::write(fds[1], keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }
  int fds[2];
};

TEST(StreamKeyboardTest, EscapeWithinTakesOneKeyPerPollAndStopsAtEscape) {
  KeyPipe pipe;
  StreamKeyboard keyboard(pipe.fds[0]);
  // The write end is open, so an empty pipe means no key yet, not the end of input, and the first
  // miss ends the loop early.
  EXPECT_FALSE(keyboard.EscapeWithin(1000000)) << "nothing typed";
  // The literal is split because a "c" right after \x1b would count as another hex digit.
  pipe.Type("ab\x1b" "c");
  EXPECT_FALSE(keyboard.EscapeWithin(0));
  EXPECT_FALSE(keyboard.EscapeWithin(2)) << "a and b";
  EXPECT_TRUE(keyboard.EscapeWithin(1000000));
  EXPECT_EQ(keyboard.Poll(), 'c') << "the key after ESC stays";
  EXPECT_EQ(keyboard.Poll(), std::nullopt);
}

TEST(TerminalKeyboardTest, EscapeWithinTakesUpToItsPollsOfTheKeysWaiting) {
  KeyPipe pipe;
  TerminalKeyboard keyboard(pipe.fds[0]);
  pipe.Type("abc\x1b");
  EXPECT_FALSE(keyboard.EscapeWithin(1)) << "a";
  // The terminal is asked no more often than Poll asks it.
  std::this_thread::sleep_for(kTerminalPollInterval * 2);
  // Zero polls returns before the pacer is asked, so the next call still has its turn.
  EXPECT_FALSE(keyboard.EscapeWithin(0));
  EXPECT_FALSE(keyboard.EscapeWithin(2)) << "b and c";
  std::this_thread::sleep_for(kTerminalPollInterval * 2);
  // Nothing follows the ESC within the sequence gap, so it decodes as a lone escape.
  EXPECT_TRUE(keyboard.EscapeWithin(1000000)) << "ESC";
  std::this_thread::sleep_for(kTerminalPollInterval * 2);
  EXPECT_EQ(keyboard.Poll(), std::nullopt);
}

}  // namespace
