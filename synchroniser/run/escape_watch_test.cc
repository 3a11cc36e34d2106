// SPDX-License-Identifier: GPL-2.0-or-later
#include "synchroniser/run/escape_watch.h"

#include <gtest/gtest.h>

#include "platform/fakes.h"

namespace tarnvel {
namespace {

// Drives EscapeWatch with keys scripted by poll number and checks that ESC alone sets the abort,
// that it stays set, and how many polls the keyboard has seen.
TEST(EscapeWatchTest, OtherKeysAreDroppedAndEscapeAbortsForGood) {
  ScriptedKeyboard keyboard;
  keyboard.KeyAtPoll(1, 'x');
  keyboard.KeyAtPoll(2, Keyboard::kExtendedKey);
  keyboard.KeyAtPoll(3, Keyboard::kEscape);
  EscapeWatch escape(keyboard);
  EXPECT_FALSE(escape.Poll());
  EXPECT_FALSE(escape.Poll());
  EXPECT_FALSE(escape.Aborted());
  EXPECT_TRUE(escape.Poll());
  EXPECT_TRUE(escape.Aborted());
  EXPECT_TRUE(escape.Poll()) << "no key now, and still aborted";
  EXPECT_EQ(keyboard.Polls(), 4);
}

TEST(EscapeWatchTest, ManyPollsAtOnceStopAtEscape) {
  ScriptedKeyboard keyboard;
  keyboard.KeyAtPoll(2, 'x');
  keyboard.KeyAtPoll(5, Keyboard::kEscape);
  keyboard.KeyAtPoll(6, 'y');
  EscapeWatch escape(keyboard);
  EXPECT_FALSE(escape.Poll(3));
  EXPECT_EQ(keyboard.Polls(), 3);
  EXPECT_FALSE(escape.Poll(0));
  // The first batch used polls 1 to 3 and dropped the 'x' at 2. This one starts at 4 and ends at
  // 5, where ESC waits.
  EXPECT_TRUE(escape.Poll(10));
  EXPECT_EQ(keyboard.Polls(), 5) << "no key after ESC is taken";
}

}  // namespace
}  // namespace tarnvel
