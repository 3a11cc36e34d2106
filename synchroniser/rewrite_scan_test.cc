// SPDX-License-Identifier: GPL-2.0-or-later
#include "synchroniser/rewrite_scan.h"

#include <tuple>

#include <gtest/gtest.h>

#include "platform/keyboard.h"
#include "synchroniser/mode_fixture.h"
#include "synchroniser/run_limits.h"
#include "tests/reference/plain_lines.h"

namespace tarnvel {
namespace {

// A mode that shows what the scan handed it: a line with the block tag and
// the row count, then the rows as stored; and it keeps the test copies it
// was given.
class RecordingMode : public RewriteMode {
 public:
  // The fixture needs a complete mode, so the three members below only satisfy the interface; what
  // the tests look at comes from TestBlockLine and EndBlock.
  std::string_view Switch() const override { return "-RECORD"; }
  std::string_view UsageLine() const override { return ""; }
  ModeInputs Inputs() const override { return ModeInputs(); }
  // Nothing is reset here, so `tested` goes on growing over all blocks of a scan.
  void StartBlock() override {}
  void TestBlockLine(size_t row, const TestCopy& test_copy) override {
    // The view from Text() is valid only until the scan reuses its storage for another line, so it
    // is copied into a string of its own.
    tested.push_back(std::to_string(row) + ":" + std::string(test_copy.Text()));
  }
  // The marker line goes out ahead of the rows and through the same Emit, so the output file and
  // the echo both show where a block was handed over. It prints RowCount, not the size of
  // BlockLines, because the vector may still hold strings of earlier, longer blocks.
  void EndBlock(AreaBlock& block, EchoedOutput& out, ModeRun&) override {
    out.Emit("<" + block.Tag + "|" + std::to_string(block.RowCount) + ">");
    out.EmitBlock(block);
  }
  std::vector<std::string> tested;
};

// The control file must be set in the fixture before this call. The mode is the caller's, so that
// what it recorded can be read after the scan.
std::string Scan(ModeFixture& fixture, RecordingMode& mode) {
  fixture.Start(mode);
  return fixture.Output();
}

std::string Scan(ModeFixture& fixture) {
  RecordingMode mode;
  return Scan(fixture, mode);
}

// One control file and what must come out of it, marker lines included. The same list is checked
// against the output file and against the echo.
struct ScanCase {
  const char* name;
  Lines control;
  Lines output;
};

TEST(RewriteScanTest, CopiesLinesAndHandsOverBlocks) {
  // The markers show how the tag is gathered: "fo o" becomes FOO, "Tagline x" gives LINEX because
  // no blank is needed after the keyword, and the Tag lines "a" and "b" of one block join to AB.
  // An opening line that is the last of the file still makes a block of two rows, the second
  // empty.
  const std::vector<ScanCase> cases = {
      {"lines outside blocks are copied once",
       {"; a comment", "2 digits first", "", "Include MsgArea.Inc", "End MsgArea", "  Tag FOO",
        "xMsgArea", "@MsgArea", "[MsgArea"},
       {"; a comment", "2 digits first", "", "Include MsgArea.Inc", "End MsgArea", "  Tag FOO",
        "xMsgArea", "@MsgArea", "[MsgArea"}},
      {"a block from its MsgArea line to its end line",
       {"before", "MsgArea FOO", "   Tag foo.bar", "End MsgArea", "after"},
       {"before", "<FOO.BAR|3>", "MsgArea FOO", "   Tag foo.bar", "End MsgArea", "after"}},
      {"a comment after the tag is no part of it",
       {"MsgArea FOO", "   Tag foo.bar   ; old", "End MsgArea", "MsgArea G", "Tag g%1994;x",
        "End MsgArea"},
       {"<FOO.BAR|3>", "MsgArea FOO", "   Tag foo.bar   ; old", "End MsgArea", "<G|3>",
        "MsgArea G", "Tag g%1994;x", "End MsgArea"}},
      {"blanks and tabs may stand before the keywords",
       {" \tmsgarea x", "\tTAG\tfo o", "\t end \t msgarea trailing text"},
       {"<FOO|3>", " \tmsgarea x", "\tTAG\tfo o", "\t end \t msgarea trailing text"}},
      {"the keyword needs no blank after it",
       {"MsgAreaFOO", "Tagline x", "EndMsgArea"},
       {"<LINEX|3>", "MsgAreaFOO", "Tagline x", "EndMsgArea"}},
      {"a second MsgArea line goes into the open block",
       {"MsgArea A", "Tag a", "MsgArea B", "Tag b", "End MsgArea", "tail"},
       {"<AB|5>", "MsgArea A", "Tag a", "MsgArea B", "Tag b", "End MsgArea", "tail"}},
      {"lines that only look like an end stay in the block",
       {"MsgArea A", ";End MsgArea", "The End MsgArea", "Tag a", "End MsgArea"},
       {"<A|5>", "MsgArea A", ";End MsgArea", "The End MsgArea", "Tag a", "End MsgArea"}},
      {"a Tag keyword after other text, and a commented Tag line, add nothing",
       {"MsgArea A", "  Desc Tag line", ";Tag b", "  %Tag c", "Tag", "Tag ;d", "End MsgArea"},
       {"<|7>", "MsgArea A", "  Desc Tag line", ";Tag b", "  %Tag c", "Tag", "Tag ;d",
        "End MsgArea"}},
      {"a file that ends inside a block",
       {"MsgArea A", "Tag a", "Style Squish"},
       {"<A|3>", "MsgArea A", "Tag a", "Style Squish"}},
      {"a last line that opens a block gets an empty second row",
       {"first", "MsgArea LAST"},
       {"first", "<|2>", "MsgArea LAST", ""}},
      {"two blocks in a row",
       {"MsgArea A", "Tag a", "End MsgArea", "MsgArea B", "Tag b", "End MsgArea"},
       {"<A|3>", "MsgArea A", "Tag a", "End MsgArea", "<B|3>", "MsgArea B", "Tag b",
        "End MsgArea"}},
  };
  // Each case gets a fresh fixture, so neither output nor echo of one case can reach the next.
  for (const ScanCase& c : cases) {
    ModeFixture fixture;
    fixture.ControlFile(c.control);
    EXPECT_EQ(Scan(fixture), DosLines(c.output)) << c.name;
    EXPECT_EQ(fixture.Echo(), EchoOf(c.output)) << c.name;
  }
}

// A mode that writes Update-Description mode's warning after blocks: it
// shows the end row and whether the scan found the warning in place.
class WarningMode : public RecordingMode {
 public:
  // This marker replaces the tag and row count with the end row, counted from 0: a block of three
  // rows with its end line shows <2>, or <2|follows> when the warning already stands after it.
  void EndBlock(AreaBlock& block, EchoedOutput& out, ModeRun&) override {
    out.Emit("<" + std::to_string(block.EndRow) + (block.WarningFollows ? "|follows>" : ">"));
    out.EmitBlock(block);
  }
  // Without this override the group is empty, as it is for RecordingMode, and the scan has no
  // warning to look for past the end line.
  LineGroup WarningAfterBlock() const override { return kDescMissingTag; }
};

TEST(RewriteScanTest, LooksForTheModesWarningPastTheEndLineAndAtTheEndOfTheFile) {
  // The end line is row 2 here. In the open block below, the last row of its own is row 1, which
  // must stay the end row when warnings stand after it.
  const Lines block = {"MsgArea A", "Tag a", "End MsgArea"};
  const Lines open_block = {"MsgArea A", "Tag a"};
  // All lines of the warning but the last: a group that the file's end cuts short must not count
  // as found, and its lines must still be copied.
  Lines partial(kDescWarning.begin(), kDescWarning.end() - 1);
  // The warning has five lines, which explains the larger end rows. An open block of two rows, the
  // warning and one later line make eight rows, so the end row is 7: only warnings at the very end
  // are left out of it. Directly after the opening row the group is not recognised at all, so the
  // end row is 1 + 5 - 1 = 5. Lines the scan looked at in vain must go through the normal path
  // again, or a MsgArea line among them would open no block.
  const std::vector<ScanCase> cases = {
      {"right after the end line, lines after it copied in their order",
       Join(block, kDescWarning, {"after"}), Join({"<2|follows>"}, block, kDescWarning, {"after"})},
      {"after another of this program's warnings", Join(block, kAlignWarning, kDescWarning),
       Join({"<2|follows>"}, block, kAlignWarning, kDescWarning)},
      {"another program's warning alone", Join(block, kAlignWarning),
       Join({"<2>"}, block, kAlignWarning)},
      {"an empty line first", Join(block, {""}, kDescWarning),
       Join({"<2>"}, block, {""}, kDescWarning)},
      {"a line short at the end of the file", Join(block, partial), Join({"<2>"}, block, partial)},
      {"the next block right after the warning", Join(block, kDescWarning, block),
       Join(Join({"<2|follows>"}, block, kDescWarning), {"<2>"}, block)},
      {"the next block inside the lines looked at", Join(block, {"", "MsgArea B", "Tag b"}),
       Join({"<2>"}, block, {"", "<1>", "MsgArea B", "Tag b"})},
      {"a block that runs to the end of the file: its end row is in front of the warnings",
       Join(open_block, kDescWarning, kAlignWarning),
       Join({"<1|follows>"}, open_block, kDescWarning, kAlignWarning)},
      {"such a block with another warning last", Join(open_block, kAlignWarning),
       Join({"<1>"}, open_block, kAlignWarning)},
      {"such a block's SqaFix comment row goes with the Desc row above it",
       Join({"MsgArea A", "Tag a", "Desc x", ";SqaFix Desc y"}, kDescWarning),
       Join({"<2|follows>", "MsgArea A", "Tag a", "Desc x", ";SqaFix Desc y"}, kDescWarning)},
      {"but not with another row", {"MsgArea A", "Tag a", ";SqaFix Desc y"},
       {"<2>", "MsgArea A", "Tag a", ";SqaFix Desc y"}},
      {"such a block with lines after the warning", Join(open_block, kDescWarning, {"; later"}),
       Join({"<7|follows>"}, open_block, kDescWarning, {"; later"})},
      {"such a block with the warning among its first rows",
       Join({"MsgArea A", "Tag a"}, kDescWarning, {"Desc x"}),
       Join({"<7|follows>", "MsgArea A", "Tag a"}, kDescWarning, {"Desc x"})},
      {"the row after the opening row is the block's own",
       Join({"MsgArea A"}, kDescWarning), Join({"<5>", "MsgArea A"}, kDescWarning)},
  };
  for (const ScanCase& c : cases) {
    ModeFixture fixture;
    fixture.ControlFile(c.control);
    WarningMode mode;
    fixture.Start(mode);
    EXPECT_EQ(fixture.Output(), DosLines(c.output)) << c.name;
    EXPECT_EQ(fixture.Echo(), EchoOf(c.output)) << c.name;
  }
}

TEST(RewriteScanTest, EveryLineAfterTheFirstIsTestedInUpperCase) {
  ModeFixture fixture;
  // The byte 0x82 checks that only a to z are changed for the tests; the dot after it also ends
  // the hex escape.
  fixture.ControlFile({"outside", "MsgArea a", "Tag \x82.x", "end msgarea", "outside"});
  RecordingMode mode;
  Scan(fixture, mode);
  // The opening row 0 and the lines outside the block are not handed to the mode, but the end line
  // is.
  EXPECT_EQ(mode.tested, (std::vector<std::string>{"1:TAG \x82.X", "2:END MSGAREA"}));
}

TEST(RewriteScanTest, LinesAreCutOnlyAtTheReadLimit) {
  // 300 characters are over the limit and come out as the first 255; the Desc row has 8 + 200 =
  // 208 and must come out whole.
  std::string outside(300, 'a');
  std::string row = "   Desc " + std::string(200, 'd');
  ModeFixture fixture;
  fixture.ControlFile({outside, "MsgArea A", row, "End MsgArea"});
  EXPECT_EQ(Scan(fixture),
            DosLines({outside.substr(0, 255), "<|3>", "MsgArea A", row, "End MsgArea"}));
}

TEST(RewriteScanTest, ABlockMayHaveAnyNumberOfLines) {
  std::vector<std::string> control = {"MsgArea BIG"};
  // With the MsgArea, Tag and End lines, the 400 comment lines make the 403 rows in the marker.
  for (int i = 0; i < 400; ++i) control.push_back("  ; line " + std::to_string(i));
  control.push_back("Tag big");
  control.push_back("End MsgArea");
  ModeFixture fixture;
  fixture.ControlFile(control);
  std::vector<std::string> expected = {"<BIG|403>"};
  expected.insert(expected.end(), control.begin(), control.end());
  EXPECT_EQ(Scan(fixture), DosLines(expected));
}

TEST(RewriteScanTest, TheBlockTagStopsAtTheLineLimit) {
  ModeFixture fixture;
  std::string value(200, 'x');
  // Each Tag line has 204 characters, so reading cuts neither. Only the joined tag, 200 + 200
  // characters, runs into the limit of 255.
  fixture.ControlFile({"MsgArea A", "Tag " + value, "Tag " + value, "End MsgArea"});
  Scan(fixture);
  // 258 characters are the "<", the 255 of the tag and "|4", the four rows of the block.
  EXPECT_EQ(fixture.Output().substr(0, 258), "<" + std::string(255, 'X') + "|4");
}

TEST(RewriteScanTest, AppendNonBlanksDropsBlanksAndTabsAndStopsAtTheLineLimit) {
  // Only characters that are kept use up room: with 250 there already, the leading blank costs
  // nothing and "bcdef" fills the remaining five.
  const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
      {"", " a \tb\t", "ab"},
      {"x", "", "x"},
      {"x", " \t ", "x"},
      {"", "one  two\tthree", "onetwothree"},
      {"", "\xA0 \x82", "\xA0\x82"},  // high bytes are no blanks
      {std::string(250, 'a'), " bcdefgh", std::string(250, 'a') + "bcdef"},
      {std::string(254, 'a'), "b c", std::string(254, 'a') + "b"},
      {std::string(255, 'a'), "b", std::string(255, 'a')},
  };
  for (const auto& [before, text, after] : cases) {
    // AppendNonBlanks changes its first argument in place, and the case is const, so it works on a
    // copy.
    std::string to = before;
    AppendNonBlanks(to, text);
    EXPECT_EQ(to, after) << text;
  }
}

TEST(RewriteScanTest, CtrlZEndsTheFile) {
  ModeFixture fixture;
  // The literal is split after \x1A because the E of "End" is a hex digit and would otherwise be
  // read as part of the escape. The end line behind the Ctrl-Z is never seen, so the block runs to
  // the end of the file with two rows.
  fixture.ControlText("one\r\nMsgArea A\r\nTag a\r\n\x1A" "End MsgArea\r\n");
  EXPECT_EQ(Scan(fixture), DosLines({"one", "<A|2>", "MsgArea A", "Tag a"}));
}

TEST(RewriteScanTest, TheEchoScrollsInsideRowsElevenToTheLast) {
  ModeFixture fixture(20);
  // Written above the window before the scan, this text would move or vanish if the echo scrolled
  // the whole screen.
  fixture.screen.MoveTo(1, 9);
  fixture.screen.Write("status line");
  std::vector<std::string> control;
  for (int i = 1; i <= 30; ++i) control.push_back("line " + std::to_string(i));
  fixture.ControlFile(control);
  Scan(fixture);
  EXPECT_EQ(fixture.screen.RowText(9), "status line");
  EXPECT_EQ(fixture.screen.RowText(10), "");
  // The last line end leaves the bottom row empty.
  for (int row = 11; row <= 19; ++row)
    EXPECT_EQ(fixture.screen.RowText(row), "line " + std::to_string(row + 11)) << row;
  EXPECT_EQ(fixture.screen.RowText(20), "");
}

TEST(RewriteScanTest, TheKeyboardIsPolledOncePerLineOutsideBlocksAndOncePerBlock) {
  ModeFixture fixture;
  fixture.ControlFile({"one", "MsgArea A", "Tag a", "x", "y", "End MsgArea", "", "two"});
  Scan(fixture);
  // One poll each for "one", the whole block, the empty line and "two"; the rows inside the block
  // add none.
  EXPECT_EQ(fixture.keyboard.Polls(), 4);

  // Lines looked at past the end line are still polled for one by one.
  ModeFixture ahead;
  ahead.ControlFile(Join({"one", "MsgArea A", "Tag a", "End MsgArea"}, kDescWarning, {"two"}));
  WarningMode mode;
  ahead.Start(mode);
  // One poll for "one", one for the block, five for the lines of the warning and one for "two".
  EXPECT_EQ(ahead.keyboard.Polls(), 8);
}

TEST(RewriteScanTest, EscapeStopsTheScanBeforeTheNextLineOrBlock) {
  // The poll that returns ESC, and what has been written by then. Poll 2 comes before the block,
  // so none of it goes out; poll 3 comes after it, so the block is complete and "two" is missing.
  const std::vector<std::pair<int, std::vector<std::string>>> cases = {
      {1, {}},
      {2, {"one"}},
      {3, {"one", "<A|3>", "MsgArea A", "Tag a", "End MsgArea"}},
  };
  for (const auto& [poll, written] : cases) {
    ModeFixture fixture;
    fixture.keyboard.KeyAtPoll(poll, Keyboard::kEscape);
    fixture.ControlFile({"one", "MsgArea A", "Tag a", "End MsgArea", "two", "three"});
    EXPECT_EQ(Scan(fixture), DosLines(written)) << poll;
    EXPECT_TRUE(fixture.escape.Aborted());
    // The count stops at the poll that took ESC, so the scan must not ask the keyboard again
    // afterwards.
    EXPECT_EQ(fixture.keyboard.Polls(), poll);
  }
}

TEST(RewriteScanTest, OtherKeysAreDiscarded) {
  ModeFixture fixture;
  fixture.keyboard.KeyAtPoll(1, 'q');
  fixture.keyboard.KeyAtPoll(2, Keyboard::kExtendedKey);
  fixture.ControlFile({"one", "two"});
  EXPECT_EQ(Scan(fixture), DosLines({"one", "two"}));
  EXPECT_FALSE(fixture.escape.Aborted());
}

TEST(RewriteScanTest, AnAbortedRunWritesNothing) {
  ModeFixture fixture;
  // The test itself makes this first poll, so the run is already aborted when the scan starts.
  fixture.keyboard.KeyAtPoll(1, Keyboard::kEscape);
  fixture.escape.Poll();  // as the extraction before the mode took it
  fixture.ControlFile({"one", "MsgArea A", "End MsgArea"});
  EXPECT_EQ(Scan(fixture), "");
  EXPECT_EQ(fixture.keyboard.Polls(), 1) << "no poll after the one that took ESC";
}

TEST(RewriteScanTest, TheScanReadsTheControlFileFromItsStart) {
  ModeFixture fixture;
  fixture.ControlFile({"one", "two"});
  RecordingMode mode;
  // Open and Execute are called apart, instead of Start, to move the reading position in between.
  // A scan that went on from there would lose "one".
  fixture.Open(mode);
  NextLine(fixture.control_file, kMaxLineLength);  // as add mode's lookups leave it
  fixture.Execute(mode);
  EXPECT_EQ(fixture.Output(), DosLines({"one", "two"}));
}

TEST(RewriteScanTest, AKeywordHasOnlyBlanksBeforeItAndAnEndLineReadsEndBeforeMsgArea) {
  // The line, the keyword and the position expected. In " \t DESCRIPTION" three characters stand
  // before the keyword, hence 3; in "DESC LIFESTYLES" other text stands before STYLE, so it does
  // not count.
  const std::vector<std::tuple<std::string, std::string, size_t>> cases = {
      {"DESC X", "DESC", 0},
      {" \t DESCRIPTION", "DESC", 3},
      {"XDESC", "DESC", std::string::npos},
      {"DESC LIFESTYLES", "STYLE", std::string::npos},
      {"", "DESC", std::string::npos},
  };
  for (const auto& [line, keyword, at] : cases)
    EXPECT_EQ(CarriesKeyword(line, keyword), at) << line;
  EXPECT_TRUE(EndsBlock("E N D MSGAREA"));
  EXPECT_TRUE(EndsBlock("END MSGAREA MSGAREA"));
  EXPECT_FALSE(EndsBlock("MSGAREA END"));
  EXPECT_FALSE(EndsBlock("ENDS MSGAREA"));
  EXPECT_FALSE(EndsBlock("END"));
  // Blanks and tabs anywhere among E, N and D, and none inside MSGAREA.
  for (std::string line : {"E\tN D  MSGAREA", "ENDMSGAREA", "END MSGAREAX", "END MSGAREA ;C"})
    EXPECT_TRUE(EndsBlock(line)) << line;
  // Other text between END and MSGAREA, or a blank inside MSGAREA, spoils the match. The last
  // three lines stop before END is complete, so the test must also cope with running out of
  // characters.
  for (std::string line : {"ENDMSG MSGAREA", "END MSG AREA", "END X MSGAREA", "EN", "E", ""})
    EXPECT_FALSE(EndsBlock(line)) << line;
}

TEST(RewriteScanTest, LinesBeginningWithAControlCharacterOrBangToAtAreCopiedWithoutALook) {
  for (int c = 0; c < 256; ++c) {
    // Zero, tab (9), 31 and blank (32) are outside the ranges. Tab and blank have to be, since
    // they may stand before a keyword; 64 is "@", the last character before the letters.
    bool expected = (c >= 1 && c <= 8) || (c >= 10 && c <= 30) || (c >= 33 && c <= 64);
    EXPECT_EQ(IsCopiedWithoutALook(std::string(1, static_cast<char>(c)) + "x"), expected) << c;
  }
  EXPECT_FALSE(IsCopiedWithoutALook(""));
}

TEST(RewriteScanTest, InsertedRowsMoveTheRestDown) {
  ModeFixture fixture;
  fixture.ControlFile({"MsgArea A", "b", "End MsgArea"});
  // The override may be private: the scan calls it through RewriteMode, where it is public.
  class InsertingMode : public RecordingMode {
    void EndBlock(AreaBlock& block, EchoedOutput& out, ModeRun&) override {
      // The end line moves from row 2 to row 3, and EmitBlock writes it only because RowCount has
      // grown along with the insertion.
      InsertRow(block, 2) = "inserted";
      out.EmitBlock(block);
    }
  } mode;
  fixture.Start(mode);
  EXPECT_EQ(fixture.Output(), DosLines({"MsgArea A", "b", "inserted", "End MsgArea"}));
}

}  // namespace
}  // namespace tarnvel
