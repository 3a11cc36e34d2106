// SPDX-License-Identifier: GPL-2.0-or-later
// When a display that hears of every change to the screen should paint:
// at most once a frame interval, so that thousands of progress updates cost
// nothing. A busy run changes the screen hundreds of thousands of times,
// and reading the clock for each change would cost more than the painting
// it saves, so the clock is read once every so many changes.
#pragma once

#include <chrono>

inline constexpr std::chrono::milliseconds kTerminalFrameInterval{40};
inline constexpr int kChangesPerClockCheck = 32;

class FramePacer {
 public:
  // A change: whether a frame is due now.
  bool Due() {
    if (++unchecked_changes_ < kChangesPerClockCheck) return false;
    unchecked_changes_ = 0;
    return std::chrono::steady_clock::now() - last_paint_ >= kTerminalFrameInterval;
  }
  void Painted() { last_paint_ = std::chrono::steady_clock::now(); }

 private:
  std::chrono::steady_clock::time_point last_paint_{};
  int unchecked_changes_ = 0;
};
