// SPDX-License-Identifier: GPL-2.0-or-later
// The four lookups, each run with the program's indexes and with the
// straightforward reading: the same answers, the same progress rows, the
// same polls.
#include "platform/text_file.h"
#include "synchroniser/model/lookups.h"

#include <gtest/gtest.h>

#include "synchroniser/formats/squish_config.h"
#include "synchroniser/run/escape_watch.h"
#include "synchroniser/run/progress.h"
#include "synchroniser/run/work_files.h"
#include "tests/lines.h"
#include "tests/reference/lookup_kinds.h"
#include "tests/support/fake_board.h"

namespace tarnvel {
namespace {

// Fills a tag with blanks up to the column where an echo list's description begins. A tag already
// that wide gets none: without the size check the unsigned subtraction would wrap to a huge count.
std::string Pad(const std::string& tag, size_t width = 20) {
  return tag + std::string(width > tag.size() ? width - tag.size() : 0, ' ');
}

// The base of the four suites below, and a suite itself for the test that needs two lookups at
// once.
class LookupsTest : public LookupsFixture {};

// GoogleTest instantiates parameterised tests by suite, so each derived fixture needs a line like
// this too, or its tests would not run.
INSTANTIATE_FOR_BOTH_LOOKUPS(LookupsTest);

class ControlFileLookupTest : public LookupsTest {
 protected:
  // The file has to be in place before the lookups are made over it.
  ControlFileLookup& Lookup(const std::string& text) {
    UseControlFile(text);
    return *MakeLookups().ControlFile;
  }
};

INSTANTIATE_FOR_BOTH_LOOKUPS(ControlFileLookupTest);

// Asking for B, then A, then B again goes against the file's order, so a lookup that read on from
// where the last one stopped would fail. Tag B stands outside any MsgArea block and still counts.
TEST_P(ControlFileLookupTest, FindsTheAreaAnywhereInTheFileEveryTime) {
  ControlFileLookup& control = Lookup("MsgArea A\r\n  Tag A\r\nEnd MsgArea\r\n; stray\r\nTag B\r\n");
  EXPECT_FALSE(control.IsEmpty());
  EXPECT_TRUE(control.NamesArea("B"));
  EXPECT_TRUE(control.NamesArea("A"));
  EXPECT_FALSE(control.NamesArea("C"));
  EXPECT_TRUE(control.NamesArea("B")) << "every lookup starts from the top";
}

TEST_P(ControlFileLookupTest, ACommentAfterTheTagIsNoPartOfIt) {
  ControlFileLookup& control =
      Lookup("MsgArea G\r\n  Tag GARDENING ; joined in 1994\r\nEnd MsgArea\r\n"
             "  Tag photo%the old one\r\n; Tag CHESS\r\n%Tag RADIO\r\n");
  EXPECT_TRUE(control.NamesArea("GARDENING"));
  // The name ends at the comment sign even with no blank before it, and is matched in upper case.
  EXPECT_TRUE(control.NamesArea("PHOTO"));
  EXPECT_FALSE(control.NamesArea("CHESS")) << "a Tag line commented out names nothing";
  EXPECT_FALSE(control.NamesArea("RADIO"));
  // This is what the line would give if its blanks were dropped and the comment kept.
  EXPECT_FALSE(control.NamesArea("GARDENING;JOINEDIN1994"));
}

// Empty means that no line was read, not that no tag was found: a lone line end is one line
// without text.
TEST_P(ControlFileLookupTest, AFileOfOneEmptyLineIsNotEmpty) {
  EXPECT_TRUE(Lookup("").IsEmpty());
  EXPECT_FALSE(Lookup("\r\n").IsEmpty());
  EXPECT_FALSE(Lookup("\r\n").NamesArea(""));
}

class EchoListLookupTest : public LookupsTest {
 protected:
  // The order of the calls is the order of the search. Add every list before the first call of
  // Lists(): the indexed lookup sizes its table from the paths when it is made.
  void AddList(const std::string& name, const Lines& lines) {
    board.files.AddFile(name, DosLines(lines));
    echo_list_paths.push_back(name);
  }
  // Makes the lookups once, so that later searches in a test go to the same object and also
  // exercise an index already built.
  EchoListLookup& Lists() {
    if (!lookups.EchoLists) MakeLookups();
    return *lookups.EchoLists;
  }
};

INSTANTIATE_FOR_BOTH_LOOKUPS(EchoListLookupTest);

TEST_P(EchoListLookupTest, TheFirstListThatHoldsTheTagWinsAndCaseDoesNotMatter) {
  AddList("one", {Pad("OTHER") + "Other", Pad("fido.sysop") + "From the first"});
  AddList("two", {Pad("FIDO.SYSOP") + "From the second", Pad("ONLY.TWO") + "Second only"});
  EchoListAnswer first = Lists().Find("FIDO.SYSOP", progress);
  ASSERT_TRUE(first.Description);
  EXPECT_EQ(*first.Description, "From the first");
  EchoListAnswer second = Lists().Find("ONLY.TWO", progress);
  ASSERT_TRUE(second.Description);
  EXPECT_EQ(*second.Description, "Second only");
  EchoListAnswer nowhere = Lists().Find("NOWHERE", progress);
  EXPECT_FALSE(nowhere.Description);
  EXPECT_EQ(first.FaultyTags + second.FaultyTags + nowhere.FaultyTags, 0);
}

// The loop over the lists never runs, so not even the row's label is written.
TEST_P(EchoListLookupTest, WithoutListsNothingIsFoundOrShown) {
  EchoListAnswer answer = Lists().Find("A", progress);
  EXPECT_FALSE(answer.Description);
  EXPECT_EQ(board.Snapshot(), "");
}

TEST_P(EchoListLookupTest, FaultyTagFieldsAreCountedEachTimeTheyAreExamined) {
  // Tags padded only to column 19: each field ends with the description's
  // first character and holds a blank.
  AddList("short", {Pad("FOO", 19) + "Foo area", Pad("FIDO", 19) + "Fido", "BAR     desc"});
  // The field of the first line is FOO, 16 blanks and the F of "Foo area", 20 characters in all. A
  // faulty field never matches, so the search passes both F lines and finds nothing.
  EchoListAnswer foo = Lists().Find("FOO", progress);
  EXPECT_FALSE(foo.Description);
  EXPECT_EQ(foo.FaultyTags, 2) << "both F lines are candidates";
  // The same two lines count again: the tally belongs to each answer, not to the first reading of
  // the file.
  EXPECT_EQ(Lists().Find("FIDO", progress).FaultyTags, 2);
  EXPECT_EQ(Lists().Find("BAR", progress).FaultyTags, 1);
}

TEST_P(EchoListLookupTest, OnlyTheFaultyFieldsBeforeTheMatchAreCounted) {
  AddList("list", {Pad("FAULTY", 19) + "x", Pad("FOUND") + "Found", Pad("FAULT2", 19) + "y"});
  EchoListAnswer answer = Lists().Find("FOUND", progress);
  ASSERT_TRUE(answer.Description);
  // The faulty F lines are numbers 0 and 2 and the match is number 1, so just one of them lies
  // before it.
  EXPECT_EQ(answer.FaultyTags, 1);
}

// The tag field is 20 characters wide, so the list yields a key of 20 As, and the last A falls
// into the description.
TEST_P(EchoListLookupTest, ATagOfTwentyOneCharactersCannotBeFound) {
  std::string tag(21, 'A');
  AddList("long", {tag + "description"});
  EXPECT_FALSE(Lists().Find(tag, progress).Description);
}

TEST_P(EchoListLookupTest, AnEmptyDescriptionIsFound) {
  AddList("list", {Pad("EMPTY")});
  EchoListAnswer answer = Lists().Find("EMPTY", progress);
  // A found but empty description must stay distinct from no description, hence the check on the
  // optional before its text.
  ASSERT_TRUE(answer.Description);
  EXPECT_EQ(*answer.Description, "");
}

TEST_P(EchoListLookupTest, TheProgressRowShowsTheCandidateFields) {
  AddList("one", {Pad("  zzz") + "no", Pad("  Fido.Sysop") + "Sysop chat"});
  Lists().Find("FIDO.SYSOP", progress);
  // The row shows the field in the list's own case, though the match is made in upper case.
  EXPECT_EQ(board.screen.RowText(24), "BACKBONE.NA : Fido.Sysop");
  Lists().Find("FIDO.OTHER", progress);
  EXPECT_EQ(board.screen.RowText(24), "BACKBONE.NA : Fido.Sysop") << "the last F line looked at";
  // Starting a search puts the row back to its bare label, so the name shown before does not
  // linger.
  Lists().Find("OTHER", progress);
  EXPECT_EQ(board.screen.RowText(24), "BACKBONE.NA :") << "no O line to look at";
}

class SqaFixLookupTest : public LookupsTest {
 protected:
  // The work file must be set first, since a SqaFix lookup is made only when the sources include
  // one.
  SqaFixLookup& SqaFix(const std::string& work_lines) {
    UseSqaFixWorkFile(work_lines);
    return *MakeLookups().SqaFix;
  }
};

INSTANTIATE_FOR_BOTH_LOOKUPS(SqaFixLookupTest);

// Three lines must be passed over: FIDOS only begins with the tag, the first FIDO line has no
// quote, and the last comes after the match.
TEST_P(SqaFixLookupTest, TheFirstQuotedLineForTheTagGivesTheDescription) {
  SqaFixLookup& sqafix = SqaFix(
      "FIDOS /x \"not this one\"\r\n"
      "FIDO /a no quotes\r\n"
      "  fido /b \"Fido chat\"\r\n"
      "FIDO /c \"later\"\r\n"
      "EMPTY /e \"\"\r\n");
  std::optional<std::string_view> fido = sqafix.Find("FIDO", progress);
  ASSERT_TRUE(fido);
  EXPECT_EQ(*fido, "Fido chat");
  EXPECT_EQ(board.screen.RowText(24), "SqaFix Area : FIDO");
  std::optional<std::string_view> empty = sqafix.Find("EMPTY", progress);
  ASSERT_TRUE(empty) << "a pair of quotes with nothing between them is found";
  EXPECT_EQ(*empty, "");
  EXPECT_FALSE(sqafix.Find("OTHER", progress));
  EXPECT_FALSE(sqafix.Find("", progress));
}

TEST_P(SqaFixLookupTest, TheProgressRowShowsTheLastCandidateToken) {
  SqaFixLookup& sqafix = SqaFix("alpha /a\r\n  ANOTHER /b \"b\"\r\nBETA /c \"c\"\r\n");
  // No line has AZ, so the search looks at both A lines and leaves the second one's token on the
  // row.
  sqafix.Find("AZ", progress);
  EXPECT_EQ(board.screen.RowText(24), "SqaFix Area : ANOTHER");
  sqafix.Find("ZULU", progress);
  EXPECT_EQ(board.screen.RowText(24), "SqaFix Area :");
}

// NUL is a first letter like any other and must not be taken for "no letter" or for the end of the
// text. The tag is built with an explicit length because a literal would stop at the NUL.
TEST_P(LookupsTest, ATagMayBeginWithNul) {
  const std::string tag = std::string(1, '\0') + "NUL";
  board.files.AddFile("list", DosLines({Pad("  " + tag) + "From the list"}));
  echo_list_paths = {"list"};
  UseSqaFixWorkFile("\t" + tag + " /n \"From SqaFix\"\r\n");
  RunLookups& made = MakeLookups();
  EchoListLookup* lists = made.EchoLists.get();
  SqaFixLookup* sqafix = made.SqaFix.get();
  EXPECT_EQ(lists->Find(tag, progress).Description, "From the list");
  EXPECT_EQ(sqafix->Find(tag, progress), "From SqaFix");
  const std::string other = std::string(1, '\0') + "OTHER";
  // Both tags share the entry for letter NUL, yet only a whole tag matches.
  EXPECT_FALSE(lists->Find(other, progress).Description);
  EXPECT_FALSE(sqafix->Find(other, progress));
}

class TosserLookupTest : public LookupsTest {
 protected:
  TosserLookup& Tosser(const std::string& config_text) {
    UseSquishConfig(config_text);
    return *MakeLookups().Tosser;
  }
  // Call Tosser() first, as this uses the lookups it made. The path is copied because an area's
  // texts are promised only until the next lookup. No value means no area, an empty string an area
  // without a path.
  std::optional<std::string> PathOf(const std::string& tag) {
    std::optional<TosserArea> area = lookups.Tosser->Find(tag);
    if (!area) return std::nullopt;
    return std::string(area->Path);
  }
};

INSTANTIATE_FOR_BOTH_LOOKUPS(TosserLookupTest);

TEST_P(TosserLookupTest, AnAreaDeclaredTwiceIsFoundWithItsLastPathAndAnEmptyTagFindsNothing) {
  Tosser("EchoArea\r\nEchoArea A /first\r\nEchoArea B /b\r\nEchoArea A /second\r\n"
         "EchoArea NOPATH\r\n");
  EXPECT_EQ(PathOf("A"), "/second");
  EXPECT_EQ(PathOf("B"), "/b");
  EXPECT_EQ(PathOf("A"), "/second") << "every lookup starts from the top";
  EXPECT_EQ(PathOf("NOPATH"), "") << "a tag without a path is found, with none";
  EXPECT_EQ(PathOf("C"), std::nullopt);
  EXPECT_EQ(PathOf(""), std::nullopt) << "the keyword alone declares nothing";
}

// All four areas are fetched before any is examined, which asks more than the interface promises:
// texts that the next lookup overwrote would show up here.
TEST_P(TosserLookupTest, AreasOfEveryKindAndFileAreFoundWholeAndTheirTextsOutliveTheNextLookup) {
  board.files.AddFile("ECHOES.CFG", "EchoArea INNER /m/inner -$ -p2:250/17\r\n");
  board.files.AddFile("AREAS.BBS", "2:250/17 Board ! Sysop\r\n#/m/relay relay 2:250/0\r\n");
  TosserLookup& tosser = Tosser("Include ECHOES.CFG\r\nAreasBBS AREAS.BBS\r\n"
                                "DupeArea DUPES /m/dupes\r\nNetArea NETMAIL /m/net -$\r\n");
  std::optional<TosserArea> relay = tosser.Find("RELAY");
  ASSERT_TRUE(relay);
  std::optional<TosserArea> inner = tosser.Find("INNER");
  ASSERT_TRUE(inner);
  std::optional<TosserArea> dupes = tosser.Find("DUPES");
  ASSERT_TRUE(dupes);
  std::optional<TosserArea> netmail = tosser.Find("NETMAIL");
  ASSERT_TRUE(netmail);
  // Puts the fields into one string, so that a mismatch shows the whole area: tag, kind, path, S
  // or M for storage, P or - for passthrough, address.
  auto whole = [](const TosserArea& area) {
    return std::string(area.Tag) + " " + std::to_string(static_cast<int>(area.Kind)) + " " +
           std::string(area.Path) + " " + (area.Storage == AreaStorage::kSquish ? "S" : "M") +
           (area.PassThrough ? "P" : "-") + " " + std::string(area.Address);
  };
  // The trailing blank is the separator before an empty address: the 2:250/0 on the relay line
  // does not become the area's address.
  EXPECT_EQ(whole(*relay), "RELAY 0 /m/relay MP ");
  EXPECT_EQ(whole(*inner), "INNER 0 /m/inner S- 2:250/17");
  EXPECT_EQ(whole(*dupes), "DUPES 3 /m/dupes M- ");
  EXPECT_EQ(whole(*netmail), "NETMAIL 1 /m/net S- ");
}

// Every lookup polls as often as reading the areas from the top would:
// once before each area read, up to the match or to the end.
TEST_P(TosserLookupTest, EveryLookupPollsBeforeEachAreaItWouldRead) {
  // The places are A 1, N 2 and C 3, so finding C costs three polls. A tag that is missing or
  // empty costs three as well, one for each area.
  TosserLookup& tosser =
      Tosser("EchoArea A /a\r\nNetArea N /n\r\nEchoArea C /c\r\nEchoArea A /again\r\n");
  struct Case {
    std::string tag;
    bool found;
    int64_t polls;
  };
  // A, N and C: A declared again is one area.
  const Case cases[] = {{"A", true, 1}, {"C", true, 3}, {"N", true, 2}, {"B", false, 3},
                        {"", false, 3}};
  for (const Case& c : cases) {
    // The keyboard's count runs on through the test, so each case is measured as a difference.
    int64_t before = board.keyboard.Polls();
    EXPECT_EQ(tosser.Find(c.tag).has_value(), c.found) << c.tag;
    EXPECT_EQ(board.keyboard.Polls() - before, c.polls) << c.tag;
  }
  // Keys typed ahead: two are taken before C's entry, ESC before it.
  int64_t polls = board.keyboard.Polls();
  board.keyboard.KeyAtPoll(polls + 1, 'x');
  board.keyboard.KeyAtPoll(polls + 2, 'y');
  board.keyboard.KeyAtPoll(polls + 3, Keyboard::kEscape);
  board.keyboard.KeyAtPoll(polls + 4, 'z');
  // C is at place 3, so the lookup takes x, y and then ESC. The area exists, but ESC on the last
  // poll before it still means nothing is found, and z stays untaken.
  EXPECT_FALSE(tosser.Find("C"));
  EXPECT_TRUE(escape.Aborted());
  EXPECT_EQ(board.keyboard.Polls(), polls + 3);
  // The abort is checked before any polling, so even A, at place 1, costs no poll.
  EXPECT_FALSE(tosser.Find("A")) << "nothing is found after ESC";
  EXPECT_EQ(board.keyboard.Polls(), polls + 3) << "and nothing more is polled";
}

// With no areas there is nothing to poll before, so an ESC waiting at the first poll is not taken
// and the run is not aborted.
TEST_P(TosserLookupTest, WithoutAreasNothingIsPolled) {
  TosserLookup& tosser = Tosser("; no EchoArea line\r\n");
  board.keyboard.KeyAtPoll(1, Keyboard::kEscape);
  EXPECT_FALSE(tosser.Find("A"));
  EXPECT_FALSE(escape.Aborted());
  EXPECT_EQ(board.keyboard.Polls(), 0);
}

}  // namespace
}  // namespace tarnvel
