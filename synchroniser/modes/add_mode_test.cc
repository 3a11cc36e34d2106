// SPDX-License-Identifier: GPL-2.0-or-later
#include "synchroniser/modes/add_mode.h"

#include <gtest/gtest.h>

#include "synchroniser/run/run_state.h"
#include "tests/support/fake_board.h"
#include "tests/support/mode_fixture.h"

namespace tarnvel {
namespace {

// Runs the whole program on a FakeBoard and compares the output file, the screen rows and the
// files left behind with what add mode should give. Run() puts the two configuration files in
// place and starts the program, so a test adds its lists or key presses to the board first and
// reads Contents() and Summary() afterwards. The summary replaces the screen form, so the form's
// test drives the walk alone through ModeFixture.
class AddModeTest : public testing::Test {
 protected:
  void SetUp() override {
    board.files.AddFile("MSGAREA.CTL", "");
    board.files.AddFile("SQUISH.CFG", "");
  }
  // Replaces the two empty files from SetUp(), so both switches name a file that exists. `more`
  // goes behind them. The result is 0 even for a run that ESC stopped.
  int Run(const std::string& squish, const std::string& control,
          std::vector<std::string> more = {}) {
    board.files.AddFile("SQUISH.CFG", squish);
    board.files.AddFile("MSGAREA.CTL", control);
    std::vector<std::string> arguments = {"-MMSGAREA.CTL", "-TSQUISH.CFG"};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return board.Run(arguments);
  }
  std::string Summary() {
    std::string text;
    // Each row adds a newline, so blank rows at the bottom become a run of newlines that the loop
    // cuts down to one. Blank rows between the lines stay and are part of the comparison.
    for (int row = 9; row <= 25; ++row) text += board.screen.RowText(row) + "\n";
    while (text.size() >= 2 && text.substr(text.size() - 2) == "\n\n") text.pop_back();
    return text;
  }
  FakeBoard board;
};

// The dot turns into _DOT_ in the area's name but stays in Desc and Tag. Without a description
// source, Desc falls back to the tag. The bare 1:234/5 is no address of the area's own, as -p
// would give, so Origin keeps its dots.
TEST_F(AddModeTest, WritesTheBlockByteForByte) {
  EXPECT_EQ(Run("EchoArea FIDO.SYSOP D:\\MSG\\SYSOP -$ 1:234/5\r\n", ""), 0);
  EXPECT_EQ(board.files.Contents("MSGAREA.TRV"),
            "MsgArea FIDO_DOT_SYSOP\r\n"
            "       Acs              Normal\r\n"
            "       Desc             FIDO.SYSOP\r\n"
            "       Path             D:\\MSG\\SYSOP\r\n"
            "       Style            Pub Echo RealName Squish\r\n"
            "       Tag              FIDO.SYSOP\r\n"
            "\r\n"
            "       Origin           .  .  Your Origin Line\r\n"
            "End MsgArea\r\n"
            "\r\n");
  EXPECT_EQ(Summary(),
            "Input Files :\n"
            "Maximus MSGAREA.CTL  : MSGAREA.CTL\n"
            "Squish SQUISH.CFG    : SQUISH.CFG\n"
            "\n"
            "Output file          : MSGAREA.TRV\n"
            "\n"
            "Tarnvel added 1 area to MSGAREA.TRV\n");
}

// A is left out because the control file has it as "a": tags match in either case. NOPATH has no
// path and the next three lines are no echo areas, so B and C make the two areas of the summary.
TEST_F(AddModeTest, AddsOnlyMissingEchoAreasInTheTossersOrderAndARedeclaredOneOnce) {
  EXPECT_EQ(Run("EchoArea B /m/b -$\r\n"
                "EchoArea A /m/a -$\r\n"
                "EchoArea NOPATH\r\n"
                "NetArea NETMAIL /m/net -$\r\n"
                "BadArea BAD /m/bad\r\nDupeArea DUPES /m/dupes\r\n"
                "EchoArea C /m/Mixed/Case -$ -p2:250/17.1\r\n"
                "EchoArea B /m/b2 -p2:250/17.2\r\n",
                "MsgArea A\r\n   Tag a\r\nEnd MsgArea\r\n"),
            0);
  // Cutting at C's first line checks two things at once: B's block is complete, and nothing stands
  // before it or between it and C.
  std::string out = board.files.Contents("MSGAREA.TRV");
  // B where it was first declared, with the path and address of its second
  // line and the storage of its first.
  EXPECT_EQ(out.substr(0, out.find("MsgArea C\r\n")),
            "MsgArea B\r\n"
            "       Acs              Normal\r\n"
            "       Desc             B\r\n"
            "       Path             /m/b2\r\n"
            "       Style            Pub Echo RealName Squish\r\n"
            "       Tag              B\r\n"
            "\r\n"
            "       Origin           2:250/17.2  2:250/17.2  Your Origin Line\r\n"
            "End MsgArea\r\n"
            "\r\n");
  // The line end in the last string matters: a bare "/m/b" would also be found in B's valid path
  // /m/b2.
  for (const char* absent : {"MsgArea A", "NOPATH", "NETMAIL", "BAD", "DUPES", "/m/b\r\n"})
    EXPECT_EQ(out.find(absent), std::string::npos) << absent;
  EXPECT_NE(out.find("       Path             /m/Mixed/Case\r\n"), std::string::npos);
  EXPECT_NE(out.find("       Origin           2:250/17.1  2:250/17.1  Your Origin Line\r\n"),
            std::string::npos);
  EXPECT_NE(Summary().find("Tarnvel added 2 areas to MSGAREA.TRV\n"), std::string::npos);
}

// P3 stands behind the area that is added, so the count must go on after a block was written.
// Together the two boards cover singular and plural of both lines: 1 area with 3 skipped, then 2
// areas with 1 skipped.
TEST_F(AddModeTest, PassThroughAreasAreCountedInTheSummary) {
  EXPECT_EQ(Run("EchoArea P1 /m/p1 -0\r\nEchoArea P2 /m/p2 -0\r\nEchoArea NEW /m/new -$\r\n"
                "EchoArea P3 /m/p3 -0\r\n",
                "; a line, so that the pass-through test is made\r\n", {"-Pass"}),
            0);
  EXPECT_NE(Summary().find("Tarnvel added 1 area to MSGAREA.TRV\n"
                           "Tarnvel skipped 3 passthrough areas\n"),
            std::string::npos)
      << Summary();
  FakeBoard one;
  // The control file needs some text here too, or the pass-through test would not be made.
  one.files.AddFile("C", "x\r\n");
  one.files.AddFile("S", "EchoArea P1 /m/p1 -0\r\nEchoArea N1 /n1\r\nEchoArea N2 /n2\r\n");
  EXPECT_EQ(one.Run({"-MC", "-TS", "-Pass"}), 0);
  EXPECT_EQ(one.screen.RowText(15), "Tarnvel added 2 areas to MSGAREA.TRV");
  EXPECT_EQ(one.screen.RowText(16), "Tarnvel skipped 1 passthrough area");
}

// A Tag line counts even outside a MsgArea block, so A is known and no area changes. WriteResult
// then returns before it writes a line.
TEST_F(AddModeTest, NothingToAddErasesTheOutputAndSaysNothingMore) {
  EXPECT_EQ(Run("EchoArea A /m/a -$\r\n", "Tag A\r\n"), 0);
  EXPECT_FALSE(board.files.Exists("MSGAREA.TRV"));
  EXPECT_EQ(Summary(),
            "Input Files :\n"
            "Maximus MSGAREA.CTL  : MSGAREA.CTL\n"
            "Squish SQUISH.CFG    : SQUISH.CFG\n"
            "\n"
            "Output file          : MSGAREA.TRV\n");
}

// With both sources the list gives Desc and SqaFix goes into a comment row. With one source the
// Path row must follow Desc directly, which is why those two searches run on into "Path".
TEST_F(AddModeTest, DescriptionsComeFromTheListThenSqaFixAndTheCommentNeedsBoth) {
  board.files.AddFile("LIST.NA", "BOTH                From the list\r\nLISTONLY            Listed\r\n");
  board.files.AddFile("SQAFIX.CFG",
                      "EchoArea BOTH /m/both \"From SqaFix\"\r\n"
                      "EchoArea SQONLY /m/sq \"SqaFix only\"\r\n");
  EXPECT_EQ(Run("EchoArea BOTH /m/both -$\r\nEchoArea LISTONLY /m/l -$\r\n"
                "EchoArea SQONLY /m/s -$\r\n",
                "", {"-BLIST.NA", "-RSQAFIX.CFG"}),
            0);
  std::string out = board.files.Contents("MSGAREA.TRV");
  EXPECT_NE(out.find("MsgArea BOTH\r\n       Acs              Normal\r\n"
                     "       Desc             From the list\r\n"
                     ";       SqaFix Desc             From SqaFix\r\n"
                     "       Path             /m/both\r\n"),
            std::string::npos);
  EXPECT_NE(out.find("       Desc             Listed\r\n       Path"), std::string::npos);
  EXPECT_NE(out.find("       Desc             SqaFix only\r\n       Path"), std::string::npos);
  EXPECT_NE(Summary().find("SqaFix SQAFIX.CFG    : SQAFIX.CFG\n"
                           "BACKBONE.NA-type     : LIST.NA\n"),
            std::string::npos);
}

TEST(AddModeFormTest, TheScreenFormShowsTheLastAreaAdded) {
  // The walk alone, so that the form can be seen before a summary replaces it.
  ModeFixture fixture(25);
  fixture.EchoList({"FIRST               One"});
  std::string long_description(60, 'd');
  fixture.EchoList({"SECOND.AREA         " + long_description});
  // The second area passes mail through and is added all the same, because -Pass is not given; its
  // style says PASSTHROUGH. It also shows that -P works like -p.
  fixture.EchoAreas({"FIRST /m/first -$", "SECOND.AREA /m/second -0 -P1:2/3"});
  fixture.Start("");
  std::string form;
  for (int row = 11; row <= 24; ++row) form += fixture.screen.RowText(row) + "|\n";
  // The bar marks where a row's text ends. A row holds 79 characters: the 24 before the
  // description leave room for 55 of its 60 letters.
  EXPECT_EQ(form,
            "Adding :|\n"
            "|\n"
            "MsgArea SECOND_DOT_AREA|\n"
            "       Acs              Normal|\n"
            "       Desc             " + std::string(55, 'd') + "|\n"
            "       Path             /m/second|\n"
            "       Style            Pub Echo RealName PASSTHROUGH|\n"
            "       Tag              SECOND.AREA|\n"
            "|\n"
            "       Origin           1:2/3  1:2/3  Your Origin Line|\n"
            "End MsgArea|\n"
            "|\n"
            "Squish Area : SECOND.AREA|\n"
            "BACKBONE.NA : SECOND.AREA|\n");
  EXPECT_NE(fixture.Output().find("       Desc             " + long_description + "\r\n"),
            std::string::npos)
      << "the file gets the whole description";
}

TEST_F(AddModeTest, FaultyListTagsWarnAfterTheSummary) {
  // The description starts one column too early: in column 20, where the lists that read well have
  // it in column 21. The area is still added, with its tag as the description.
  board.files.AddFile("BAD.NA", "NEW                New area\r\n");
  EXPECT_EQ(Run("EchoArea NEW /m/new -$\r\n", "", {"-BBAD.NA"}), 0);
  std::string summary = Summary();
  EXPECT_NE(summary.find("Tarnvel added 1 area to MSGAREA.TRV\n\n"
                         "At least one BACKBONE.NA area is in error and may have affected the output.\n"
                         "Please check your files and correct the format.\n"),
            std::string::npos)
      << summary;
  EXPECT_NE(board.files.Contents("MSGAREA.TRV").find("       Desc             NEW\r\n"),
            std::string::npos);
}

// Poll 3 comes before A and poll 4 before B, so A is read and its faulty list tag counted before
// ESC takes effect. That is why the list warning appears although no output remains.
TEST_F(AddModeTest, EscapeDuringTheWalkAbortsWithoutOutput) {
  board.files.AddFile("BAD.NA", "A                  bad\r\n");
  // Polls: two while extracting, then one before each entry read.
  board.keyboard.KeyAtPoll(4, Keyboard::kEscape);
  EXPECT_EQ(Run("EchoArea A /m/a\r\nEchoArea B /m/b\r\n", "", {"-BBAD.NA"}), 0);
  EXPECT_FALSE(board.files.Exists("MSGAREA.TRV"));
  EXPECT_EQ(Summary(),
            "At least one BACKBONE.NA area is in error and may have affected the output.\n"
            "Please check your files and correct the format.\n"
            "\n"
            "Tarnvel was aborted by the user!\n");
  // The inputs alone are left: neither the output file nor a work file may survive an aborted run.
  EXPECT_EQ(board.files.Files(),
            (std::vector<std::string>{"BAD.NA", "MSGAREA.CTL", "SQUISH.CFG"}));
}

}  // namespace
}  // namespace tarnvel
