// SPDX-License-Identifier: GPL-2.0-or-later
// Shows the screen model in a console of character cells, such as the
// Windows console: whole rows of UTF-16 cells written in place (nothing is
// written as a stream, so the console's own buffer never scrolls), and the
// cursor put where the model has it. Changes are painted at the pace of
// FramePacer; a Refresh paints at once. Only rows that differ from what the
// console shows are written, clipped to the size the console had.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/frame_pacer.h"
#include "platform/screen.h"

// The cells of the console, counted from the top-left cell of the frame
// (column 1, row 1).
class ConsoleCells {
 public:
  virtual ~ConsoleCells() = default;
  virtual void WriteRow(int row, std::u16string_view cells) = 0;
  virtual void PlaceCursor(int column, int row) = 0;
  // Leaves the cursor at the start of the line after `row`, scrolling the
  // console if that line is beyond its end: what a program does last.
  virtual void EndAfter(int row) = 0;
};

class ConsoleDisplay : public Display {
 public:
  // The console's size, in columns and rows, from the frame's top-left cell.
  ConsoleDisplay(ConsoleCells& cells, int columns, int rows);

  void Changed(const Screen& screen) override;
  void Refresh(const Screen& screen) override;

  // Paints the final frame and leaves the cursor on the line below the last
  // row in use, so that the screen stays readable after the program ends.
  void Finish(const Screen& screen);

  // The last row in use as the console shows it (0: none).
  int LastRowShown() const { return last_row_shown_; }

 private:
  void Paint(const Screen& screen);

  ConsoleCells& cells_;
  int columns_;
  int rows_;
  std::vector<std::string> shown_;  // empty: nothing shown yet
  int cursor_column_ = 0;
  int cursor_row_ = 0;
  int last_row_shown_ = 0;
  FramePacer pacer_;
};
