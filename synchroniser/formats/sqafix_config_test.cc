// SPDX-License-Identifier: GPL-2.0-or-later
#include "synchroniser/formats/sqafix_config.h"

#include <gtest/gtest.h>

#include "synchroniser/run/escape_watch.h"
#include "synchroniser/run/work_files.h"
#include "tests/reference/plain_lines.h"
#include "tests/support/fake_board.h"

namespace tarnvel {
namespace {

// Checks how a work-file line splits and which lines of SQAFIX.CFG reach the work file. The split
// test runs a table of lines; the copy tests use a fake board whose keyboard counts polls and
// presses ESC at a chosen one, so they fix both the bytes written and the moment at which the copy
// stops.
TEST(SplitSqaFixLineTest, FirstTokenAndQuotedDescription) {
  struct Case {
    std::string line, tag;
    bool quote;
    std::string description;
  };
  const Case cases[] = {
      {"FIDO.SYSOP d:\\msg\\sysop \"Sysop chat\" -x", "FIDO.SYSOP", true, "Sysop chat"},
      {" \tfido.sysop\tpath \"Open to the end", "FIDO.SYSOP", true, "Open to the end"},
      {"A path \"\"", "A", true, ""},
      {"A path no quotes", "A", false, ""},
      {"LONELY", "", false, ""},
      {"A \"first\" \"second\"", "A", true, "first"},
  };
  for (const Case& c : cases) {
    SqaFixLine split = SplitSqaFixLine(c.line);
    EXPECT_EQ(split.Tag, c.tag) << c.line;
    EXPECT_EQ(split.QuoteFound, c.quote) << c.line;
    EXPECT_EQ(split.Description, c.description) << c.line;
  }
}

class SqaFixWorkFileTest : public testing::Test {
 protected:
  // The whole copy happens in this call, so a test has to set its keys beforehand.
  std::string Write(const std::string& config) {
    board.files.AddFile("SQAFIX.CFG", config);
    std::unique_ptr<WorkDirectory> work_dir = board.files.MakeWorkDirectory("/tmp/", "w.", nullptr);
    WorkFiles work{*work_dir, board.platform.paths};
    WriteSqaFixWorkFile(board.files, "SQAFIX.CFG", work, escape);
    return board.files.Contents(WorkFilePath(work, kSqaFixWorkName));
  }
  FakeBoard board;
  EscapeWatch escape{board.keyboard};
};

TEST_F(SqaFixWorkFileTest, TheEchoAreaLinesGoInLessTheirKeyword) {
  // Of the two blanks after echoarea one goes with the keyword, so the second line begins with the
  // other.
  EXPECT_EQ(Write("; SqaFix\r\nEchoArea FIDO /m/fido \"Fido\"\r\n\r\nNode 2:250/1\r\n"
                  "  echoarea  two /m/two\r\n"),
            "FIDO /m/fido \"Fido\"\r\n two /m/two\r\n");
  // The comment, empty and Node lines cost no poll.
  EXPECT_EQ(board.keyboard.Polls(), 2);
}

TEST_F(SqaFixWorkFileTest, EscapeStopsTheCopyAndAnAbortedRunReadsNothing) {
  // A goes out after the first poll; the ESC at the second comes before B is written.
  board.keyboard.KeyAtPoll(2, Keyboard::kEscape);
  EXPECT_EQ(Write("EchoArea A /a\r\nEchoArea B /b\r\n"), "A /a\r\n");
  EXPECT_TRUE(escape.Aborted());
  FakeBoard aborted;
  EscapeWatch stopped(aborted.keyboard);
  aborted.keyboard.KeyAtPoll(1, Keyboard::kEscape);
  // Takes the ESC ahead of the copy, which then finds the run already aborted.
  stopped.Poll();
  aborted.files.AddFile("SQAFIX.CFG", "EchoArea A /a\r\n");
  std::unique_ptr<WorkDirectory> work_dir = aborted.files.MakeWorkDirectory("/tmp/", "w.", nullptr);
  WorkFiles work{*work_dir, aborted.platform.paths};
  WriteSqaFixWorkFile(aborted.files, "SQAFIX.CFG", work, stopped);
  EXPECT_EQ(aborted.files.Contents(WorkFilePath(work, kSqaFixWorkName)), "");
  EXPECT_EQ(aborted.files.Count(MemoryFileSystem::Operation::kOpen), 0) << "SQAFIX.CFG unread";
}

}  // namespace
}  // namespace tarnvel
