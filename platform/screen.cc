// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/screen.h"

#include <algorithm>
#include <cstring>

Screen::Screen(int rows, Display* display)
    : rows_(rows), display_(display),
      cells_(static_cast<size_t>(rows), std::string(kColumns, ' ')),
      row_of_(static_cast<size_t>(rows)),
      bottom_(rows) {
  for (size_t i = 0; i < row_of_.size(); ++i) row_of_[i] = i;
}

void Screen::Whole() {
  if (display_ == nullptr || groups_open_ > 0) return;
  if (paced_)
    display_->Changed(*this);
  else
    display_->Refresh(*this);
}

void Screen::Refresh() {
  if (display_ != nullptr) display_->Refresh(*this);
}

void Screen::SetWindow(int top, int bottom) {
  if (top < 1 || bottom > rows_ || top > bottom) return;
  top_ = top;
  bottom_ = bottom;
  column_ = 1;
  row_ = top;
}

void Screen::Clear() {
  for (int r = top_; r <= bottom_; ++r) Cells(r).assign(kColumns, ' ');
  column_ = 1;
  row_ = top_;
}

void Screen::MoveTo(int column, int row) {
  int screen_row = top_ + row - 1;
  if (column < 1 || column > kColumns || row < 1 || screen_row > bottom_) return;
  column_ = column;
  row_ = screen_row;
}

// The rows' texts are always kColumns long, so the cells are written in
// place: the modes show a few texts on every area and echo every line.
void Screen::ClearToEndOfLine() {
  if (column_ <= kColumns)
    std::memset(Cells(row_).data() + (column_ - 1), ' ', static_cast<size_t>(kColumns - column_ + 1));
}

void Screen::ScrollWindowUp() {
  // The window's rows move up by one: its top row's text becomes the new
  // bottom row.
  size_t* rows = row_of_.data() + (top_ - 1);
  size_t count = static_cast<size_t>(bottom_ - top_);
  size_t top_text = rows[0];
  std::memmove(rows, rows + 1, count * sizeof(size_t));
  rows[count] = top_text;
  std::memset(Cells(bottom_).data(), ' ', kColumns);
}

void Screen::NewLine() {
  column_ = 1;
  if (row_ >= bottom_)
    ScrollWindowUp();
  else
    ++row_;
  Whole();
}

void Screen::Write(std::string_view text) {
  while (!text.empty()) {
    if (column_ > kColumns) {
      // The wrap waits for the next character, so that a row of exactly 80
      // characters followed by a line end takes one row, not two.
      column_ = 1;
      if (row_ >= bottom_)
        ScrollWindowUp();
      else
        ++row_;
    }
    size_t room = static_cast<size_t>(kColumns - column_ + 1);
    size_t n = std::min(room, text.size());
    // memmove: a caller may show a piece of a row of this very screen.
    std::memmove(Cells(row_).data() + (column_ - 1), text.data(), n);
    column_ += static_cast<int>(n);
    text.remove_prefix(n);
  }
}

std::string Screen::RowText(int row) const {
  const std::string& cells = Row(row);
  size_t end = cells.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : cells.substr(0, end + 1);
}
