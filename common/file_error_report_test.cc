// SPDX-License-Identifier: GPL-2.0-or-later
#include "common/file_error_report.h"

#include <gtest/gtest.h>

#include "platform/screen.h"
#include "platform/snapshot.h"

namespace {

// Checks the error report by its text on a screen. The helper writes a "status" line first, so
// each snapshot also shows that the report begins at the cursor and leaves an empty line after
// earlier output.
std::string Report(int code, UnknownCodeLine line) {
  Screen screen(25);
  screen.WriteLine("status");
  WriteFileErrorReport(screen, code, "D:/MAX/MSGAREA.CTL", line);
  return SnapshotText(screen);
}

TEST(FileErrorReportTest, EveryCodeOfTheTableHasItsReason) {
  // Repeats the codes and texts rather than reading them from the code under test, so a changed
  // reason fails here.
  const std::pair<int, const char*> table[] = {
      {2, "File not found"},    {3, "Path not found"},      {5, "Access denied"},
      {6, "Invalid handle"},    {8, "Not enough memory"},   {10, "Invalid Environment"},
      {11, "Invalid Format"},   {18, "No more files"},
  };
  for (const auto& [code, reason] : table)
    EXPECT_EQ(Report(code, UnknownCodeLine::kShow),
              std::string("status\n\nError accessing : D:/MAX/MSGAREA.CTL\n\nReason : ") + reason +
                  "\n")
        << code;
}

TEST(FileErrorReportTest, AnUnknownCodeGetsTheFallbackAndTheCodeLineWhereAsked) {
  const std::string head =
      "status\n\nError accessing : D:/MAX/MSGAREA.CTL\n\n"
      "Reason : Like, um. Dude. Like, something went wrong, or something.\n";
  // Code 4 has no row in the table.
  EXPECT_EQ(Report(4, UnknownCodeLine::kShow), head + "Code   : 4\n");
  EXPECT_EQ(Report(4, UnknownCodeLine::kOmit), head);
}

}  // namespace
