// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/win32_console.h"

#include <vector>

namespace {

// Remembers the console as it was found, puts it back, and paints rows of cells into its window.
// SaveConsole fills g_console before it changes the input mode, and RestoreConsole sets only what
// could be read then. Each WriteRow also notes there the last row in use, so that a restore in the
// middle of a run can put the cursor below the frame; EndAfter does that itself and then sets the
// note to -1. Rows and columns passed to the cells count from 1 and are offset by the window's
// corner.
struct SavedConsole {
  HANDLE input = nullptr;
  HANDLE output = nullptr;
  bool have_input_mode = false;
  DWORD input_mode = 0;
  bool have_output = false;
  DWORD output_mode = 0;
  CONSOLE_CURSOR_INFO cursor{};
  UINT input_code_page = 0;
  UINT output_code_page = 0;
  // The last row of the frame in use, below which the cursor goes when
  // the run ends before its last frame (-1: no frame to leave).
  volatile LONG frame_left = 0;
  // Windows runs a console control handler on a thread of its own, so this is exchanged
  // atomically.
  volatile LONG frame_last_row = -1;
};
SavedConsole g_console;

}  // namespace

void SaveConsole(HANDLE input, HANDLE output) {
  g_console.input = input;
  g_console.output = output;
  g_console.input_code_page = GetConsoleCP();
  g_console.output_code_page = GetConsoleOutputCP();
  if (GetConsoleMode(input, &g_console.input_mode)) {
    g_console.have_input_mode = true;
    DWORD mode = g_console.input_mode;
    mode &= ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_QUICK_EDIT_MODE);
    // The quick edit bit is heeded only when ENABLE_EXTENDED_FLAGS comes with it.
    mode |= ENABLE_PROCESSED_INPUT | ENABLE_EXTENDED_FLAGS;
    SetConsoleMode(input, mode);
  }
  if (GetConsoleMode(output, &g_console.output_mode) &&
      GetConsoleCursorInfo(output, &g_console.cursor))
    g_console.have_output = true;
}

void RestoreConsole() {
  if (g_console.have_input_mode) SetConsoleMode(g_console.input, g_console.input_mode);
  if (g_console.have_output) {
    SetConsoleMode(g_console.output, g_console.output_mode);
    SetConsoleCursorInfo(g_console.output, &g_console.cursor);
    if (g_console.frame_last_row >= 0) {
      COORD last{static_cast<SHORT>(g_console.frame_left),
                 static_cast<SHORT>(g_console.frame_last_row)};
      SetConsoleCursorPosition(g_console.output, last);
      DWORD written = 0;
      WriteConsoleW(g_console.output, L"\r\n", 2, &written, nullptr);
    }
  }
  if (g_console.input_code_page != 0 && GetConsoleCP() != g_console.input_code_page)
    SetConsoleCP(g_console.input_code_page);
  if (g_console.output_code_page != 0 && GetConsoleOutputCP() != g_console.output_code_page)
    SetConsoleOutputCP(g_console.output_code_page);
}

Win32ConsoleCells::Win32ConsoleCells(HANDLE output) : output_(output) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (GetConsoleScreenBufferInfo(output, &info)) {
    left_ = info.srWindow.Left;
    top_ = info.srWindow.Top;
    // The window's edges are inclusive: Left 0 and Right 79 make 80 columns. If the query fails,
    // the defaults from the header stay.
    columns_ = info.srWindow.Right - info.srWindow.Left + 1;
    rows_ = info.srWindow.Bottom - info.srWindow.Top + 1;
    attributes_ = info.wAttributes;
  }
  in_use_.assign(static_cast<size_t>(rows_), false);
}

void Win32ConsoleCells::WriteRow(int row, std::u16string_view cells) {
  std::vector<CHAR_INFO> line(cells.size());
  for (size_t i = 0; i < cells.size(); ++i) {
    line[i].Char.UnicodeChar = static_cast<WCHAR>(cells[i]);
    line[i].Attributes = attributes_;
  }
  SHORT y = static_cast<SHORT>(top_ + row - 1);
  SMALL_RECT region{left_, y, static_cast<SHORT>(left_ + cells.size() - 1), y};
  WriteConsoleOutputW(output_, line.data(), COORD{static_cast<SHORT>(cells.size()), 1}, COORD{0, 0},
                      &region);
  // An interrupt leaves the cursor below what is in use.
  if (row >= 1 && row <= rows_)
    in_use_[static_cast<size_t>(row - 1)] = cells.find_first_not_of(u' ') != std::u16string_view::npos;
  // Stops at row 1 even when all rows are blank. With rows 1 and 4 in use, last is 4 and the noted
  // row is top_ + 3.
  int last = rows_;
  while (last > 1 && !in_use_[static_cast<size_t>(last - 1)]) --last;
  // The column goes first, so that it is already set once a row of 0 or more tells RestoreConsole
  // there is a frame.
  InterlockedExchange(&g_console.frame_left, left_);
  InterlockedExchange(&g_console.frame_last_row, top_ + last - 1);
}

void Win32ConsoleCells::PlaceCursor(int column, int row) {
  SetConsoleCursorPosition(output_, COORD{static_cast<SHORT>(left_ + column - 1),
                                          static_cast<SHORT>(top_ + row - 1)});
}

void Win32ConsoleCells::EndAfter(int row) {
  PlaceCursor(1, row);
  DWORD written = 0;
  WriteConsoleW(output_, L"\r\n", 2, &written, nullptr);
  // Otherwise RestoreConsole would move the cursor back and end the line again.
  InterlockedExchange(&g_console.frame_last_row, -1);
}
