/*
 * Checks the line splitters with tables of cases, then runs the lookups on a fake board, once for
 * each of the two lookup kinds. The fixture's helpers put echo lists and a SqaFix work file on the
 * board and set the matching flags in the run. Each lookup test then sets run.area.Tag, calls a
 * lookup and reads run.area, the counters or the screen. Several tests look up more than one tag
 * in the same run, so leftovers from an earlier lookup would show.
 */
#include "synchroniser/description_lookup.h"

#include <gtest/gtest.h>

#include "synchroniser/area_scanner.h"
#include "synchroniser/fake_board.h"
#include "synchroniser/run_state.h"
#include "tests/reference/lookup_kinds.h"

namespace {

// The default width fills the tag field, so text added after it starts at column 21. A tag already
// at or over the width is returned unchanged; the check keeps the unsigned subtraction from
// wrapping.
std::string Pad(const std::string& tag, size_t width = 20) {
  return tag + std::string(width > tag.size() ? width - tag.size() : 0, ' ');
}

TEST(SplitEchoListLineTest, TagFromColumnsOneToTwentyDescriptionRawAfter) {
  struct Case {
    std::string line, tag_field, description;
  };
  // Padding to 22 leaves two blanks at the front of the description, which stay because it is
  // taken raw. Of 25 blanks, 20 fall in the field and vanish and 5 become the description.
  const Case cases[] = {
      {Pad("FIDO.SYSOP") + "Sysop chat", "FIDO.SYSOP          ", "Sysop chat"},
      {Pad("FIDO.SYSOP", 22) + "Sysop chat", "FIDO.SYSOP          ", "  Sysop chat"},
      {"   fido.sysop", "fido.sysop", ""},
      {Pad("X") + "Mixed Case  trailing  ", "X                   ", "Mixed Case  trailing  "},
      {"ABC DEF             desc", "ABC DEF             ", "desc"},
      {"", "", ""},
      {std::string(25, ' '), "", "     "},
  };
  for (const Case& c : cases) {
    EchoListLine split = SplitEchoListLine(c.line);
    EXPECT_EQ(split.tag_field, c.tag_field) << c.line;
    EXPECT_EQ(split.description, c.description) << c.line;
  }
}

TEST(SplitSqaFixLineTest, FirstTokenAndQuotedDescription) {
  struct Case {
    std::string line, tag;
    bool quote;
    std::string description;
  };
  // "LONELY" gives no tag because no blank ends it, while "A path no quotes" keeps its tag and
  // only lacks the quote. The empty pair of quotes differs from that by its flag alone.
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
    EXPECT_EQ(split.tag, c.tag) << c.line;
    EXPECT_EQ(split.quote_found, c.quote) << c.line;
    EXPECT_EQ(split.description, c.description) << c.line;
  }
}

// The run member is declared as ::Run because testing::Test has a member function named Run that
// hides the type inside this class.
class LookupTest : public testing::TestWithParam<LookupKind> {
 protected:
  void SetUp() override { run.lookups = lookups.get(); }
  // Lists are searched in the order they are added. The path, the count and the flag are set
  // together, since ResolveDescription goes by EchoListGiven and not by the paths.
  void AddList(const std::string& name, const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    board.files.AddFile(name, text);
    run.state.EchoListPaths.push_back(name);
    run.state.EchoListCount = static_cast<int>(run.state.EchoListPaths.size());
    run.state.EchoListGiven = true;
  }
  // Writes the work file directly, in place of the extraction from SQAFIX.CFG that the driver
  // does, so the caller gives the lines with their line ends. The work directory is made first
  // because the file's path is asked of the run.
  void SetSqaFix(const std::string& work_lines) {
    run.work_dir = board.files.MakeWorkDirectory("/tmp/", "work.", nullptr);
    board.files.AddFile(WorkFilePath(run, kSqaFixWorkName), work_lines);
    run.state.HaveSqaFix = true;
  }
  // The order of these members matters: the run refers to the lookups and the board, and as the
  // last one declared it is destroyed first.
  std::unique_ptr<AreaLookups> lookups = MakeLookups(GetParam());
  FakeBoard board;
  ::Run run{board.platform};
};

// A TEST_P test does not run until its suite is given values.
INSTANTIATE_FOR_BOTH_LOOKUPS(LookupTest);

TEST_P(LookupTest, TheFirstListThatHoldsTheTagWinsAndCaseDoesNotMatter) {
  AddList("one", {Pad("OTHER") + "Other", Pad("fido.sysop") + "From the first"});
  AddList("two", {Pad("FIDO.SYSOP") + "From the second", Pad("ONLY.TWO") + "Second only"});
  run.area.Tag = "FIDO.SYSOP";
  EXPECT_TRUE(LookupEchoListDescription(run));
  EXPECT_EQ(run.area.Description, "From the first");
  // "ONLY.TWO" shares its first letter with "OTHER" in the first list, so a candidate there must
  // be turned down before the second list is reached.
  run.area.Tag = "ONLY.TWO";
  EXPECT_TRUE(LookupEchoListDescription(run));
  EXPECT_EQ(run.area.Description, "Second only");
  run.area.Tag = "NOWHERE";
  EXPECT_FALSE(LookupEchoListDescription(run));
  // A search that fails empties the description; with no lists at all it is left alone, as the
  // next test shows.
  EXPECT_EQ(run.area.Description, "");
  EXPECT_EQ(run.state.BadEchoListTags, 0);
}

TEST_P(LookupTest, WithoutListsTheDescriptionIsLeftAsItWas) {
  run.area.Tag = "A";
  run.area.Description = "kept";
  EXPECT_FALSE(LookupEchoListDescription(run));
  EXPECT_EQ(run.area.Description, "kept");
}

TEST_P(LookupTest, FaultyTagFieldsAreCountedEachTimeTheyAreExamined) {
  // Tags padded only to column 19: each field ends with the description's
  // first character and holds a blank.
  AddList("short", {Pad("FOO", 19) + "Foo area", Pad("FIDO", 19) + "Fido", "BAR     desc"});
  // Both lines beginning with F are examined and faulty, which gives 2. The search for "FIDO"
  // examines the same two again, making 4, and "BAR" adds its single line for 5.
  run.area.Tag = "FOO";
  EXPECT_FALSE(LookupEchoListDescription(run));
  EXPECT_EQ(run.state.BadEchoListTags, 2) << "both F lines are candidates";
  run.area.Tag = "FIDO";
  EXPECT_FALSE(LookupEchoListDescription(run));
  EXPECT_EQ(run.state.BadEchoListTags, 4);
  run.area.Tag = "BAR";
  EXPECT_FALSE(LookupEchoListDescription(run));
  EXPECT_EQ(run.state.BadEchoListTags, 5);
}

TEST_P(LookupTest, ATagOfTwentyOneCharactersCannotBeFound) {
  std::string tag(21, 'A');
  // The field holds only 20 of the 21 letters and the last one counts as description, so the
  // comparison with the whole tag fails.
  AddList("long", {tag + "description"});
  run.area.Tag = tag;
  EXPECT_FALSE(LookupEchoListDescription(run));
}

TEST_P(LookupTest, ATagMayBeginWithNul) {
  // The NUL is added as a string of length 1, because a literal converted to a string would end at
  // it.
  const std::string tag = std::string(1, '\0') + "NUL";
  AddList("list", {Pad("  " + tag) + "From the list"});
  SetSqaFix("\t" + tag + " /n \"From SqaFix\"\r\n");
  run.area.Tag = tag;
  EXPECT_TRUE(LookupEchoListDescription(run));
  EXPECT_EQ(run.area.Description, "From the list");
  // LookupSqaFixDescription is not called here: with a SqaFix file present, the echo list lookup
  // fills in its description as well.
  EXPECT_TRUE(run.area.SqaFixDescriptionFound);
  EXPECT_EQ(run.area.SqaFixDescription, "From SqaFix");
  // This tag also begins with NUL, so the lines are candidates by their letter and must fail on
  // the rest. The flag set by the lookup before has to be cleared.
  run.area.Tag = std::string(1, '\0') + "OTHER";
  EXPECT_FALSE(LookupEchoListDescription(run));
  EXPECT_FALSE(run.area.SqaFixDescriptionFound);
}

TEST_P(LookupTest, TheProgressRowShowsTheCandidateFields) {
  AddList("one", {Pad("  zzz") + "no", Pad("  Fido.Sysop") + "Sysop chat"});
  run.area.Tag = "FIDO.SYSOP";
  LookupEchoListDescription(run);
  // The field appears in the list's own case, with its leading blanks removed.
  EXPECT_EQ(board.screen.RowText(24), "BACKBONE.NA : Fido.Sysop");
}

TEST_P(LookupTest, SqaFixTakesTheFirstQuotedLineForTheTag) {
  // "FIDOS" only starts like the tag, and the first "FIDO" line has no quotes, so both are passed
  // over. The third line matches in spite of its case and ends the choice before "later".
  SetSqaFix(
      "FIDOS /x \"not this one\"\r\n"
      "FIDO /a no quotes\r\n"
      "  fido /b \"Fido chat\"\r\n"
      "FIDO /c \"later\"\r\n");
  run.area.Tag = "FIDO";
  LookupSqaFixDescription(run);
  EXPECT_TRUE(run.area.SqaFixDescriptionFound);
  EXPECT_EQ(run.area.SqaFixDescription, "Fido chat");
  EXPECT_EQ(board.screen.RowText(24), "SqaFix Area : FIDO");

  run.area.Tag = "OTHER";
  LookupSqaFixDescription(run);
  EXPECT_FALSE(run.area.SqaFixDescriptionFound);
  EXPECT_EQ(run.area.SqaFixDescription, "") << "nothing carried over from the area before";
}

TEST_P(LookupTest, ResolveDescriptionPrefersListThenSqaFixThenTag) {
  AddList("list", {Pad("LISTED") + "From the list", Pad("EMPTY"), Pad("BOTH") + "List text"});
  SetSqaFix("LISTED /l \"SqaFix listed\"\r\nEMPTY /e \"SqaFix for empty\"\r\n"
            "ONLYSQ /o \"SqaFix only\"\r\nBLANKSQ /b \"\"\r\n");
  struct Case {
    std::string tag, description;
    bool in_list, sqafix_found;
  };
  // "EMPTY" is in the list without text, so the result is true while the description is
  // SQAFIX.CFG's. "BLANKSQ" has an empty quoted text: it counts as found, but the tag becomes the
  // description. "NONE" comes right after it and must not keep its found flag.
  const Case cases[] = {
      {"LISTED", "From the list", true, true},
      {"EMPTY", "SqaFix for empty", true, true},
      {"ONLYSQ", "SqaFix only", false, true},
      {"BLANKSQ", "BLANKSQ", false, true},
      {"NONE", "NONE", false, false},
  };
  for (const Case& c : cases) {
    run.area.Tag = c.tag;
    EXPECT_EQ(ResolveDescription(run), c.in_list) << c.tag;
    EXPECT_EQ(run.area.Description, c.description) << c.tag;
    EXPECT_EQ(run.area.SqaFixDescriptionFound, c.sqafix_found) << c.tag;
  }
}

TEST_P(LookupTest, WithNeitherSourceTheTagIsTheDescription) {
  run.area.Tag = "FIDO.SYSOP";
  EXPECT_FALSE(ResolveDescription(run));
  EXPECT_EQ(run.area.Description, "FIDO.SYSOP");
  // Without a list or SQAFIX.CFG neither lookup is called, so nothing polls the keyboard.
  EXPECT_EQ(board.keyboard.Polls(), 0);
}

TEST_P(LookupTest, UpdateDescriptionModeShowsNothing) {
  // The mode must be set before the lookup, since the progress functions check it on each call.
  // The tag is still found; only the display is left out.
  run.state.Mode = RunMode::Desc;
  AddList("one", {Pad("FOO") + "Foo"});
  SetSqaFix("FOO /f \"Foo\"\r\n");
  run.area.Tag = "FOO";
  EXPECT_TRUE(LookupEchoListDescription(run));
  EXPECT_EQ(board.Snapshot(), "");
}

}  // namespace
