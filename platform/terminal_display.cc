// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/terminal_display.h"

#include <algorithm>

#include "platform/cp437.h"

// Paints the screen model with escape sequences, sending only the rows that differ from shown_,
// the record of what was painted before. Changed paints when the pacer says a frame is due, while
// Refresh and Finish paint regardless. An empty shown_ makes the next paint clear the terminal and
// start over. Output leaves through the write function given here, as one string per paint.
TerminalDisplay::TerminalDisplay(std::function<void(const std::string&)> write, int columns,
                                 int rows)
    : write_(std::move(write)), columns_(columns), rows_(rows) {}

void TerminalDisplay::Resized(int columns, int rows) {
  columns_ = columns;
  rows_ = rows;
  Invalidate();
}

void TerminalDisplay::Changed(const Screen& screen) {
  if (pacer_.Due()) Paint(screen);
}

void TerminalDisplay::Refresh(const Screen& screen) { Paint(screen); }

void TerminalDisplay::Paint(const Screen& screen) {
  pacer_.Painted();
  std::string out;
  if (shown_.empty()) {
    out += "\x1b[H\x1b[2J";
    // The terminal was just cleared, so blank rows already match and are not sent.
    shown_.assign(static_cast<size_t>(screen.Rows()), std::string(Screen::kColumns, ' '));
  }
  int rows = std::min(screen.Rows(), rows_);
  size_t width = static_cast<size_t>(std::clamp(columns_, 1, Screen::kColumns));
  for (int row = 1; row <= rows; ++row) {
    const std::string& cells = screen.Row(row);
    std::string& shown = shown_[row - 1];
    if (cells == shown) continue;
    shown = cells;
    std::string visible = cells.substr(0, width);
    size_t end = visible.find_last_not_of(' ');
    visible.resize(end == std::string::npos ? 0 : end + 1);
    out += "\x1b[" + std::to_string(row) + ";1H";
    out += Cp437ToUtf8(visible);
    // A row that fills the terminal's width needs no erase, and an erase in
    // the last column would remove the character standing there.
    if (visible.size() < width) out += "\x1b[K";
  }
  // The cursor column is 81 while a wrap is pending, so it is held to the last visible column.
  int column = std::min(screen.CursorColumn(), static_cast<int>(width));
  int row = std::min(screen.CursorRow(), rows);
  out += "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
  write_(out);
}

void TerminalDisplay::Finish(const Screen& screen) {
  Paint(screen);
  int last = std::min(screen.Rows(), rows_);
  while (last > 1 && screen.RowText(last).empty()) --last;
  // The line end starts whatever is printed next, such as a shell prompt, below the last used row.
  write_("\x1b[" + std::to_string(last) + ";1H\r\n");
}
