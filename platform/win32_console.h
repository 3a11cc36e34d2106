// SPDX-License-Identifier: GPL-2.0-or-later
// The Windows console as the host finds it and leaves it: its modes, code
// pages and cursor saved at the start and restored at every end (an
// interrupt included), and its window as the cells a ConsoleDisplay paints.
#pragma once

#include "platform/win32_windows.h"

#include <string_view>
#include <vector>

#include "platform/console_display.h"

// Saves what the run may change, and sets the input mode the keyboard needs:
// keys one at a time, unechoed, Ctrl-C still an interrupt, and no selection
// by mouse, which would stop the program's output while it lasts. Either
// handle may be no console.
void SaveConsole(HANDLE input, HANDLE output);
// Puts back what SaveConsole saved, and the cursor below the last frame.
// Takes no lock and allocates nothing: an interrupt calls it.
void RestoreConsole();

// The console window's cells, from its top-left cell as it was when the
// run began.
class Win32ConsoleCells : public ConsoleCells {
 public:
  explicit Win32ConsoleCells(HANDLE output);
  int Columns() const { return columns_; }
  int Rows() const { return rows_; }

  void WriteRow(int row, std::u16string_view cells) override;
  void PlaceCursor(int column, int row) override;
  void EndAfter(int row) override;

 private:
  HANDLE output_;
  SHORT left_ = 0;
  SHORT top_ = 0;
  int columns_ = 80;
  int rows_ = 25;
  WORD attributes_ = FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE;
  std::vector<bool> in_use_;  // rows holding more than blanks
};
