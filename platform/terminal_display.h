// SPDX-License-Identifier: GPL-2.0-or-later
// Shows the screen model on an ANSI/VT terminal. The frames of a busy loop
// are painted at a bounded rate, so that thousands of progress updates cost
// nothing; a Refresh paints at once. Only rows that differ from what the terminal
// shows are sent, clipped (never wrapped) to the terminal's size.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/frame_pacer.h"
#include "platform/screen.h"

class TerminalDisplay : public Display {
 public:
  // `write` sends bytes to the terminal; the size is the terminal's.
  TerminalDisplay(std::function<void(const std::string&)> write, int columns, int rows);

  void Changed(const Screen& screen) override;
  void Refresh(const Screen& screen) override;

  // The terminal was resized, or its contents are unknown (after a stop):
  // repaint everything at the next paint.
  void Resized(int columns, int rows);
  void Invalidate() { shown_.clear(); }

  // Paints the final frame and leaves the cursor on the line below the last
  // row in use, so that the screen stays readable after the program ends.
  void Finish(const Screen& screen);

 private:
  void Paint(const Screen& screen);

  std::function<void(const std::string&)> write_;
  int columns_;
  int rows_;
  std::vector<std::string> shown_;  // empty: nothing known, clear first
  FramePacer pacer_;
};
