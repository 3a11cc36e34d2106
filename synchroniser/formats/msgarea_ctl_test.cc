// SPDX-License-Identifier: GPL-2.0-or-later
#include "synchroniser/formats/msgarea_ctl.h"

#include <functional>
#include <tuple>

#include <gtest/gtest.h>

#include "synchroniser/model/run_limits.h"
#include "tests/reference/plain_lines.h"
#include "tests/support/mode_fixture.h"

namespace tarnvel {
namespace {

// What a test shows of a block, in a line written in front of it.
using Shown = std::function<std::string(MsgAreaBlock&)>;

// The block's tag and its row count.
std::string TagAndRows(MsgAreaBlock& block) {
  // The count takes in the opening row and the end row, so "MsgArea FOO", "   Tag foo.bar", "End
  // MsgArea" shows as "<FOO.BAR|3>". A block without a tag leaves the place before the "|" empty,
  // as in "<|2>".
  return "<" + std::string(block.Tag()) + "|" + std::to_string(block.Rows().size()) + ">";
}

// Reads the control file item by item as the rewrite modes' walk does,
// and writes each out: a block after a line that shows what was read of it.
std::string Scan(ModeFixture& fixture, const Shown& shown = TagAndRows,
                 const std::function<void(MsgAreaBlock&)>& edit = nullptr) {
  // The caller must have given the fixture its control file before this, since the file is opened
  // here and read straight away.
  fixture.OpenFiles();
  fixture.screen.SetWindow(kEchoWindowTop, fixture.screen.Rows());
  MsgAreaCtl& control = *fixture.control_file;
  // No fact about the areas is announced for this walk; the 0 is an empty AreaFacts mask.
  // FactsOfAreas below passes masks with bits set.
  control.StartRewrite(0);
  {
    // The inner scope ends `out` before the output file beneath it is flushed and read back.
    EchoedOutput out(fixture.output_file, fixture.screen);
    while (!control.AtEnd()) {
      // A line outside any block gives null and has nothing to show or edit, but it is still the
      // current item, so WriteItem below runs for both kinds.
      if (MsgAreaBlock* block = control.ReadItem()) {
        // The shown line is made and written before `edit` runs. It therefore tells of the block
        // as read, while the rows WriteItem writes next carry the edit.
        out.Emit(shown(*block));
        if (edit) edit(*block);
      }
      control.WriteItem(out);
    }
  }
  // What was written must reach the file before Output reads it back for the comparison.
  fixture.output_file.Flush();
  return fixture.Output();
}

// One run of Scan: `control` is the file read, and `output` the lines expected, with a "<...>"
// line in front of each block. `name` is printed when the case fails.
struct ScanCase {
  const char* name;
  Lines control;
  Lines output;
};

// The tag comes from the Tag rows and not from the name on the MsgArea line. Blanks inside it are
// dropped and letters raised, so "\tTAG\tfo o" gives FOO. Text right after the keyword counts, so
// "Tagline x" gives LINEX, and a second Tag row in the block adds to the first, so "Tag a" and
// "Tag b" give AB. The rows themselves must come out byte for byte.
TEST(RewriteScanTest, CopiesLinesAndHandsOverBlocks) {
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
  for (const ScanCase& c : cases) {
    // A fresh fixture for each case keeps the output and the echo of one case out of the next.
    ModeFixture fixture;
    fixture.ControlFile(c.control);
    // Scan has to run before Echo is asked for on the next line, as the walk is what fills the
    // screen. The same lines are then expected in the file and on the screen.
    EXPECT_EQ(Scan(fixture), DosLines(c.output)) << c.name;
    EXPECT_EQ(fixture.Echo(), EchoOf(c.output)) << c.name;
  }
}

// The end row, and whether Update-Description mode's warning stands after
// the block already.
std::string EndRowAndWarning(MsgAreaBlock& block) {
  // Rows count from 0, so a closed block of three rows shows 2. The warning asked for is the
  // no-description one, which is why kAlignWarning alone gives a line without "|follows".
  return "<" + std::to_string(block.EndRow()) +
         (block.WarningFollows(AreaWarning::kNoDescription) ? "|follows>" : ">");
}

// A closed block ends at its end line and the warning is looked for behind it. An open block has
// swallowed the warning as rows of its own, so its end row has to be moved up in front of it, from
// the last row back to 1 for "MsgArea A", "Tag a". With "; later" behind the five warning rows the
// end row stays the last one, 1 + 5 + 1 = 7, though the warning is still found.
TEST(RewriteScanTest, LooksForTheModesWarningPastTheEndLineAndAtTheEndOfTheFile) {
  const Lines block = {"MsgArea A", "Tag a", "End MsgArea"};
  const Lines open_block = {"MsgArea A", "Tag a"};
  // The warning without its last line: the file ends before the whole of it could be compared, and
  // that must count as no warning.
  Lines partial(kDescWarning.begin(), kDescWarning.end() - 1);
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
    // Looking past the end line must not use up what it looks at. The lines behind a block, even a
    // block that opens among them, still have to come out once and in order.
    EXPECT_EQ(Scan(fixture, EndRowAndWarning), DosLines(c.output)) << c.name;
    EXPECT_EQ(fixture.Echo(), EchoOf(c.output)) << c.name;
  }
}

// Keywords and the tag are found in an upper-case reading of each row, while the row is written as
// it stood: "end msgarea" closes the block and comes out in lower case. The byte \x82 passes
// through unchanged.
TEST(RewriteScanTest, EveryLineAfterTheFirstIsTestedInUpperCase) {
  ModeFixture fixture;
  fixture.ControlFile({"outside", "MsgArea a", "Tag \x82.x", "end msgarea", "outside"});
  EXPECT_EQ(Scan(fixture), DosLines({"outside", "<\x82.X|3>", "MsgArea a", "Tag \x82.x",
                                     "end msgarea", "outside"}));
}

// The line outside a block has 300 bytes and is cut to 255. The Desc row has 8 + 200 = 208 bytes,
// below the limit, and must come out whole.
TEST(RewriteScanTest, LinesAreCutOnlyAtTheReadLimit) {
  std::string outside(300, 'a');
  std::string row = "   Desc " + std::string(200, 'd');
  ModeFixture fixture;
  fixture.ControlFile({outside, "MsgArea A", row, "End MsgArea"});
  EXPECT_EQ(Scan(fixture),
            DosLines({outside.substr(0, 255), "<|3>", "MsgArea A", row, "End MsgArea"}));
}

// The count is one opening row, 400 comment rows, the Tag row and the end row, 403 in all. Rows
// past any small fixed size must be neither lost nor put out of order.
TEST(RewriteScanTest, ABlockMayHaveAnyNumberOfLines) {
  std::vector<std::string> control = {"MsgArea BIG"};
  for (int i = 0; i < 400; ++i) control.push_back("  ; line " + std::to_string(i));
  control.push_back("Tag big");
  control.push_back("End MsgArea");
  ModeFixture fixture;
  fixture.ControlFile(control);
  std::vector<std::string> expected = {"<BIG|403>"};
  expected.insert(expected.end(), control.begin(), control.end());
  EXPECT_EQ(Scan(fixture), DosLines(expected));
}

// Two Tag rows of 200 bytes would join to 400, and the tag stops at 255. The part compared is "<",
// 255 times X and "|4", which makes 1 + 255 + 2 = 258 bytes.
TEST(RewriteScanTest, TheBlockTagStopsAtTheLineLimit) {
  ModeFixture fixture;
  std::string value(200, 'x');
  fixture.ControlFile({"MsgArea A", "Tag " + value, "Tag " + value, "End MsgArea"});
  Scan(fixture);
  EXPECT_EQ(fixture.Output().substr(0, 258), "<" + std::string(255, 'X') + "|4");
}

// Each case is the text before, the text added and the result. Blanks take no room: 250 bytes have
// room for five more, so " bcdefgh" adds "bcdef", and 254 bytes take the "b" of "b c" and nothing
// else.
TEST(RewriteScanTest, AppendNonBlanksDropsBlanksAndTabsAndStopsAtTheLineLimit) {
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
    std::string to = before;
    AppendNonBlanks(to, text);
    EXPECT_EQ(to, after) << text;
  }
}

TEST(RewriteScanTest, CtrlZEndsTheFile) {
  ModeFixture fixture;
  // The literal is split after \x1A because a hex escape takes every hex digit that follows, and
  // the E of "End" is one. The end line stands behind the Ctrl-Z, so the block is left open with
  // two rows.
  fixture.ControlText("one\r\nMsgArea A\r\nTag a\r\n\x1A" "End MsgArea\r\n");
  EXPECT_EQ(Scan(fixture), DosLines({"one", "<A|2>", "MsgArea A", "Tag a"}));
}

// The number is the column where the keyword stands, 3 for " \t DESCRIPTION", so blanks before it
// are passed over and more letters behind it do no harm. Any other text before it gives npos, even
// where the keyword turns up inside a later word, like STYLE in LIFESTYLES.
TEST(RewriteScanTest, AKeywordHasOnlyBlanksBeforeItAndAnEndLineReadsEndBeforeMsgArea) {
  const std::vector<std::tuple<std::string, std::string, size_t>> cases = {
      {"DESC X", "DESC", 0},
      {" \t DESCRIPTION", "DESC", 3},
      {"XDESC", "DESC", std::string::npos},
      {"DESC LIFESTYLES", "STYLE", std::string::npos},
      {"", "DESC", std::string::npos},
  };
  for (const auto& [line, keyword, at] : cases)
    EXPECT_EQ(CarriesKeyword(line, keyword), at) << line;
  // The test lines are given in upper case already. E, N and D may be spread out, but MSGAREA has
  // to be the next thing after them. A later MSGAREA does not make up for other text in between,
  // as "ENDMSG MSGAREA" shows.
  EXPECT_TRUE(EndsBlock("E N D MSGAREA"));
  EXPECT_TRUE(EndsBlock("END MSGAREA MSGAREA"));
  EXPECT_FALSE(EndsBlock("MSGAREA END"));
  EXPECT_FALSE(EndsBlock("ENDS MSGAREA"));
  EXPECT_FALSE(EndsBlock("END"));
  // Blanks and tabs anywhere among E, N and D, and none inside MSGAREA.
  for (std::string line : {"E\tN D  MSGAREA", "ENDMSGAREA", "END MSGAREAX", "END MSGAREA ;C"})
    EXPECT_TRUE(EndsBlock(line)) << line;
  for (std::string line : {"ENDMSG MSGAREA", "END MSG AREA", "END X MSGAREA", "EN", "E", ""})
    EXPECT_FALSE(EndsBlock(line)) << line;
}

TEST(RewriteScanTest, LinesBeginningWithAControlCharacterOrBangToAtAreCopiedWithoutALook) {
  for (int c = 0; c < 256; ++c) {
    // The bytes that still get a look are 0, 9, 31, 32 and everything from 65 up. Tab (9) and
    // blank (32) have to be among them, because both may stand in front of a keyword. Digits, ";"
    // and "@" fall into 33 to 64.
    bool expected = (c >= 1 && c <= 8) || (c >= 10 && c <= 30) || (c >= 33 && c <= 64);
    EXPECT_EQ(IsCopiedWithoutALook(std::string(1, static_cast<char>(c)) + "x"), expected) << c;
  }
  EXPECT_FALSE(IsCopiedWithoutALook(""));
}

TEST(RewriteScanTest, InsertedRowsMoveTheRestDown) {
  ModeFixture fixture;
  fixture.ControlFile({"MsgArea A", "b", "End MsgArea"});
  // InsertRow hands back the new row to be filled. Row 2 was the end line, which moves to row 3,
  // so the new text lands inside the block.
  auto insert = [](MsgAreaBlock& block) { block.InsertRow(2) = "inserted"; };
  auto end_row = [](MsgAreaBlock& block) { return std::to_string(block.EndRow()); };
  EXPECT_EQ(Scan(fixture, end_row, insert), DosLines({"2", "MsgArea A", "b", "inserted", "End MsgArea"}));
}

// The facts of every area of a file, those `asked` worked out as it is read.
std::vector<std::string> FactsOfAreas(const Lines& control, AreaFacts asked) {
  ModeFixture fixture;
  fixture.ControlFile(control);
  fixture.OpenFiles();
  MsgAreaCtl& file = *fixture.control_file;
  // The facts asked for are announced before the first item is read, so that they can be gathered
  // on the way.
  file.StartRewrite(asked);
  std::vector<std::string> facts;
  // Nothing is written in this loop. Each area is turned into text at once, before ReadItem moves
  // on to the next item.
  while (!file.AtEnd())
    if (MsgAreaBlock* area = file.ReadItem()) facts.push_back(FactsOf(*area));
  return facts;
}

// The last field gives the area's lines counted from 1 over the whole file: behind "; head" a
// block of six rows is 2-7. Two Path rows join without their blanks, so "/p1" and "/p2 x" give
// /P1/P2X. A Desc row that names NET and STYLE makes an area net or local but leaves it looked up,
// whereas the Style rows with Net, Netmail or ;Local here also take it out of the lookup.
TEST(MsgAreaCtlTest, AnAreaSaysWhatItsBlockSays) {
  const std::vector<std::pair<Lines, std::vector<std::string>>> cases = {
      {{"; head", "MsgArea FIDO_DOT_SYSOP", "   Tag fido.sysop ; the old one",
        "   Desc  The sysops' echo", "   Path c:\\msg\\Sysop", "   Style Squish Echo\tPub ;ok",
        "End MsgArea", "; tail"},
       {"FIDO.SYSOP|FIDO_DOT_SYSOP|The sysops' echo|C:\\MSG\\SYSOP|Squish Echo Pub|echo|looked "
        "up|2-7"}},
      {{"MsgArea NETMAIL", "Style Squish Net", "Path /p1", "  Path /p2 x", "End MsgArea"},
       {"|NETMAIL||/P1/P2X|Squish Net|net or local|not looked up|1-5"}},
      // The two readings of netmail and local areas part here.
      {{"MsgArea L", " Desc Internet lifestyle", " Tag l", "End MsgArea"},
       {"L|L|Internet lifestyle|||net or local|looked up|1-4"}},
      {{"MsgArea N", " Style Pvt Netmail", " Tag n", "End MsgArea"},
       {"N|N|||Pvt Netmail|net or local|not looked up|1-4"}},
      {{"MsgArea E", " Style Squish ;Local", " Tag e", "End MsgArea"},
       {"E|E|||Squish|net or local|not looked up|1-4"}},
      {{"MsgArea A", " Desc", " Tag a", "End MsgArea", "MsgAreaB", "Tag b", "Style"},
       {"A|A||||echo|looked up|1-4", "B|B||||echo|looked up|5-7"}},
      // The empty row after an opening line that ends the file is no line
      // of the file.
      {{"first", "MsgArea LAST"}, {"|LAST||||echo|looked up|2-2"}},
  };
  for (const auto& [control, facts] : cases) {
    // Announcing facts must not change an answer. With nothing announced and with all three bits
    // set, every area has to say the same.
    for (AreaFacts asked : {0u, kPathFact | kNetOrLocalFact | kStyleNamesNetOrLocalFact})
      EXPECT_EQ(FactsOfAreas(control, asked), facts)
          << control[0] << " ... " << control.back() << ", announced " << asked;
  }
}

// What an area says is what its lines said as read: the rows an edit puts
// in or replaces say nothing of it, and the rows an edit moves are still
// found.
TEST(MsgAreaCtlTest, EditsLeaveWhatTheAreaSaysAsItWasRead) {
  ModeFixture fixture;
  fixture.ControlFile({"MsgArea F", " Tag foo", " Path /old", "End MsgArea", "MsgArea G",
                       " Desc Old text", " Tag g", " Path /old", "End MsgArea"});
  // FOO has no Desc row, so one is inserted and its Path row moves down before SetPath has to find
  // it. The other area has a Desc row, which is replaced where it stands.
  auto edit = [](MsgAreaBlock& area) {
    if (area.Tag() == "FOO") {
      EXPECT_TRUE(area.SetDescription("Internet lifestyle", "Local news"));
      EXPECT_EQ(area.Description(), "") << "it had none";
      EXPECT_FALSE(area.IsNetOrLocal());
      EXPECT_EQ(area.Path(), "/OLD");
      EXPECT_TRUE(area.SetPath("/new"));
    } else {
      EXPECT_TRUE(area.SetDescription("New text", std::nullopt));
      // The new path holds both STYLE and NET. If the area were judged by its edited rows,
      // IsNetOrLocal below would turn true.
      EXPECT_TRUE(area.SetPath("/styles/net"));
      EXPECT_EQ(area.Description(), "Old text");
      EXPECT_FALSE(area.IsNetOrLocal()) << "the Path line as read names no STYLE and NET";
      EXPECT_EQ(area.Path(), "/OLD");
    }
  };
  auto nothing = [](MsgAreaBlock&) { return std::string("-"); };
  EXPECT_EQ(Scan(fixture, nothing, edit),
            DosLines({"-", "MsgArea F", " Tag foo", " Desc Internet lifestyle",
                      ";SqaFix Desc Local news", " Path /new", "End MsgArea", "-", "MsgArea G",
                      " Desc New text", " Tag g", " Path /styles/net", "End MsgArea"}));
}

// Blocks play no part in this reading: "tag d" counts outside one. Each Tag keyword gives the text
// behind it, so "Tag Tag c ;x" gives TAGC and then C, while a commented Tag line gives none.
TEST(MsgAreaCtlTest, ReadNamedTagsGivesEveryTagInTheOrderOfTheFile) {
  ModeFixture fixture;
  fixture.ControlFile({"MsgArea A", "  Tag a.b", "End MsgArea", "; Tag no", "Tag Tag c ;x", "tag d"});
  fixture.OpenFiles();
  MsgAreaCtl& file = *fixture.control_file;
  std::vector<std::string> tags;
  auto all = [&tags](std::string_view tag) {
    tags.emplace_back(tag);
    return true;
  };
  EXPECT_TRUE(file.ReadNamedTags(all));
  EXPECT_EQ(tags, (std::vector<std::string>{"A.B", "TAGC", "C", "D"}));
  tags.clear();
  // The callback stops the reading by returning false. C itself is still handed over, D is not,
  // and the call as a whole still returns true.
  EXPECT_TRUE(file.ReadNamedTags([&tags](std::string_view tag) {
    tags.emplace_back(tag);
    return tag != "C";
  }));
  EXPECT_EQ(tags, (std::vector<std::string>{"A.B", "TAGC", "C"})) << "from the start, up to the stop";
  EXPECT_FALSE(file.IsEmpty());

  ModeFixture empty;
  empty.ControlText("");
  empty.OpenFiles();
  EXPECT_FALSE(empty.control_file->ReadNamedTags(all));
  EXPECT_TRUE(empty.control_file->IsEmpty());
}

TEST(AddModePiecesTest, BlockNameStyleAndOrigin) {
  EXPECT_EQ(BlockName("FIDO.SYSOP"), "FIDO_DOT_SYSOP");
  EXPECT_EQ(BlockName("A..B"), "A_DOT__DOT_B");
  EXPECT_EQ(BlockName("PLAIN"), "PLAIN");
  // Each dot turns into the five bytes "_DOT_", so 100 dots would make 500 bytes; the name is cut
  // at 255.
  EXPECT_EQ(BlockName(std::string(100, '.')).size(), 255u);

  struct Style {
    AreaStorage storage;
    bool pass_through;
    std::string text;
  };
  const Style styles[] = {
      {AreaStorage::kSquish, false, "Pub Echo RealName Squish"},
      {AreaStorage::kMsg, false, "Pub Echo RealName *.MSG"},
      // Nothing is kept of a pass-through area, whatever its storage says.
      {AreaStorage::kSquish, true, "Pub Echo RealName PASSTHROUGH"},
      {AreaStorage::kMsg, true, "Pub Echo RealName PASSTHROUGH"},
  };
  for (const Style& style : styles) {
    TosserArea area;
    area.Storage = style.storage;
    area.PassThrough = style.pass_through;
    EXPECT_EQ(StyleText(area), style.text);
  }

  // Without an address a "." stands in both places. The "-" and the "p" of "2:2-3/p4" are dropped,
  // and a domain after "@" is kept in upper case.
  EXPECT_EQ(OriginText(""), ".  .  Your Origin Line");
  EXPECT_EQ(OriginText("1:234/5"), "1:234/5  1:234/5  Your Origin Line");
  EXPECT_EQ(OriginText("2:2-3/p4"), "2:23/4  2:23/4  Your Origin Line");
  EXPECT_EQ(OriginText("1:2/3@fidonet"), "1:2/3@FIDONET  1:2/3@FIDONET  Your Origin Line");
}

// Blanks in front of the description go, blanks behind it stay. A blank is added only if the kept
// part ends in something else and there is a description to set off, so "Desc" with "  " stays
// "Desc". The row is not cut at any of the lengths tried.
TEST(DescValueRowTest, TheDescriptionFollowsOneSeparator) {
  const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
      {"   Desc ", "New text", "   Desc New text"},
      {"   Desc ", " New text", "   Desc New text"},
      {"   Desc ", " \t New text ", "   Desc New text "},
      {"   Desc   ", "New text", "   Desc   New text"},
      {"\tDesc\t", "New text", "\tDesc\tNew text"},
      {"Desc", "New text", "Desc New text"},
      {"Desc", " New text", "Desc New text"},
      {"DescX", "New text", "DescX New text"},
      {"   Desc ", "", "   Desc "},
      {"Desc", "  ", "Desc"},
      {"", "New text", "New text"},
      {"Desc ", std::string(120, 'x'), "Desc " + std::string(120, 'x')},
      {std::string(110, ' ') + "Desc ", "New text", std::string(110, ' ') + "Desc New text"},
  };
  for (const auto& [kept, description, row] : cases)
    EXPECT_EQ(DescValueRow(kept, description), row) << "[" << kept << "][" << description << "]";
}

// The character right after DESC counts as the separator whatever it is, so "DESCXY" is cut at 5.
// Further blanks are passed too, up to the value, but without a value the last blank of several is
// left behind the cut: "DESC  " is cut at 5 of its 6 bytes and "DESC \t \t" at 7 of 8.
TEST(DescCutColumnTest, FindsWhereTheValueBegins) {
  const std::vector<std::tuple<std::string, size_t, size_t>> cases = {
      {"   DESC OLD TEXT", 3, 8},
      {"DESC", 0, 4},
      {"DESC ", 0, 5},
      {"DESC  ", 0, 5},
      {"DESC \t \t", 0, 7},
      {"DESC\t\tX", 0, 6},
      {"DESC X", 0, 5},
      {"DESCXY", 0, 5},
  };
  for (const auto& [line, desc, cut] : cases) EXPECT_EQ(DescCutColumn(line, desc), cut) << line;
}

// One token is replaced, and the blanks around it and the rest of the row stay. A row without a
// value gets the path at its end, with a blank put in only if none is there.
TEST(ReplacePathValueTest, ReplacesTheFirstTokenAfterTheKeyword) {
  const std::vector<std::tuple<std::string, std::string>> cases = {
      {"Path /old", "Path /new"},
      {"  path\t/old\t;c", "  path\t/new\t;c"},
      {"Path/old rest", "Path/new rest"},
      {"Path", "Path /new"},
      {"Path   ", "Path   /new"},
  };
  for (const auto& [row, replaced] : cases) EXPECT_EQ(ReplacePathValue(row, "/new"), replaced);
}

// NET may stand anywhere, even in a comment or inside INTERNET, once STYLE stands before any ";",
// and STYLE inside LIFESTYLE counts as well. LOCAL needs a STYLE too, or has to be the first word
// of a comment line, so "; THIS IS LOCAL" does not protect.
TEST(ProtectsBlockTest, TheNetAndLocalRules) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"STYLE SQUISH NET", true},
      {"STYLE SQUISH ECHO ;NET", true},
      {"STYLE SQUISH NET ;NETMAIL", true},
      {";STYLE SQUISH NET", false},
      {"STYLE SQUISH ECHO ;LOCAL", true},
      {"STYLE SQUISH LOCAL", true},
      {"STYLE SQUISH LOCAL ;OLD", true},
      {";STYLE SQUISH LOCAL", false},
      {"DESC INTERNET LIFESTYLE", true},
      {"DESC LIFESTYLE NETWORK", true},
      {"DESC NET ; STYLE", false},
      {";LOCAL", true},
      {" ; \tLOCAL AREA", true},
      {"; THIS IS LOCAL", false},
      {"DESC LOCAL NEWS", false},
      {"TAG NETWORK", false},
      {"STYLE SQUISH ECHO", false},
      {"", false},
  };
  for (const auto& [line, protects] : cases) EXPECT_EQ(ProtectsBlock(line), protects) << line;
}

}  // namespace
}  // namespace tarnvel
