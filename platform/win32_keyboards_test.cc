// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/win32_keyboards.h"

#include <vector>

#include <gtest/gtest.h>

#include "platform/win32_text.h"
#include "tests/e2e/e2e.h"

namespace {

// Checks how console events and bytes of standard input become keys. Console events are made by
// hand and given to KeyOfEvent directly or written to a real console; the stream tests read a
// scratch file or a pipe. The order of calls matters, since a key taken is gone for the next call,
// and a poll made too soon after another may give nothing, so some tests retry or sleep between
// polls.
INPUT_RECORD Key(WORD virtual_key, wchar_t character, bool down = true) {
  INPUT_RECORD event{};
  event.EventType = KEY_EVENT;
  event.Event.KeyEvent.bKeyDown = down;
  event.Event.KeyEvent.wRepeatCount = 1;
  event.Event.KeyEvent.wVirtualKeyCode = virtual_key;
  event.Event.KeyEvent.uChar.UnicodeChar = character;
  return event;
}

// The key code decides first, then the character, then the key code again: ESC counts even without
// a character, 0xE4 is not below 0x80 and so becomes the extended key, and a character of 0 does
// too unless the key is one such as shift or caps lock.
TEST(ConsoleKeyboardTest, EventsBecomeKeysAsTheProgramsKnowThem) {
  const struct {
    INPUT_RECORD event;
    std::optional<int> key;
  } cases[] = {
      {Key(VK_ESCAPE, 27), 27},
      {Key(VK_ESCAPE, 0), 27},
      {Key('Y', L'y'), 'y'},
      {Key('Y', L'Y'), 'Y'},
      {Key(VK_RETURN, L'\r'), '\r'},
      {Key(VK_UP, 0), Keyboard::kExtendedKey},
      {Key(VK_F1, 0), Keyboard::kExtendedKey},
      {Key(VK_DELETE, 0), Keyboard::kExtendedKey},
      {Key(0, L'\u00E4'), Keyboard::kExtendedKey},  // a letter the programs never ask for
      {Key(VK_ESCAPE, 27, false), std::nullopt},    // let go
      {Key(VK_SHIFT, 0), std::nullopt},
      {Key(VK_CONTROL, 0), std::nullopt},
      {Key(VK_MENU, 0), std::nullopt},
      {Key(VK_CAPITAL, 0), std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(KeyOfEvent(c.event), c.key) << "virtual key " << c.event.Event.KeyEvent.wVirtualKeyCode;
  INPUT_RECORD mouse{};
  mouse.EventType = MOUSE_EVENT;
  EXPECT_EQ(KeyOfEvent(mouse), std::nullopt);
  INPUT_RECORD focus{};
  focus.EventType = FOCUS_EVENT;
  EXPECT_EQ(KeyOfEvent(focus), std::nullopt);
}

TEST(StreamKeyboardTest, AFileGivesItsBytesAndThenNoKey) {
  ScratchDir dir;
  // The escape ends at y, which is no hex digit: two bytes, 0x1B and y.
  dir.Write("keys", "\x1by");
  HANDLE file = CreateFileW(WideFromText(dir / "keys").c_str(), GENERIC_READ, FILE_SHARE_READ,
                            nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  StreamKeyboard keyboard(file);
  EXPECT_EQ(keyboard.Poll(), Keyboard::kEscape);
  EXPECT_EQ(keyboard.Wait(), 'y');
  // The read at the end gives no byte, which marks the input as ended for the Wait that follows.
  EXPECT_EQ(keyboard.Poll(), std::nullopt);
  EXPECT_EQ(keyboard.Wait(), Keyboard::kNoMoreKeys);
  CloseHandle(file);
}

TEST(StreamKeyboardTest, APipeIsAskedWithoutWaitingAndItsEndIsNoKey) {
  HANDLE read_end, write_end;
  ASSERT_TRUE(CreatePipe(&read_end, &write_end, nullptr, 0));
  StreamKeyboard keyboard(read_end);
  EXPECT_EQ(keyboard.Poll(), std::nullopt) << "nothing written yet, and no wait for it";
  DWORD written;
  ASSERT_TRUE(WriteFile(write_end, "\x1b", 1, &written, nullptr));
  std::optional<int> key;
  // A poll too soon after the last is refused without looking into the pipe, so the key may need
  // several.
  for (int i = 0; i < 100 && !key; ++i) {
    key = keyboard.Poll();
    Sleep(1);
  }
  EXPECT_EQ(key, Keyboard::kEscape);
  ASSERT_TRUE(WriteFile(write_end, "n", 1, &written, nullptr));
  EXPECT_EQ(keyboard.Wait(), 'n');
  // With no writer left and the pipe empty, looking into it fails, and that is taken as the end of
  // input.
  CloseHandle(write_end);
  EXPECT_EQ(keyboard.Wait(), Keyboard::kNoMoreKeys);
  EXPECT_EQ(keyboard.Poll(), std::nullopt);
  CloseHandle(read_end);
}

TEST(StreamKeyboardTest, EscapeWithinTakesOneKeyPerPollAndStopsAtEscape) {
  ScratchDir dir;
  // The literal is split because c is a hex digit and would be read as part of the escape.
  dir.Write("keys", "ab\x1b" "c");
  HANDLE file = CreateFileW(WideFromText(dir / "keys").c_str(), GENERIC_READ, FILE_SHARE_READ,
                            nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  StreamKeyboard keyboard(file);
  EXPECT_FALSE(keyboard.EscapeWithin(0));
  // Two polls take a and b; the next call takes ESC first and stops, leaving c for Poll.
  EXPECT_FALSE(keyboard.EscapeWithin(2)) << "a and b";
  EXPECT_TRUE(keyboard.EscapeWithin(1000000));
  EXPECT_EQ(keyboard.Poll(), 'c') << "no key after ESC is touched";
  EXPECT_FALSE(keyboard.EscapeWithin(1000000)) << "the end of input";
  CloseHandle(file);
}

// The console's input, with the events a user's keys would make: this
// process's console, or one of its own when that takes no written input.
class ConsoleInputTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!OpenInput()) {
      // A process has at most one console, so the present one is given up before another is made.
      FreeConsole();
      if (!AllocConsole() || !OpenInput())
        GTEST_SKIP() << "no console here takes input written to it (Wine's without a terminal)";
    }
  }
  void TearDown() override {
    if (input_ != INVALID_HANDLE_VALUE) CloseHandle(input_);
  }
  // Reopens the console input, empties it and writes a focus event to learn whether written input
  // is accepted. The event may stay in the buffer: it is no key, and the keyboard skips it.
  bool OpenInput() {
    if (input_ != INVALID_HANDLE_VALUE) CloseHandle(input_);
    input_ = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         nullptr, OPEN_EXISTING, 0, nullptr);
    if (input_ == INVALID_HANDLE_VALUE) return false;
    FlushConsoleInputBuffer(input_);
    INPUT_RECORD focus{};
    focus.EventType = FOCUS_EVENT;
    DWORD written = 0;
    return WriteConsoleInputW(input_, &focus, 1, &written) && written == 1;
  }
  void Type(std::vector<INPUT_RECORD> events) {
    DWORD written = 0;
    ASSERT_TRUE(WriteConsoleInputW(input_, events.data(), static_cast<DWORD>(events.size()), &written));
    ASSERT_EQ(written, events.size());
  }
  // The next key, polled for up to a second.
  std::optional<int> PollFor(Keyboard& keyboard) {
    for (int i = 0; i < 100; ++i) {
      if (std::optional<int> key = keyboard.Poll()) return key;
      Sleep(10);
    }
    return std::nullopt;
  }
  HANDLE input_ = INVALID_HANDLE_VALUE;
};

TEST_F(ConsoleInputTest, KeysArePolledWithoutWaitingAndAWaitTakesTheNext) {
  ConsoleKeyboard keyboard(input_);
  EXPECT_EQ(keyboard.Poll(), std::nullopt) << "nothing typed, and no wait for it";
  // Polling skips the shift and gives Y; the later Wait skips the release of Y and gives the
  // arrow.
  Type({Key(VK_SHIFT, 0), Key('Y', L'Y'), Key('Y', L'Y', false), Key(VK_RIGHT, 0)});
  std::optional<int> first = PollFor(keyboard);
  if (!first) GTEST_SKIP() << "this console gives back no input written to it";
  EXPECT_EQ(first, 'Y') << "a shift key alone is no key";
  EXPECT_EQ(keyboard.Wait(), Keyboard::kExtendedKey);
  Type({Key('A', L'a'), Key(VK_ESCAPE, 27), Key('B', L'b')});
  Sleep(10);  // past the poll interval
  EXPECT_FALSE(keyboard.EscapeWithin(1)) << "a";
  Sleep(10);
  EXPECT_TRUE(keyboard.EscapeWithin(1000000));
  EXPECT_EQ(keyboard.Wait(), 'b') << "no key after ESC is touched";
}

TEST(StreamKeyboardTest, NoStandardInputIsNoKeys) {
  // A null handle counts as ended from the start, so neither call reads from it.
  StreamKeyboard keyboard(nullptr);
  EXPECT_EQ(keyboard.Poll(), std::nullopt);
  EXPECT_EQ(keyboard.Wait(), Keyboard::kNoMoreKeys);
}

}  // namespace
