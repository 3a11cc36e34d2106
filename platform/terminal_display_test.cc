// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/terminal_display.h"

#include <thread>

#include <gtest/gtest.h>

namespace {

// Drives a TerminalDisplay through a Screen and checks the exact bytes that reach the terminal.
// Sent gathers those bytes and counts the writes; the callback from Sink points back at it, so a
// Sent is declared before the display and has to outlive it. The tests look either at what came
// since a clear or at the tail of the stream.
struct Sent {
  std::string bytes;
  int writes = 0;
  std::function<void(const std::string&)> Sink() {
    return [this](const std::string& b) {
      bytes += b;
      ++writes;
    };
  }
};

TEST(TerminalDisplayTest, PaintsOnlyRowsThatChanged) {
  Sent sent;
  TerminalDisplay display(sent.Sink(), 80, 25);
  Screen screen(25, &display);
  screen.Refresh();
  EXPECT_NE(sent.bytes.find("\x1b[2J"), std::string::npos) << "the first frame clears";
  sent.bytes.clear();
  screen.MoveTo(1, 3);
  screen.Write("\xDA\xC4 hello");
  screen.Refresh();
  // The row is sent from column 1, with the two box characters as UTF-8 and an erase for the rest.
  // The cursor then goes to column 9, behind the 8 characters written.
  EXPECT_EQ(sent.bytes, "\x1b[3;1H┌─ hello\x1b[K\x1b[3;9H");
}

TEST(TerminalDisplayTest, ChangesWithinAFrameIntervalAreNotPaintedUntilARefresh) {
  Sent sent;
  TerminalDisplay display(sent.Sink(), 80, 25);
  Screen screen(25, &display);
  screen.PaceFrames(true);
  screen.Refresh();
  int before = sent.writes;
  for (int i = 0; i < 1000; ++i) {
    screen.MoveTo(1, 23);
    screen.WriteLine("Squish Area : " + std::to_string(i));
  }
  EXPECT_LE(sent.writes - before, 2) << "a thousand updates in well under a frame";
  screen.Refresh();
  EXPECT_NE(sent.bytes.find("Squish Area : 999"), std::string::npos);
}

TEST(TerminalDisplayTest, ChangesArePaintedOnceAFrameIntervalHasPassed) {
  Sent sent;
  TerminalDisplay display(sent.Sink(), 80, 25);
  Screen screen(25, &display);
  screen.PaceFrames(true);
  screen.Refresh();
  // Twice the interval, so that a frame is surely due when the clock is next looked at.
  std::this_thread::sleep_for(kTerminalFrameInterval * 2);
  // A run keeps changing the screen; without any refresh its changes still
  // reach the terminal once a frame interval has passed.
  for (int i = 0; i < kChangesPerClockCheck; ++i) {
    screen.MoveTo(1, 5);
    screen.WriteLine("later " + std::to_string(i));
  }
  EXPECT_NE(sent.bytes.find("later"), std::string::npos);
}

TEST(TerminalDisplayTest, ASmallTerminalShowsTheTopLeftClipped) {
  Sent sent;
  TerminalDisplay display(sent.Sink(), 10, 3);
  Screen screen(25, &display);
  screen.WriteLine("0123456789abcdef");
  screen.WriteLine("short");
  screen.MoveTo(1, 20);
  screen.Write("row twenty");
  screen.Refresh();
  EXPECT_NE(sent.bytes.find("\x1b[1;1H0123456789"), std::string::npos);
  EXPECT_EQ(sent.bytes.find("0123456789\x1b[K"), std::string::npos)
      << "a full-width row gets no erase, which would take its last character";
  EXPECT_EQ(sent.bytes.find("abcdef"), std::string::npos);
  EXPECT_EQ(sent.bytes.find("row twenty"), std::string::npos);
  // The screen's cursor stands at row 20, column 11, so it is held to the terminal's last cell,
  // row 3, column 10.
  EXPECT_EQ(sent.bytes.substr(sent.bytes.size() - 7), "\x1b[3;10H");
}

TEST(TerminalDisplayTest, FinishLeavesTheCursorBelowTheLastRowInUse) {
  Sent sent;
  TerminalDisplay display(sent.Sink(), 80, 40);
  Screen screen(40, &display);
  screen.MoveTo(1, 12);
  screen.WriteLine("summary");
  display.Finish(screen);
  // Row 12 is the last with text; the CR LF from there moves below it.
  EXPECT_EQ(sent.bytes.substr(sent.bytes.size() - 9), "\x1b[12;1H\r\n");
}

}  // namespace
