// SPDX-License-Identifier: GPL-2.0-or-later
// The text console as a model in memory: 80 columns by a number of rows,
// code page 437 bytes in its cells, and an output window of whole rows that
// scrolls. The programs only ever write to this model; a Display shows it
// (on a terminal, or as a snapshot at the end of a run).
#pragma once

#include <string>
#include <string_view>
#include <vector>

class Screen;

// Shows the model somewhere. The screen calls Changed() only where it is
// whole (below), in a busy loop, and the display may skip such frames;
// Refresh() must bring what is shown up to date now.
class Display {
 public:
  virtual ~Display() = default;
  virtual void Changed(const Screen& screen) = 0;
  virtual void Refresh(const Screen& screen) = 0;
};

class Screen {
 public:
  static constexpr int kColumns = 80;

  explicit Screen(int rows, Display* display = nullptr);

  // The screen is whole, and the display hears of it, at the end of every
  // line written (NewLine) and at the end of every group of writes (a block,
  // a progress row): so no frame ever shows part of a group, nor a row being
  // written. While frames are paced (a run's busy loops), the display may
  // skip such frames; otherwise each is shown at once.
  void PaceFrames(bool paced) { paced_ = paced; }
  void BeginGroup() { ++groups_open_; }
  void EndGroup() {
    if (--groups_open_ == 0) Whole();
  }

  int Rows() const { return rows_; }
  // Whether a display shows the screen as it changes; without one only the
  // screen at the end is seen (as a snapshot).
  bool Shown() const { return display_ != nullptr; }

  // Restricts output to screen rows top..bottom (full width) and puts the
  // cursor at its top-left cell. A window that does not fit is ignored.
  void SetWindow(int top, int bottom);
  void SetFullWindow() { SetWindow(1, rows_); }
  int WindowTop() const { return top_; }
  int WindowBottom() const { return bottom_; }

  // Clears the window and puts the cursor at its top-left cell.
  void Clear();
  // Column and row within the window; a position outside it is ignored.
  void MoveTo(int column, int row);
  void ClearToEndOfLine();
  void Write(std::string_view text);
  // Carriage return and line feed: column 1 of the next row, scrolling the
  // window when the cursor is on its last row.
  void NewLine();
  void WriteLine(std::string_view text) {
    Write(text);
    NewLine();
  }

  // Brings the display up to date (before a wait, and at the end).
  void Refresh();

  // The 80 cells of a screen row (1-based, whole screen).
  const std::string& Row(int row) const { return cells_[row_of_[row - 1]]; }
  // The row with its trailing blanks removed.
  std::string RowText(int row) const;
  // Cursor position on the whole screen (1-based).
  int CursorColumn() const { return column_; }
  int CursorRow() const { return row_; }

 private:
  void Whole();
  void ScrollWindowUp();
  std::string& Cells(int row) { return cells_[row_of_[row - 1]]; }

  int rows_;
  Display* display_;
  std::vector<std::string> cells_;
  // Which of cells_ shows each screen row: scrolling a window of an echo
  // that passes thousands of lines moves these, not the rows' texts.
  std::vector<size_t> row_of_;
  int top_ = 1;
  int bottom_ = 1;
  int column_ = 1;  // kColumns + 1 means the next character wraps first
  int row_ = 1;
  bool paced_ = false;
  int groups_open_ = 0;
};

// A group of writes that reaches the display as one, for as long as it lives.
class ScreenGroup {
 public:
  explicit ScreenGroup(Screen& screen) : screen_(screen) { screen_.BeginGroup(); }
  ~ScreenGroup() { screen_.EndGroup(); }
  ScreenGroup(const ScreenGroup&) = delete;
  ScreenGroup& operator=(const ScreenGroup&) = delete;

 private:
  Screen& screen_;
};
