// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/win32_keyboards.h"

#include "platform/win32_interrupt.h"

std::optional<int> KeyOfEvent(const INPUT_RECORD& event) {
  if (event.EventType != KEY_EVENT) return std::nullopt;
  const KEY_EVENT_RECORD& key = event.Event.KeyEvent;
  if (!key.bKeyDown) return std::nullopt;
  // By its key as well as its character: some consoles (Wine's on a
  // terminal) give ESC no character.
  if (key.wVirtualKeyCode == VK_ESCAPE) return Keyboard::kEscape;
  wchar_t c = key.uChar.UnicodeChar;
  if (c != 0) return c < 0x80 ? static_cast<int>(c) : Keyboard::kExtendedKey;
  switch (key.wVirtualKeyCode) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
    case VK_LWIN:
    case VK_RWIN:
      return std::nullopt;
    default:
      return Keyboard::kExtendedKey;
  }
}

std::optional<int> ConsoleKeyboard::TakeWaitingKey() {
  for (;;) {
    // Asked by a wait that does not wait: some consoles (Wine's on a
    // terminal) take in the keys typed only when they are waited for.
    if (WaitForSingleObject(input_, 0) != WAIT_OBJECT_0) return std::nullopt;
    DWORD waiting = 0;
    if (!GetNumberOfConsoleInputEvents(input_, &waiting) || waiting == 0) return std::nullopt;
    INPUT_RECORD event;
    DWORD read = 0;
    if (!ReadConsoleInputW(input_, &event, 1, &read) || read == 0) return std::nullopt;
    if (std::optional<int> key = KeyOfEvent(event)) return key;
  }
}

namespace {

// Up to `polls` of the keys waiting, stopping at ESC. The first poll that
// finds none ends it: the polls left would find nothing either.
template <typename Take>
bool EscapeAmongWaiting(size_t polls, Take take) {
  for (size_t i = 0; i < polls; ++i) {
    std::optional<int> key = take();
    if (!key) return false;
    if (*key == Keyboard::kEscape) return true;
  }
  return false;
}

}  // namespace

std::optional<int> ConsoleKeyboard::Poll() {
  InterruptPoint();
  if (!pacer_.MayAsk()) return std::nullopt;
  return TakeWaitingKey();
}

bool ConsoleKeyboard::EscapeWithin(size_t polls) {
  InterruptPoint();
  if (polls == 0 || !pacer_.MayAsk()) return false;
  return EscapeAmongWaiting(polls, [this] { return TakeWaitingKey(); });
}

int ConsoleKeyboard::Wait() {
  HANDLE handles[] = {input_, InterruptEvent()};
  for (;;) {
    InterruptPoint();
    DWORD count = handles[1] != nullptr ? 2 : 1;
    if (WaitForMultipleObjects(count, handles, FALSE, INFINITE) == WAIT_FAILED) return kNoMoreKeys;
    InterruptPoint();
    if (std::optional<int> key = TakeWaitingKey()) return *key;
  }
}

StreamKeyboard::StreamKeyboard(HANDLE input)
    : input_(input),
      is_pipe_(input != nullptr && input != INVALID_HANDLE_VALUE && GetFileType(input) == FILE_TYPE_PIPE),
      ended_(input == nullptr || input == INVALID_HANDLE_VALUE) {}

bool StreamKeyboard::ReadByte(unsigned char* byte) {
  DWORD read = 0;
  if (ReadFile(input_, byte, 1, &read, nullptr) && read == 1) return true;
  ended_ = true;
  return false;
}

std::optional<int> StreamKeyboard::TakeWaitingByte() {
  if (ended_) return std::nullopt;
  if (is_pipe_) {
    DWORD available = 0;
    if (!PeekNamedPipe(input_, nullptr, 0, nullptr, &available, nullptr)) {
      ended_ = true;
      return std::nullopt;
    }
    if (available == 0) return std::nullopt;
  }
  unsigned char byte;
  if (!ReadByte(&byte)) return std::nullopt;
  return byte;
}

// Asking a pipe costs a call into the system each time; as at a console, a
// key waits in the pipe until it is asked. A file is always ready.
std::optional<int> StreamKeyboard::Poll() {
  InterruptPoint();
  if (is_pipe_ && !pacer_.MayAsk()) return std::nullopt;
  return TakeWaitingByte();
}

bool StreamKeyboard::EscapeWithin(size_t polls) {
  InterruptPoint();
  if (polls == 0 || (is_pipe_ && !pacer_.MayAsk())) return false;
  return EscapeAmongWaiting(polls, [this] { return TakeWaitingByte(); });
}

int StreamKeyboard::Wait() {
  InterruptPoint();
  // A pipe is watched rather than read, so that an interrupt is not kept
  // waiting on a writer that never writes.
  while (is_pipe_ && !ended_) {
    DWORD available = 0;
    if (!PeekNamedPipe(input_, nullptr, 0, nullptr, &available, nullptr)) ended_ = true;
    if (available > 0 || ended_) break;
    if (InterruptEvent() != nullptr) WaitForSingleObject(InterruptEvent(), 10);
    else Sleep(10);
    InterruptPoint();
  }
  unsigned char byte;
  if (ended_ || !ReadByte(&byte)) return kNoMoreKeys;
  return byte;
}
