// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/screen.h"

#include <gtest/gtest.h>

#include "platform/fakes.h"
#include "platform/snapshot.h"

namespace {

// Drives the screen model directly and checks its cursor, its rows and the frames that reach a
// display. The cases without a display read the model back through its accessors or as snapshot
// text. One case attaches a FrameLog to see when a frame is sent and whether it may be skipped.
// Each test builds its own Screen, so none depends on the order of the others.
TEST(ScreenTest, WritesAndLineEndsMoveTheCursor) {
  Screen screen(25);
  screen.Write("abc");
  EXPECT_EQ(screen.CursorColumn(), 4);
  screen.NewLine();
  screen.WriteLine("second");
  EXPECT_EQ(screen.RowText(1), "abc");
  EXPECT_EQ(screen.RowText(2), "second");
  EXPECT_EQ(screen.CursorRow(), 3);
  EXPECT_EQ(screen.CursorColumn(), 1);
}

TEST(ScreenTest, PositionsCountWithinTheWindowAndOutsideAreIgnored) {
  Screen screen(25);
  screen.SetWindow(11, 25);
  EXPECT_EQ(screen.CursorRow(), 11);
  // Row 2 of a window that starts at row 11 is screen row 11 + 2 - 1 = 12.
  screen.MoveTo(5, 2);
  EXPECT_EQ(screen.CursorRow(), 12);
  EXPECT_EQ(screen.CursorColumn(), 5);
  screen.MoveTo(1, 16);  // row 26 of the screen: outside
  screen.MoveTo(81, 1);
  screen.MoveTo(0, 1);
  EXPECT_EQ(screen.CursorRow(), 12);
  EXPECT_EQ(screen.CursorColumn(), 5);
}

TEST(ScreenTest, AWindowThatDoesNotFitIsIgnored) {
  Screen screen(25);
  screen.SetWindow(11, 50);
  EXPECT_EQ(screen.WindowTop(), 1);
  EXPECT_EQ(screen.WindowBottom(), 25);
  // A top below the bottom is refused too, and the full window stays.
  screen.SetWindow(11, 10);
  EXPECT_EQ(screen.WindowTop(), 1);
}

TEST(ScreenTest, TheWindowScrollsAndTheRowsAboveStay) {
  Screen screen(25);
  screen.MoveTo(1, 9);
  screen.Write("status");
  screen.SetWindow(11, 13);
  // Four lines pass through three rows: the line end after "three" scrolls "one" out, the one
  // after "four" scrolls "two" out, and row 13 is left blank for the cursor.
  for (const char* line : {"one", "two", "three", "four"}) screen.WriteLine(line);
  EXPECT_EQ(screen.RowText(9), "status");
  EXPECT_EQ(screen.RowText(11), "three");
  EXPECT_EQ(screen.RowText(12), "four");
  EXPECT_EQ(screen.RowText(13), "");
  EXPECT_EQ(screen.CursorRow(), 13);
}

TEST(ScreenTest, TheLastRowOfTheWholeScreenScrollsItUp) {
  Screen screen(25);
  screen.WriteLine("top");
  screen.MoveTo(1, 25);
  // The line end on row 25 moves all rows up by one, so "top" is lost and "bottom" lands on row
  // 24.
  screen.WriteLine("bottom");
  EXPECT_EQ(screen.RowText(1), "");
  EXPECT_EQ(screen.RowText(24), "bottom");
  EXPECT_EQ(screen.CursorRow(), 25);
}

TEST(ScreenTest, LongTextWrapsButAFullRowTakesOneRow) {
  Screen screen(25);
  // After 80 characters the column is 81 and the wrap is still pending; the line end resets it, so
  // no empty row appears. Of the 85 below, five wrap.
  screen.WriteLine(std::string(80, 'x'));
  screen.WriteLine(std::string(85, 'y'));
  EXPECT_EQ(screen.RowText(1), std::string(80, 'x'));
  EXPECT_EQ(screen.RowText(2), std::string(80, 'y'));
  EXPECT_EQ(screen.RowText(3), "yyyyy");
  EXPECT_EQ(screen.CursorRow(), 4);
}

TEST(ScreenTest, ClearingWorksOnTheWindowAndTheLine) {
  Screen screen(25);
  screen.WriteLine("keep");
  screen.MoveTo(1, 12);
  screen.Write("abcdef");
  screen.MoveTo(3, 12);
  screen.ClearToEndOfLine();
  EXPECT_EQ(screen.RowText(12), "ab");
  EXPECT_EQ(screen.CursorColumn(), 3);
  // Clear blanks rows 10 to 25 only, which is why "keep" on row 1 survives.
  screen.SetWindow(10, 25);
  screen.Clear();
  EXPECT_EQ(screen.RowText(1), "keep");
  EXPECT_EQ(screen.RowText(12), "");
  EXPECT_EQ(screen.CursorRow(), 10);
}

TEST(ScreenTest, TheDisplayHearsOfWholeLinesAndGroupsOnly) {
  FrameLog log;
  Screen screen(25, &log);
  screen.MoveTo(1, 3);
  screen.Write("half a ");
  screen.ClearToEndOfLine();
  // MoveTo, Write and ClearToEndOfLine change the model without telling the display.
  EXPECT_TRUE(log.frames.empty()) << "a row still being written";
  screen.WriteLine("line");
  ASSERT_EQ(log.frames.size(), 1u);
  EXPECT_TRUE(log.frames[0].at_once) << "frames are shown at once unless paced";
  EXPECT_EQ(log.frames[0].rows[2], "half a line");

  screen.PaceFrames(true);
  {
    ScreenGroup block(screen);
    screen.WriteLine("first row");
    {
      // Ending this group lowers the open count from 2 to 1; a frame goes out only at 0.
      ScreenGroup inner(screen);
      screen.WriteLine("second row");
    }
    screen.MoveTo(1, 10);
    screen.Write("last");
    EXPECT_EQ(log.frames.size(), 1u) << "nothing of the group before its end";
  }
  ASSERT_EQ(log.frames.size(), 2u);
  EXPECT_FALSE(log.frames[1].at_once) << "a paced frame may be skipped";
  // The log's rows count from 0, so index 3 is screen row 4, where the earlier line end left the
  // cursor.
  EXPECT_EQ(log.frames[1].rows[3], "first row");
  EXPECT_EQ(log.frames[1].rows[4], "second row");
  EXPECT_EQ(log.frames[1].rows[9], "last");

  screen.PaceFrames(false);
  // PaceFrames sends nothing by itself; the third frame comes from Refresh, which ignores pacing.
  screen.Refresh();
  ASSERT_EQ(log.frames.size(), 3u);
  EXPECT_TRUE(log.frames[2].at_once);
}

TEST(SnapshotTest, RowsWithoutTrailingBlanksAndNoTrailingEmptyRows) {
  Screen screen(50);
  screen.WriteLine("\xDA\xC4\xBF  ");
  screen.NewLine();
  screen.WriteLine("x");
  screen.MoveTo(1, 30);  // beyond the 25 rows of the log
  screen.Write("not shown");
  // The empty row between two used ones is kept, while those after "x" are dropped.
  EXPECT_EQ(SnapshotText(screen), "┌─┐\n\nx\n");
}

}  // namespace
