// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/console_display.h"

#include <algorithm>

#include "platform/cp437.h"

// Paints by comparing each visible row with shown_, the bytes last written to the console, and
// writes only where they differ. Changed paints when pacer_ finds a frame due, Refresh paints
// regardless, and Finish paints once more before moving the cursor out of the frame. Each paint
// also brings the remembered cursor and last_row_shown_ up to date.
ConsoleDisplay::ConsoleDisplay(ConsoleCells& cells, int columns, int rows)
    : cells_(cells), columns_(std::clamp(columns, 1, Screen::kColumns)), rows_(std::max(rows, 1)) {}

void ConsoleDisplay::Changed(const Screen& screen) {
  if (pacer_.Due()) Paint(screen);
}

void ConsoleDisplay::Refresh(const Screen& screen) { Paint(screen); }

void ConsoleDisplay::Paint(const Screen& screen) {
  pacer_.Painted();
  int rows = std::min(screen.Rows(), rows_);
  bool first = shown_.empty();
  if (first) shown_.assign(static_cast<size_t>(rows), std::string());
  size_t width = static_cast<size_t>(columns_);
  std::u16string cells(width, u' ');
  for (int row = 1; row <= rows; ++row) {
    std::string_view visible = std::string_view(screen.Row(row)).substr(0, width);
    std::string& shown = shown_[static_cast<size_t>(row - 1)];
    // The first frame writes every row: the console's window holds
    // whatever was there before the program.
    if (!first && shown == visible) continue;
    shown.assign(visible);
    for (size_t i = 0; i < width; ++i) cells[i] = Cp437ToUtf16(static_cast<unsigned char>(visible[i]));
    cells_.WriteRow(row, cells);
  }
  last_row_shown_ = 0;
  for (int row = rows; row >= 1 && last_row_shown_ == 0; --row)
    if (shown_[static_cast<size_t>(row - 1)].find_first_not_of(' ') != std::string::npos)
      last_row_shown_ = row;
  int column = std::min(screen.CursorColumn(), columns_);
  int row = std::min(screen.CursorRow(), rows);
  // Rows and columns count from 1, so the initial 0, 0 matches no real position and the first
  // paint places the cursor.
  if (column != cursor_column_ || row != cursor_row_) {
    cells_.PlaceCursor(column, row);
    cursor_column_ = column;
    cursor_row_ = row;
  }
}

void ConsoleDisplay::Finish(const Screen& screen) {
  Paint(screen);
  cells_.EndAfter(std::max(last_row_shown_, 1));
  // EndAfter moved the cursor, so the remembered position is dropped and a later paint places it
  // again.
  cursor_column_ = cursor_row_ = 0;
}
