// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/posix_keyboards.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace {

// How long the rest of an escape sequence may take to arrive after its ESC.
constexpr int kSequenceGapMs = 30;

bool Readable(int fd, int timeout_ms) {
  struct pollfd p = {fd, POLLIN, 0};
  for (;;) {
    int n = ::poll(&p, 1, timeout_ms);
    if (n >= 0) return n > 0 && (p.revents & (POLLIN | POLLHUP)) != 0;
    if (errno != EINTR) return false;
  }
}

// 1 for a byte, 0 at the end of input or on an error.
int ReadOne(int fd, unsigned char* byte) {
  for (;;) {
    ssize_t n = ::read(fd, byte, 1);
    if (n == 1) return 1;
    if (n < 0 && (errno == EINTR)) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return -1;
    return 0;
  }
}

}  // namespace

bool TerminalKeyboard::ReadByte(unsigned char* byte, int timeout_ms) {
  return Readable(fd_, timeout_ms) && ReadOne(fd_, byte) == 1;
}

int TerminalKeyboard::Decode(unsigned char first) {
  if (first != kEscape) return first;
  unsigned char next;
  if (!ReadByte(&next, kSequenceGapMs)) return kEscape;
  if (next == '[') {
    // CSI: parameters and intermediates up to a final byte.
    unsigned char c;
    while (ReadByte(&c, kSequenceGapMs))
      if (c >= 0x40 && c <= 0x7E) break;
  } else if (next == 'O') {
    unsigned char c;
    ReadByte(&c, kSequenceGapMs);
  }
  return kExtendedKey;
}

std::optional<int> TerminalKeyboard::Poll() {
  unsigned char byte;
  if (!pacer_.MayAsk() || !ReadByte(&byte, 0)) return std::nullopt;
  return Decode(byte);
}

bool TerminalKeyboard::EscapeWithin(size_t polls) {
  if (polls == 0 || !pacer_.MayAsk()) return false;
  unsigned char byte;
  for (size_t i = 0; i < polls && ReadByte(&byte, 0); ++i)
    if (Decode(byte) == kEscape) return true;
  return false;
}

int TerminalKeyboard::Wait() {
  unsigned char byte;
  for (;;) {
    if (!Readable(fd_, -1)) return kNoMoreKeys;
    int got = ReadOne(fd_, &byte);
    if (got == 1) return Decode(byte);
    if (got == 0) return kNoMoreKeys;
  }
}

std::optional<int> StreamKeyboard::Poll() {
  if (ended_ || !Readable(fd_, 0)) return std::nullopt;
  unsigned char byte;
  int got = ReadOne(fd_, &byte);
  if (got == 1) return byte;
  if (got == 0) ended_ = true;
  return std::nullopt;
}

bool StreamKeyboard::EscapeWithin(size_t polls) {
  for (size_t i = 0; i < polls; ++i) {
    std::optional<int> key = Poll();
    if (!key) return false;  // nothing waiting: the polls left find nothing either
    if (*key == kEscape) return true;
  }
  return false;
}

int StreamKeyboard::Wait() {
  if (ended_) return kNoMoreKeys;
  unsigned char byte;
  for (;;) {
    int got = ReadOne(fd_, &byte);
    if (got == 1) return byte;
    if (got == 0) break;
    Readable(fd_, -1);  // a non-blocking descriptor: wait for it
  }
  ended_ = true;
  return kNoMoreKeys;
}
