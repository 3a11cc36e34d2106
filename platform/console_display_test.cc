// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/console_display.h"

#include <map>
#include <thread>

#include <gtest/gtest.h>

namespace {

// What a console would hold, and what was done to it.
struct RecordingCells : ConsoleCells {
  // `rows` keeps the latest cells of each row, while `written` logs every write in order. Tests
  // clear the log to see what one step wrote.
  void WriteRow(int row, std::u16string_view cells) override {
    rows[row] = std::u16string(cells);
    written.push_back(row);
  }
  void PlaceCursor(int column, int row) override {
    cursor = {column, row};
    // Counted apart from the position, so that placing the cursor again where it already stands
    // can be noticed.
    ++placements;
  }
  void EndAfter(int row) override { ended_after = row; }

  std::map<int, std::u16string> rows;
  std::vector<int> written;
  std::pair<int, int> cursor{0, 0};
  int placements = 0;
  int ended_after = 0;
};

// A row is written at the full console width, so expected text needs its trailing blanks.
std::u16string Padded(std::u16string text, size_t width = 80) {
  text.resize(width, u' ');
  return text;
}

TEST(ConsoleDisplayTest, TheFirstFrameFillsTheWindowAndLaterOnesOnlyTheRowsThatChanged) {
  RecordingCells cells;
  ConsoleDisplay display(cells, 80, 25);
  Screen screen(25, &display);
  screen.MoveTo(1, 3);
  screen.Write("\xDA\xC4 hello \xFE");
  screen.Refresh();
  ASSERT_EQ(cells.written.size(), 25u) << "whatever the window held before is covered";
  EXPECT_EQ(cells.rows[3], Padded(u"\u250C\u2500 hello \u25A0"));
  EXPECT_EQ(cells.rows[1], Padded(u""));
  // The text is 10 bytes long: two line glyphs, a blank, five letters, a blank and the square.
  // From column 1 it leaves the cursor in column 11.
  EXPECT_EQ(cells.cursor, std::make_pair(11, 3));

  cells.written.clear();
  screen.MoveTo(1, 9);
  screen.Write("status");
  // Puts the cursor back where the first frame had it, so that row 9 is the only difference from
  // that frame.
  screen.MoveTo(11, 3);
  screen.Refresh();
  EXPECT_EQ(cells.written, std::vector<int>{9});
  EXPECT_EQ(cells.cursor, std::make_pair(11, 3));

  int placements = cells.placements;
  cells.written.clear();
  screen.Refresh();
  EXPECT_TRUE(cells.written.empty());
  EXPECT_EQ(cells.placements, placements) << "the cursor stayed where it was";
}

TEST(ConsoleDisplayTest, EveryByteOfTheCodePageHasItsGlyph) {
  RecordingCells cells;
  ConsoleDisplay display(cells, 80, 25);
  Screen screen(25, &display);
  const struct {
    unsigned char byte;
    char16_t glyph;
  } cases[] = {{0x00, u' '},     {0x01, u'\u263A'}, {0x1B, u'\u2190'}, {'A', u'A'},
               {0x7F, u'\u2302'}, {0x82, u'\u00E9'}, {0xB3, u'\u2502'}, {0xC0, u'\u2514'},
               {0xD9, u'\u2518'}, {0xE1, u'\u00DF'}, {0xFE, u'\u25A0'}, {0xFF, u'\u00A0'}};
  std::string bytes;
  // The bytes go out as one string from column 1, so case i lands in cell i of row 1.
  for (const auto& c : cases) bytes += static_cast<char>(c.byte);
  screen.Write(bytes);
  screen.Refresh();
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(cells.rows[1][i], cases[i].glyph) << "byte " << int(cases[i].byte);
}

TEST(ConsoleDisplayTest, ASmallConsoleShowsTheTopLeftClipped) {
  RecordingCells cells;
  ConsoleDisplay display(cells, 10, 3);
  Screen screen(25, &display);
  screen.WriteLine("0123456789abcdef");
  // Beyond the 10 by 3 console both ways, so column 30 and row 20 are expected to be held at 10
  // and 3.
  screen.MoveTo(30, 20);
  screen.Refresh();
  EXPECT_EQ(cells.written, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(cells.rows[1], u"0123456789");
  EXPECT_EQ(cells.cursor, std::make_pair(10, 3)) << "the cursor never leaves the window";
}

TEST(ConsoleDisplayTest, ChangesArePaintedAtTheFramePaceAndAtOnceOnARefresh) {
  RecordingCells cells;
  ConsoleDisplay display(cells, 80, 25);
  Screen screen(25, &display);
  screen.PaceFrames(true);
  screen.Refresh();
  cells.written.clear();
  for (int i = 0; i < 1000; ++i) {
    screen.MoveTo(1, 23);
    screen.WriteLine("Squish Area : " + std::to_string(i));
  }
  // Only row 23 changes, so each painted frame adds one entry. The limit of 2 leaves room for
  // frames that fall due during the loop.
  EXPECT_LE(cells.written.size(), 2u) << "a thousand updates in well under a frame";
  screen.Refresh();
  EXPECT_EQ(cells.rows[23], Padded(u"Squish Area : 999"));

  // Lets more than a frame's time pass since the Refresh above, so that the next paint is due.
  std::this_thread::sleep_for(kTerminalFrameInterval * 2);
  cells.written.clear();
  // There is no Refresh in or after this loop, so any row written comes from Changed alone.
  for (int i = 0; i < kChangesPerClockCheck; ++i) {
    screen.MoveTo(1, 5);
    screen.WriteLine("later " + std::to_string(i));
  }
  EXPECT_FALSE(cells.written.empty()) << "a busy run is shown without any refresh";
}

TEST(ConsoleDisplayTest, FinishLeavesTheCursorBelowTheLastRowInUse) {
  RecordingCells cells;
  ConsoleDisplay display(cells, 80, 40);
  Screen screen(40, &display);
  screen.MoveTo(1, 12);
  screen.WriteLine("summary");
  // These blanks follow the summary line. A row of blanks is not in use, so the last row stays 12.
  screen.Write("    ");
  display.Finish(screen);
  EXPECT_EQ(cells.ended_after, 12);
  EXPECT_EQ(display.LastRowShown(), 12);
  EXPECT_EQ(cells.rows[12], Padded(u"summary"));
}

}  // namespace
