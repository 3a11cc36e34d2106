/*
 * Checks the EchoArea code in three stages: recognising a keyword line, splitting a work-file line
 * into fields, and the whole path from a fake SQUISH.CFG through the work file to sequential reads
 * and tag lookups. The first two stages run tables of plain strings. The third uses a fixture
 * whose setup must extract before it can read, and it repeats its tests for both lookup kinds.
 * Keys are scheduled by poll number, so the exact number of keyboard polls is part of what is
 * tested: one poll more or less moves the entry at which ESC stops the run.
 */
#include "synchroniser/area_scanner.h"

#include <gtest/gtest.h>

#include "synchroniser/fake_board.h"
#include "synchroniser/run_state.h"
#include "synchroniser/squish_config.h"
#include "tests/reference/lookup_kinds.h"

namespace {

// `work_line` counts only in rows with `recognised` set; elsewhere it is a filler, because the
// scanner leaves `rest` unassigned when it returns false.
struct ExtractCase {
  std::string line;
  bool recognised;
  std::string work_line;
};

TEST(ExtractEchoAreaLineTest, RecognisesTheKeywordAndDropsItWithTheNextCharacter) {
  // Exactly one character goes with the keyword. Three blanks after "echo area" therefore leave
  // two, and "EchoAreaList FOO" loses its L and leaves "ist FOO". A bare "EchoArea" has nothing
  // left to drop and must still give an empty rest.
  const ExtractCase cases[] = {
      {"EchoArea FIDO.SYSOP D:\\MSG\\SYSOP -$ 1:234/5", true, "FIDO.SYSOP D:\\MSG\\SYSOP -$ 1:234/5"},
      {"   echo area   fido.sysop d:\\msg\\sysop", true, "  fido.sysop d:\\msg\\sysop"},
      {"\tE c h o A r e a\tTAG", true, "TAG"},
      {"ECHOAREA,TAG PATH", true, "TAG PATH"},
      {"EchoAreaList FOO", true, "ist FOO"},
      {"EchoArea", true, ""},
      {"EchoArea ", true, ""},
      {";EchoArea FOO BAR", false, ""},
      {"EchoAre", false, ""},
      {"NetArea NETMAIL /msg/net", false, ""},
      {"", false, ""},
  };
  for (const ExtractCase& c : cases) {
    std::string_view rest;
    EXPECT_EQ(ExtractEchoAreaLine(c.line, &rest), c.recognised) << c.line;
    if (c.recognised) {
      EXPECT_EQ(rest, c.work_line) << c.line;
    }
  }
}

struct SplitCase {
  std::string line;
  std::string tag, path, type_flag, address;
};

void ExpectSplit(const SplitCase& c) {
  SquishArea area;
  // The fields start out filled so that one the parser forgets to clear shows up as "stale" in
  // rows with missing tokens, such as "lonely" or the empty line.
  area.Tag = area.Path = area.TypeFlag = area.AddressToken = "stale";
  ParseEchoAreaEntry(c.line, area);
  EXPECT_EQ(area.Tag, c.tag) << c.line;
  EXPECT_EQ(area.Path, c.path) << c.line;
  EXPECT_EQ(area.TypeFlag, c.type_flag) << c.line;
  EXPECT_EQ(area.AddressToken, c.address) << c.line;
}

TEST(ParseEchoAreaEntryTest, SplitsIntoFourFields) {
  // Plain links are not addresses, so 1:234/5 in the first row leaves the address empty. In the
  // last row "c" is stored as the type flag for being the third token, and since -x is no type
  // flag, nothing replaces it.
  const SplitCase cases[] = {
      {"FIDO.SYSOP D:\\MSG\\SYSOP -$ 1:234/5", "FIDO.SYSOP", "D:\\MSG\\SYSOP", "-$", ""},
      {"tag path -0 -p1:2/3 1:2/4", "TAG", "path", "-0", "-P1:2/3"},
      {"tag path -$ 1:2/4 -P1:2/3 -P1:2/9 ", "TAG", "path", "-$", "-P1:2/3"},
      // The end of the line completes the last token, as a blank would.
      {"tag path -$ -P1:2/3", "TAG", "path", "-$", "-P1:2/3"},
      {"FOO D:\\MSG\\FOO", "FOO", "D:\\MSG\\FOO", "", ""},
      {"FOO D:\\MSG\\FOO -$", "FOO", "D:\\MSG\\FOO", "-$", ""},
      {"  \t foo\t\t/var/spool/Fido/Foo  -$m  ", "FOO", "/var/spool/Fido/Foo", "-$M", ""},
      {"lonely", "LONELY", "", "", ""},
      {"", "", "", "", ""},
      {"a b c -x -Pz", "A", "b", "C", "-PZ"},
  };
  for (const SplitCase& c : cases) ExpectSplit(c);
}

TEST(ParseEchoAreaEntryTest, FlagsAndLinksStandInAnyOrderAfterThePath) {
  // A third token that is no type flag is held provisionally. In the LINKS row 1:2/3 is stored
  // first and then overwritten by -$. In the BOTH row -x gives way to -0, after which -$ is
  // ignored, and -p1:1/1 ends the loop before -p9:9/9 is reached.
  const SplitCase cases[] = {
      // An alternate primary address with no type flag: a *.MSG area, and
      // the -p token is its address (and stands in for the type flag).
      {"IMEX.R82 C:\\Msg\\ImexR82 -p89:487/106 89:487/0", "IMEX.R82", "C:\\Msg\\ImexR82",
       "-P89:487/106", "-P89:487/106"},
      {"ORDER C:\\Msg\\Order -p1:234/567 -$ 1:123/456", "ORDER", "C:\\Msg\\Order", "-$",
       "-P1:234/567"},
      {"BIG /msg/big -$m100 -p1:2/3 1:2/4", "BIG", "/msg/big", "-$M100", "-P1:2/3"},
      {"OLD /msg/old 1:2/4 -$d30", "OLD", "/msg/old", "-$D30", ""},
      {"FIDO /msg/fido -f -p1:2/3", "FIDO", "/msg/fido", "-F", "-P1:2/3"},
      {"RELAY /msg/relay -p1:2/3 -0 1:2/4", "RELAY", "/msg/relay", "-0", "-P1:2/3"},
      {"LINKS /msg/links 1:2/3 1:2/4 -$ -p1:2/5 1:2/6", "LINKS", "/msg/links", "-$", "-P1:2/5"},
      // The first type flag counts, and the first address.
      {"BOTH /msg/both -x -0 -$ -p1:1/1 -p9:9/9", "BOTH", "/msg/both", "-0", "-P1:1/1"},
      // Tokens that only begin like a flag are no type flag.
      {"NEAR /msg/near 1:2/3 -0x -ff -F", "NEAR", "/msg/near", "-F", ""},
      {"NONE /msg/none -0x -ff", "NONE", "/msg/none", "-0X", ""},
  };
  for (const SplitCase& c : cases) ExpectSplit(c);
}

class SquishWorkFileTest : public testing::TestWithParam<LookupKind> {
 protected:
  // The run gets a bare pointer; the fixture keeps ownership of the lookups.
  void SetUp() override { run.lookups = lookups.get(); }
  // Included files and any key meant to fall during extraction must be set up before this call,
  // since it reads the configuration and polls once per entry written. It leaves the work file
  // open at its start.
  void Extract(const std::string& config) {
    board.files.AddFile("SQUISH.CFG", config);
    run.work_dir = board.files.MakeWorkDirectory("/tmp/", "w.", nullptr);
    run.squish_work_lines = ReadSquishConfig(run, "SQUISH.CFG").work_lines;
    ExtractSquishEntries(run, kSquishWorkName);
    OpenSquishWorkFile(run);
  }
  // Declared ahead of `run`, as is `board`, so that both outlive the run that refers to them.
  std::unique_ptr<AreaLookups> lookups = MakeLookups(GetParam());
  FakeBoard board;
  ::Run run{board.platform};
};

INSTANTIATE_FOR_BOTH_LOOKUPS(SquishWorkFileTest);

TEST_P(SquishWorkFileTest, ExtractionWritesTheEntriesInOrderWithCrLf) {
  Extract("; comment\r\nEchoArea ONE /m/one -$\r\n\r\nNetArea NET /m/net\nechoarea two /m/two\n");
  // The tag "two" is still lower case in the work file; upper-casing happens later, when the entry
  // is split.
  EXPECT_EQ(board.files.Contents(WorkFilePath(run, kSquishWorkName)), "ONE /m/one -$\r\ntwo /m/two\r\n");
  ASSERT_TRUE(ReadSquishEntry(run));
  EXPECT_EQ(run.area.Tag, "ONE");
  ASSERT_TRUE(ReadSquishEntry(run));
  EXPECT_EQ(run.area.Tag, "TWO");
  EXPECT_FALSE(ReadSquishEntry(run));
}

TEST_P(SquishWorkFileTest, FindTakesTheFirstEntryAndAnEmptyTagFindsNothing) {
  Extract("EchoArea\r\nEchoArea A /first\r\nEchoArea B /b\r\nEchoArea A /second\r\n");
  ASSERT_TRUE(FindSquishArea(run, "A"));
  EXPECT_EQ(run.area.Path, "/first");
  ASSERT_TRUE(FindSquishArea(run, "B"));
  ASSERT_TRUE(FindSquishArea(run, "A")) << "every lookup starts from the top";
  EXPECT_EQ(run.area.Path, "/first");
  EXPECT_FALSE(FindSquishArea(run, "C"));
  EXPECT_FALSE(FindSquishArea(run, "")) << "the empty first entry does not match";
}

TEST_P(SquishWorkFileTest, EscapeStopsTheReadingForGood) {
  Extract("EchoArea A /a\r\nEchoArea B /b\r\n");
  int polls = board.keyboard.Polls();
  // The first read uses poll `polls + 1` and finds no key; the second takes ESC and returns no
  // entry, although B is still unread.
  board.keyboard.KeyAtPoll(polls + 2, Keyboard::kEscape);
  EXPECT_TRUE(ReadSquishEntry(run));
  EXPECT_FALSE(ReadSquishEntry(run));
  EXPECT_TRUE(run.state.Aborted);
  int after = board.keyboard.Polls();
  EXPECT_FALSE(ReadSquishEntry(run));
  EXPECT_FALSE(FindSquishArea(run, "A"));
  EXPECT_EQ(board.keyboard.Polls(), after) << "nothing more is polled or read";
}

// Every lookup polls as often as reading the entries from the top would:
// once before each entry read, up to the match or to the end.
TEST_P(SquishWorkFileTest, FindPollsBeforeEveryEntryItWouldRead) {
  Extract("EchoArea A /a\r\nEchoArea\r\nEchoArea C /c\r\nEchoArea A /again\r\n");
  struct Case {
    std::string tag;
    bool found;
    int64_t polls;
  };
  // The second entry is an empty line, yet it costs a poll like the others: C, in third place,
  // takes 3. A tag that is not found costs all 4, and so does the empty tag.
  const Case cases[] = {{"A", true, 1}, {"C", true, 3}, {"B", false, 4}, {"", false, 4}};
  for (const Case& c : cases) {
    // Extraction and earlier lookups have already polled, so the difference is compared and not
    // the total.
    int64_t before = board.keyboard.Polls();
    EXPECT_EQ(FindSquishArea(run, c.tag), c.found) << c.tag;
    EXPECT_EQ(board.keyboard.Polls() - before, c.polls) << c.tag;
  }
  // Keys typed ahead: two are taken before C's entry, ESC before it.
  int64_t polls = board.keyboard.Polls();
  board.keyboard.KeyAtPoll(polls + 1, 'x');
  board.keyboard.KeyAtPoll(polls + 2, 'y');
  board.keyboard.KeyAtPoll(polls + 3, Keyboard::kEscape);
  board.keyboard.KeyAtPoll(polls + 4, 'z');
  EXPECT_FALSE(FindSquishArea(run, "C"));
  EXPECT_TRUE(run.state.Aborted);
  // The x falls before A, the y before the empty entry and ESC before C, so C is not found and the
  // z stays untaken.
  EXPECT_EQ(board.keyboard.Polls(), polls + 3);
}

TEST_P(SquishWorkFileTest, FindPollsNothingWithoutEntries) {
  Extract("; no EchoArea line\r\n");
  // ESC waits at the very first poll, so a single needless poll would abort the run.
  board.keyboard.KeyAtPoll(1, Keyboard::kEscape);
  EXPECT_FALSE(FindSquishArea(run, "A"));
  EXPECT_FALSE(run.state.Aborted);
  EXPECT_EQ(board.keyboard.Polls(), 0);
}

TEST_P(SquishWorkFileTest, EscapeDuringExtractionKeepsTheLinesBeforeIt) {
  // Poll 1 comes before A is written and poll 2 before B. B is therefore dropped along with C,
  // while the file is still closed properly with A in it.
  board.keyboard.KeyAtPoll(2, Keyboard::kEscape);
  Extract("EchoArea A /a\r\n; no poll here\r\nEchoArea B /b\r\nEchoArea C /c\r\n");
  EXPECT_TRUE(run.state.Aborted);
  EXPECT_EQ(board.files.Contents(WorkFilePath(run, kSquishWorkName)), "A /a\r\n");
  EXPECT_EQ(board.keyboard.Polls(), 2);
}

TEST_P(SquishWorkFileTest, AreasOfIncludedAndAreasBbsFilesAreEntriesLikeAnyOther) {
  board.files.AddFile("ECHOES.CFG", "EchoArea INNER /m/inner -$ -p2:250/17\r\n");
  board.files.AddFile("AREAS.BBS", "2:250/17 Board ! Sysop\r\n#/m/relay relay 2:250/0\r\n");
  Extract("Include ECHOES.CFG\r\nAreasBBS AREAS.BBS\r\n");
  ASSERT_TRUE(FindSquishArea(run, "RELAY"));
  EXPECT_EQ(run.area.Path, "/m/relay");
  // The AREAS.BBS row has no flag of its own; the -0 comes from turning its # path into an entry.
  EXPECT_EQ(run.area.TypeFlag, "-0");
  ASSERT_TRUE(FindSquishArea(run, "INNER"));
  EXPECT_EQ(run.area.AddressToken, "-P2:250/17");
}

TEST_P(SquishWorkFileTest, EveryEntryIsPolledWhereverItCameFrom) {
  board.files.AddFile("ECHOES.CFG", "EchoArea INNER /m/inner -$\r\n");
  board.files.AddFile("AREAS.BBS", "2:250/17 Board ! Sysop\r\n#/m/relay RELAY 2:250/0\r\n");
  // Polls 1 and 2 belong to OUTER and INNER, so ESC arrives at RELAY, and neither it nor LAST is
  // written.
  board.keyboard.KeyAtPoll(3, Keyboard::kEscape);
  Extract("EchoArea OUTER /m/outer\r\nInclude ECHOES.CFG\r\nAreasBBS AREAS.BBS\r\n"
          "EchoArea LAST /m/last\r\n");
  EXPECT_TRUE(run.state.Aborted);
  EXPECT_EQ(board.keyboard.Polls(), 3);
  EXPECT_EQ(board.files.Contents(WorkFilePath(run, kSquishWorkName)), "OUTER /m/outer\r\nINNER /m/inner -$\r\n");
  EXPECT_TRUE(run.squish_work_lines.empty()) << "the lines are let go once written";
}

}  // namespace
