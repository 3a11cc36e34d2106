// SPDX-License-Identifier: GPL-2.0-or-later
#include "synchroniser/modes/desc_mode.h"

#include <gtest/gtest.h>

#include "tests/support/mode_fixture.h"

namespace tarnvel {
namespace {

// An echo-list line: the tag in columns 1 to 20, the description from 21.
std::string Listed(const std::string& tag, const std::string& description) {
  // The tag may be at most 20 characters long: the subtraction is unsigned, so a longer one would
  // wrap to a huge blank count. "BOTH" gets 16 blanks, which puts its description at column 21.
  return tag + std::string(20 - tag.size(), ' ') + description;
}

// Each table row handed to Check gives a name, the rows before, the rows expected after, then the
// number of areas changed and the number of warnings given. The two counts match what
// DescMode::EditArea adds to AreasChanged and WarningsGiven, so a case fails on a wrong count even
// when the rows are right.
class DescModeTest : public testing::Test {
 protected:
  // The board of every case: an echo list and SQAFIX.CFG that know some
  // tags.
  void SetUpBoard(ModeFixture& fixture) {
    // "EMPTY" and "BOTHEMPTY" end before column 21: they are listed with an empty description,
    // which differs from not being listed. "NETWORK" has NET in its tag to show that only the
    // Style line marks netmail. The leading blank of " New text" is dropped on the way into a Desc
    // row.
    fixture.EchoList({
        "; an echo list",
        Listed("FOO.BAR", " New text"),
        Listed("BOTH", "Echo text"),
        "EMPTY",
        Listed("LONG", std::string(120, 'L')),
        Listed("NETWORK", "Found in the list"),
        "BOTHEMPTY",
        Listed("SQAEMPTY", "List text"),
    });
    // Empty quotes give an empty description that counts as found, while an entry without quotes
    // gives none. BOTH, BOTHEMPTY and SQAEMPTY are also in the echo list, so they test which text
    // goes into the Desc row and which beside it; ONLYSQA, QUOTES and NOQUOTES are not.
    fixture.SqaFixEntries({
        "BOTH /msg/both \"Sqa text\"",
        "ONLYSQA /msg/onlysqa \"Only sqa\"",
        "QUOTES /msg/quotes \"\"",
        "NOQUOTES /msg/noquotes",
        "BOTHEMPTY /msg/bothempty \"Sqa for empty\"",
        "SQAEMPTY /msg/sqaempty \"\"",
    });
  }

  void Check(const std::vector<ModeCase>& cases) {
    // The board goes in as a function because CheckModeCases supplies the fixture it is set up on.
    CheckModeCases("-DESC",
                   [this](ModeFixture& fixture) { SetUpBoard(fixture); }, {"; head"}, {"tail"},
                   cases);
  }
};

// The part of the row up to the value stays and only the value is exchanged. Tags are found in any
// case, so "foo.bar" gets the text listed for FOO.BAR, and the Tag line may stand before or after
// the Desc line. With several Desc lines in a block, the last is the one rewritten.
TEST_F(DescModeTest, RewritesTheDescLineOfBlocksWhoseTagHasADescription) {
  // The separator decides three odd cases. A bare "Desc" gets one blank; "Desc" with four blanks
  // and no value keeps three of them; in "DescXYZ" the X counts as the separator and stays, YZ is
  // the value that goes, and a blank is put in because X is none, which gives "DescX New text".
  Check({
      {"the value after the cut column is replaced",
       {"msgarea FOO", "   Tag foo.bar", "   Desc Old text", "   Style Squish Echo", "End MsgArea"},
       {"msgarea FOO", "   Tag foo.bar", "   Desc New text", "   Style Squish Echo", "End MsgArea"},
       1, 0},
      {"both descriptions: a SqaFix comment row follows the Desc row",
       {"MsgArea B", "   Desc   Old", "   Tag both", "End MsgArea"},
       {"MsgArea B", "   Desc   Echo text", ";SqaFix Desc   Sqa text", "   Tag both", "End MsgArea"},
       1, 0},
      {"only SQAFIX.CFG knows the tag",
       {"MsgArea O", "\tDesc\tOld", "\tTag\tONLYSQA", "End MsgArea"},
       {"MsgArea O", "\tDesc\tOnly sqa", "\tTag\tONLYSQA", "End MsgArea"}, 1, 0},
      {"an empty quoted SqaFix description counts as found",
       {"MsgArea Q", " Desc Old", " Tag quotes", "End MsgArea"},
       {"MsgArea Q", " Desc ", " Tag quotes", "End MsgArea"}, 1, 0},
      {"an echo-list line with nothing after the tag field cuts the old value",
       {"MsgArea E", "   Desc Old", "   Tag empty", "End MsgArea"},
       {"MsgArea E", "   Desc ", "   Tag empty", "End MsgArea"}, 1, 0},
      {"a Desc line of the keyword alone gets one blank before the description",
       {"MsgArea A", "Desc", "Tag network", "End MsgArea"},
       {"MsgArea A", "Desc Found in the list", "Tag network", "End MsgArea"}, 1, 0},
      {"a Desc line of the keyword and blanks keeps all blanks but the last",
       {"MsgArea A", "Desc    ", "Tag foo.bar", "End MsgArea"},
       {"MsgArea A", "Desc   New text", "Tag foo.bar", "End MsgArea"}, 1, 0},
      {"the character right after the keyword always stays",
       {"MsgArea A", "DescXYZ", "Tag foo.bar", "End MsgArea"},
       {"MsgArea A", "DescX New text", "Tag foo.bar", "End MsgArea"}, 1, 0},
      {"STYLE inside a Desc value does not stop the lookup",
       {"MsgArea A", " Desc Lifestyles and hairstyles", " Tag both", "End MsgArea"},
       {"MsgArea A", " Desc Echo text", ";SqaFix Desc Sqa text", " Tag both", "End MsgArea"}, 1,
       0},
      {"NET outside a Style line does not stop the lookup",
       {"MsgArea N", " Desc Internet", " Tag network", "End MsgArea"},
       {"MsgArea N", " Desc Found in the list", " Tag network", "End MsgArea"}, 1, 0},
      {"a later Desc line is the one rewritten",
       {"MsgArea A", " Desc first", " Desc  second", " Tag foo.bar", "End MsgArea"},
       {"MsgArea A", " Desc first", " Desc  New text", " Tag foo.bar", "End MsgArea"}, 1, 0},
      {"a long description goes in whole, and a long row stays whole",
       {"MsgArea L", " Desc x", " Tag long", " ; " + std::string(150, 'c'), "End MsgArea"},
       {"MsgArea L", " Desc " + std::string(120, 'L'), " Tag long", " ; " + std::string(150, 'c'),
        "End MsgArea"},
       1, 0},
      {"a file that ends inside the block",
       {"MsgArea F", "  Tag FOO.BAR", "  Desc old"},
       {"MsgArea F", "  Tag FOO.BAR", "  Desc New text"}, 1, 0},
      {"a comment after the tag is no part of it",
       {"MsgArea X", "   Tag foo.bar ; the bar", "   Desc Old", "End MsgArea"},
       {"MsgArea X", "   Tag foo.bar ; the bar", "   Desc New text", "End MsgArea"}, 1, 0},
  });
}

// Nothing is cut, whatever column the value starts in: the Desc row keeps
// what stands before its value, the comment row gets the keyword and the
// separator.
TEST_F(DescModeTest, ADescRowKeepsItsWholeValueWithAnyIndentation) {
  const std::string blanks(100, ' ');
  const std::string tabs(120, '\t');
  // The comment row repeats the separator of the Desc row, three blanks or a tab, but not its
  // indentation: ";SqaFix" starts in the first column, where a later run can recognise it. A Desc
  // row made from a Tag line does take over that line's 100 blanks. The "next time" cases feed a
  // finished row back in and expect a count of 0, so running the mode twice must change nothing
  // more.
  Check({
      {"a Desc line indented 100 blanks",
       {"MsgArea B", blanks + "Desc   Old", "   Tag both", "End MsgArea"},
       {"MsgArea B", blanks + "Desc   Echo text", ";SqaFix Desc   Sqa text", "   Tag both",
        "End MsgArea"},
       1, 0},
      {"a Desc line indented 120 tabs",
       {"MsgArea B", tabs + "Desc\tOld", "   Tag both", "End MsgArea"},
       {"MsgArea B", tabs + "Desc\tEcho text", ";SqaFix Desc\tSqa text", "   Tag both",
        "End MsgArea"},
       1, 0},
      {"a value that starts past column 100",
       {"MsgArea F", std::string(110, ' ') + "Desc   Old", "   Tag foo.bar", "End MsgArea"},
       {"MsgArea F", std::string(110, ' ') + "Desc   New text", "   Tag foo.bar", "End MsgArea"},
       1, 0},
      {"the same row the next time",
       {"MsgArea F", std::string(110, ' ') + "Desc   New text", "   Tag foo.bar", "End MsgArea"},
       {"MsgArea F", std::string(110, ' ') + "Desc   New text", "   Tag foo.bar", "End MsgArea"},
       0, 0},
      {"a long description past column 100, and the next time",
       {"MsgArea L", std::string(110, ' ') + "Desc " + std::string(120, 'L'), " Tag long",
        "End MsgArea"},
       {"MsgArea L", std::string(110, ' ') + "Desc " + std::string(120, 'L'), " Tag long",
        "End MsgArea"},
       0, 0},
      {"no Desc line, and a Tag line indented 100 blanks",
       {"MsgArea B", blanks + "Tag both", "End MsgArea"},
       {"MsgArea B", blanks + "Tag both", blanks + "Desc Echo text", ";SqaFix Desc Sqa text",
        "End MsgArea"},
       1, 0},
  });
}

// A row longer than a line is read to holds its first 255 characters: the
// row built for it is what it said when those are its first characters.
// The row goes out whole.
TEST_F(DescModeTest, ARowTheReadingCutIsTheRowBuiltWhenItBeginsSo) {
  // The 200 blanks and "Desc " fill 205 of the 255 characters that are read, which leaves exactly
  // 50 for the value.
  const std::string indent(200, ' ');
  // The row built for LONG has 325 characters. With 50 L's before the x's, the part that was read
  // equals the start of the built row, so the count stays 0 although the built row is what goes
  // out. With 49 L's the 50th character read is an x, and that is a change. The last case has only
  // 56 characters, so it was read whole and is compared whole: 50 L's are not 120.
  Check({
      {"the same description: nothing changed, the row written whole",
       {"MsgArea L", indent + "Desc " + std::string(120, 'L'), " Tag long", "End MsgArea"},
       {"MsgArea L", indent + "Desc " + std::string(120, 'L'), " Tag long", "End MsgArea"}, 0,
       0},
      {"the same first characters: its rest was never read",
       {"MsgArea L", indent + "Desc " + std::string(50, 'L') + std::string(70, 'x'), " Tag long",
        "End MsgArea"},
       {"MsgArea L", indent + "Desc " + std::string(120, 'L'), " Tag long", "End MsgArea"}, 0,
       0},
      {"other first characters: a change",
       {"MsgArea L", indent + "Desc " + std::string(49, 'L') + std::string(71, 'x'), " Tag long",
        "End MsgArea"},
       {"MsgArea L", indent + "Desc " + std::string(120, 'L'), " Tag long", "End MsgArea"}, 1,
       0},
      {"a short row is no cut row",
       {"MsgArea L", " Desc " + std::string(50, 'L'), " Tag long", "End MsgArea"},
       {"MsgArea L", " Desc " + std::string(120, 'L'), " Tag long", "End MsgArea"}, 1, 0},
  });
}

// When neither lookup finds a description, the old Desc value must survive and the warning rows
// follow the end line. NOQUOTES is the counterpart of QUOTES in the first table: its entry exists,
// but without quotes it leaves nothing to write, so it ends here as well.
TEST_F(DescModeTest, BlocksWithoutADescriptionAreCopiedAndWarnedAbout) {
  Check({
      {"a tag nobody knows",
       {"MsgArea X", "   Tag unknown", "   Desc Old", "End MsgArea"},
       Join({"MsgArea X", "   Tag unknown", "   Desc Old", "End MsgArea"}, kDescWarning), 0, 1},
      {"a block without a Tag line",
       {"MsgArea X", "   Desc Old", "End MsgArea"},
       Join({"MsgArea X", "   Desc Old", "End MsgArea"}, kDescWarning), 0, 1},
      {"a SqaFix line without quotes gives no description",
       {"MsgArea X", "   Tag noquotes", "   Desc Old", "End MsgArea"},
       Join({"MsgArea X", "   Tag noquotes", "   Desc Old", "End MsgArea"}, kDescWarning), 0, 1},
      {"a Tag line with only a comment after the keyword",
       {"MsgArea X", "   Tag ; foo.bar", "   Desc Old", "End MsgArea"},
       Join({"MsgArea X", "   Tag ; foo.bar", "   Desc Old", "End MsgArea"}, kDescWarning), 0, 1},
  });
}

// EditArea returns before both lookups, which shows in two ways: the known tags foo.bar and both
// keep "Old", and the unknown tag gets no warning. The Style line may come after Tag and Desc, so
// the whole block has to be read before the area is judged.
TEST_F(DescModeTest, LocalAndNetmailAreasAreNotLookedUp) {
  Check({
      {"Style Squish Local",
       {"MsgArea L", " Tag foo.bar", " Desc Old", " Style Squish Local", "End MsgArea"},
       {"MsgArea L", " Tag foo.bar", " Desc Old", " Style Squish Local", "End MsgArea"}, 0, 0},
      {"Style Squish Net",
       {"MsgArea N", " Tag both", " Desc Old", " Style Squish Net", "End MsgArea"},
       {"MsgArea N", " Tag both", " Desc Old", " Style Squish Net", "End MsgArea"}, 0, 0},
      {"NET as part of a word on the Style line",
       {"MsgArea N", " Style Pvt Netmail", " Tag unknown", "End MsgArea"},
       {"MsgArea N", " Style Pvt Netmail", " Tag unknown", "End MsgArea"}, 0, 0},
  });
}

// The new row is modelled on the Tag line. "Desc" is one letter longer than "Tag", so the 14
// blanks after Tag become 13 and the values line up. At least one separator remains: a single
// blank stays one blank, a tab stays a tab, and "TagFOO.BAR", which has none, still gives "Desc
// New text".
TEST_F(DescModeTest, ABlockWithoutADescLineGetsOneAfterItsTagLine) {
  Check({
      {"in the Tag line's indentation and value column",
       {"MsgArea F", "        Path             /msg/foo", "        Tag              FOO.BAR",
        "        Style            Squish", "End MsgArea"},
       {"MsgArea F", "        Path             /msg/foo", "        Tag              FOO.BAR",
        "        Desc             New text", "        Style            Squish", "End MsgArea"},
       1, 0},
      {"with the SqaFix comment row after it",
       {"MsgArea B", "  Tag both", "End MsgArea"},
       {"MsgArea B", "  Tag both", "  Desc Echo text", ";SqaFix Desc Sqa text", "End MsgArea"},
       1, 0},
      {"a tab after Tag",
       {"MsgArea T", "\tTag\tboth", "End MsgArea"},
       {"MsgArea T", "\tTag\tboth", "\tDesc\tEcho text", ";SqaFix Desc\tSqa text", "End MsgArea"},
       1, 0},
      {"no blank after Tag",
       {"MsgArea T", "TagFOO.BAR", "End MsgArea"},
       {"MsgArea T", "TagFOO.BAR", "Desc New text", "End MsgArea"}, 1, 0},
  });
}

// SetDescription's result drives the count, so these cases fix what "the same" means: the value is
// compared exactly, letter case included, while the kind and number of blanks before it do not
// matter.
TEST_F(DescModeTest, OnlyAChangedRowCounts) {
  // In "DescFound in the list" the F is taken as the separator, so the value read is "ound in the
  // list" and differs. An empty description adds no blank to a bare "Desc", or each such row would
  // count as changed. The row cut at 100 is 6 characters plus 94 L's; it is far shorter than the
  // reading limit, so it gets no allowance as a cut row.
  Check({
      {"a Desc row that already has the text",
       {"MsgArea E", "   Desc Found in the list", "   Tag NETWORK", "End MsgArea"},
       {"MsgArea E", "   Desc Found in the list", "   Tag NETWORK", "End MsgArea"}, 0, 0},
      {"the same text after a tab",
       {"MsgArea O", "\tDesc\tOnly sqa", "\tTag\tONLYSQA", "End MsgArea"},
       {"MsgArea O", "\tDesc\tOnly sqa", "\tTag\tONLYSQA", "End MsgArea"}, 0, 0},
      {"the same text in another case is a change",
       {"MsgArea E", "   Desc found in the list", "   Tag NETWORK", "End MsgArea"},
       {"MsgArea E", "   Desc Found in the list", "   Tag NETWORK", "End MsgArea"}, 1, 0},
      {"a list's leading blank, doubled by an earlier run, is the same text",
       {"MsgArea FOO", "   Tag foo.bar", "   Desc  New text", "End MsgArea"},
       {"MsgArea FOO", "   Tag foo.bar", "   Desc  New text", "End MsgArea"}, 0, 0},
      {"a text glued to the keyword keeps its first letter there, as any value does",
       {"MsgArea N", "DescFound in the list", "Tag network", "End MsgArea"},
       {"MsgArea N", "DescF Found in the list", "Tag network", "End MsgArea"}, 1, 0},
      {"an empty description and a row with no value",
       {"MsgArea E", "   Desc  ", "   Tag empty", "End MsgArea"},
       {"MsgArea E", "   Desc  ", "   Tag empty", "End MsgArea"}, 0, 0},
      {"an empty description and a bare keyword",
       {"MsgArea E", "   Desc", "   Tag empty", "End MsgArea"},
       {"MsgArea E", "   Desc", "   Tag empty", "End MsgArea"}, 0, 0},
      {"a long description in place",
       {"MsgArea L", " Desc " + std::string(120, 'L'), " Tag long", "End MsgArea"},
       {"MsgArea L", " Desc " + std::string(120, 'L'), " Tag long", "End MsgArea"}, 0, 0},
      {"a long description cut at 100 by an earlier run gets its whole text",
       {"MsgArea L", " Desc " + std::string(94, 'L'), " Tag long", "End MsgArea"},
       {"MsgArea L", " Desc " + std::string(120, 'L'), " Tag long", "End MsgArea"}, 1, 0},
      {"both descriptions in place",
       {"MsgArea B", "   Desc   Echo text", ";SqaFix Desc   Sqa text", "   Tag both", "End MsgArea"},
       {"MsgArea B", "   Desc   Echo text", ";SqaFix Desc   Sqa text", "   Tag both", "End MsgArea"},
       0, 0},
  });
}

TEST_F(DescModeTest, ASqaFixCommentRowIsReplacedNotStacked) {
  // These are the two finished rows for tag "both" with three blanks as separator. They serve as
  // input and as expected output, so a case that uses one unchanged shows that row being left
  // alone.
  const std::string desc = "   Desc   Echo text";
  const std::string comment = ";SqaFix Desc   Sqa text";
  // Only the row directly after the Desc row can be replaced, and only if it starts with ";" in
  // the first column followed, after optional blanks, by "sqafix" in any case. "; Sqa Fix" and an
  // indented ";SqaFix" fail that test and are kept. Without a SQAFIX.CFG text nothing is passed
  // for the comment row, so an old one stays; an empty quoted text is passed and leaves ";SqaFix
  // Desc ". An area counts once, whether one or both of its rows change.
  Check({
      {"another text in the row after the Desc row",
       {"MsgArea B", desc, ";SqaFix Desc   Old sqa text", "   Tag both", "End MsgArea"},
       {"MsgArea B", desc, comment, "   Tag both", "End MsgArea"}, 1, 0},
      {"the Desc row changes, the comment row is the same",
       {"MsgArea B", "   Desc   Old", comment, "   Tag both", "End MsgArea"},
       {"MsgArea B", desc, comment, "   Tag both", "End MsgArea"}, 1, 0},
      {"add mode's indented row, in another case",
       {"MsgArea B", desc, ";       sqafix Desc             Sqa text", "   Tag both", "End MsgArea"},
       {"MsgArea B", desc, comment, "   Tag both", "End MsgArea"}, 1, 0},
      {"rows stacked by earlier runs: only the first is replaced",
       {"MsgArea B", "   Desc   Old", ";SqaFix Desc   Old", ";SqaFix Desc   Old", "   Tag both",
        "End MsgArea"},
       {"MsgArea B", desc, comment, ";SqaFix Desc   Old", "   Tag both", "End MsgArea"}, 1, 0},
      {"a comment row further down: a new one goes after the Desc row",
       {"MsgArea B", desc, "   Tag both", comment, "End MsgArea"},
       {"MsgArea B", desc, comment, "   Tag both", comment, "End MsgArea"}, 1, 0},
      {"the sysop's own comments are no comment rows",
       {"MsgArea B", desc, "; Sqa Fix said so", "   ;SqaFix indented", "   Tag both", "End MsgArea"},
       {"MsgArea B", desc, comment, "; Sqa Fix said so", "   ;SqaFix indented", "   Tag both",
        "End MsgArea"},
       1, 0},
      {"only the echo list knows the tag: a comment row stays",
       {"MsgArea F", "   Desc New text", ";SqaFix Desc Older", "   Tag foo.bar", "End MsgArea"},
       {"MsgArea F", "   Desc New text", ";SqaFix Desc Older", "   Tag foo.bar", "End MsgArea"}, 0,
       0},
      {"an empty echo-list description: the comment row keeps the blanks the Desc row keeps",
       {"MsgArea E", "   Desc  Old", "   Tag bothempty", "End MsgArea"},
       {"MsgArea E", "   Desc  ", ";SqaFix Desc  Sqa for empty", "   Tag bothempty", "End MsgArea"},
       1, 0},
      {"the same block the next time",
       {"MsgArea E", "   Desc  ", ";SqaFix Desc  Sqa for empty", "   Tag bothempty", "End MsgArea"},
       {"MsgArea E", "   Desc  ", ";SqaFix Desc  Sqa for empty", "   Tag bothempty", "End MsgArea"},
       0, 0},
      {"a bare keyword: the comment row repeats the blank the Desc row got",
       {"MsgArea S", "Desc", "Tag sqaempty", "End MsgArea"},
       {"MsgArea S", "Desc List text", ";SqaFix Desc ", "Tag sqaempty", "End MsgArea"}, 1, 0},
      {"the same block the next time",
       {"MsgArea S", "Desc List text", ";SqaFix Desc ", "Tag sqaempty", "End MsgArea"},
       {"MsgArea S", "Desc List text", ";SqaFix Desc ", "Tag sqaempty", "End MsgArea"}, 0, 0},
      {"a Desc row that ends the file",
       {"MsgArea B", "   Tag both", desc},
       {"MsgArea B", "   Tag both", desc, comment}, 1, 0},
  });
}

TEST_F(DescModeTest, AWarningAlreadyAfterTheBlockIsNotRepeated) {
  const Lines block = {"MsgArea X", "   Tag unknown", "   Desc Old", "End MsgArea"};
  // Without an end line the block runs to the end of the file, so any warning rows after it are
  // read as part of the block.
  const Lines open_block = {"MsgArea X", "   Tag unknown", "   Desc Old"};
  Lines other_text = kDescWarning;
  // One trailing blank in the fourth row is enough to make this a different text; kDescWarning
  // must have at least four rows for the index to be valid.
  other_text[3] += " ";
  Lines short_of_a_line(kDescWarning.begin(), kDescWarning.end() - 1);
  // The warning counts as present only if all its rows match exactly, directly after the end line
  // or with just Path-Align mode's warning between. Otherwise a full new one goes right after the
  // end line and the near match stays below it. In an open block it goes behind everything
  // instead. A warning after block B does not serve for the next block, and it stays although B
  // now has a description.
  Check({
      {"right after the end line", Join(block, kDescWarning), Join(block, kDescWarning), 0, 0},
      {"after Path-Align mode's warning", Join(block, kAlignWarning, kDescWarning),
       Join(block, kAlignWarning, kDescWarning), 0, 0},
      {"before Path-Align mode's warning", Join(block, kDescWarning, kAlignWarning),
       Join(block, kDescWarning, kAlignWarning), 0, 0},
      {"only Path-Align mode's warning: this one goes right after the end line",
       Join(block, kAlignWarning), Join(block, kDescWarning, kAlignWarning), 0, 1},
      {"a line of other text", Join(block, other_text), Join(block, kDescWarning, other_text), 0,
       1},
      {"a line short", Join(block, short_of_a_line), Join(block, kDescWarning, short_of_a_line), 0,
       1},
      {"not directly after the end line", Join(block, {""}, kDescWarning),
       Join(block, kDescWarning, {""}, kDescWarning), 0, 1},
      {"after another block", Join(Join({"MsgArea B", "   Tag both", "End MsgArea"}, kDescWarning),
                                   block),
       Join(Join({"MsgArea B", "   Tag both", "   Desc Echo text", ";SqaFix Desc Sqa text",
                  "End MsgArea"},
                 kDescWarning),
            block, kDescWarning),
       1, 1},
      {"a block that runs to the end of the file, with the warning as its last rows",
       Join(open_block, kDescWarning), Join(open_block, kDescWarning), 0, 0},
      {"the same block with both modes' warnings last",
       Join(open_block, kDescWarning, kAlignWarning), Join(open_block, kDescWarning, kAlignWarning),
       0, 0},
      {"the same block with Path-Align mode's warning last",
       Join(open_block, kAlignWarning), Join(open_block, kAlignWarning, kDescWarning), 0, 1},
  });
}

// One run over three blocks, which the case tables do not cover: A has both descriptions, B has
// none, C only the echo list's. Text left over from A would show up as a new Desc value in B or as
// a comment row in C.
TEST_F(DescModeTest, ABlockGetsNothingOfTheBlockBeforeIt) {
  ModeFixture fixture;
  fixture.EchoList({Listed("BOTH", "Both listed"), Listed("LISTED", "Listed")});
  // No block has the tag FIRST, so its text must not turn up in the output.
  fixture.SqaFixEntries({"BOTH /b \"Both sqa\"", "FIRST /f \"First\""});
  fixture.ControlFile({"MsgArea A", " Tag both", " Desc x", "End MsgArea",
                       "MsgArea B", " Tag other", " Desc x", "End MsgArea",
                       "MsgArea C", " Tag listed", " Desc x", "End MsgArea"});
  // The lists and the control file have to be in place before the run starts.
  fixture.Start("-DESC");
  EXPECT_EQ(fixture.Output(),
            DosLines(Join({"MsgArea A", " Tag both", " Desc Both listed", ";SqaFix Desc Both sqa",
                           "End MsgArea", "MsgArea B", " Tag other", " Desc x", "End MsgArea"},
                          kDescWarning,
                          {"MsgArea C", " Tag listed", " Desc Listed", "End MsgArea"})));
}

// The tag is known to both sources and EditArea asks both of them, so each lookup receives the
// progress rows and could write to them.
TEST_F(DescModeTest, TheLookupsShowNothingAndTheKeyboardIsPolledOnlyByTheScan) {
  ModeFixture fixture;
  SetUpBoard(fixture);
  fixture.ControlFile({"MsgArea A", " Tag both", " Desc x", "End MsgArea", "last"});
  fixture.Start("-DESC");
  // After ten empty lines come just the rows of the copied file; a message from a lookup would
  // break the match.
  EXPECT_EQ(fixture.Snapshot(), std::string(10, '\n') +
                                    "MsgArea A\n"
                                    " Tag both\n"
                                    " Desc Echo text\n"
                                    ";SqaFix Desc Sqa text\n"
                                    "End MsgArea\n"
                                    "last\n");
  // The exact number matters: a poll added inside a lookup would raise it.
  EXPECT_EQ(fixture.keyboard.Polls(), 2);
}

}  // namespace
}  // namespace tarnvel
