// SPDX-License-Identifier: GPL-2.0-or-later
#include "synchroniser/formats/ng_control_file.h"

#include <tuple>

#include <gtest/gtest.h>

#include "tests/support/mode_fixture.h"

namespace tarnvel {
namespace {

// Lines joined with LF, each one ended.
std::string UnixLines(const Lines& lines) {
  // An empty entry gives a bare LF, that is a blank line of the file, and an empty list gives an
  // empty text.
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// What stands around every case: a division, comments, blank lines, keys
// no area reads. None of it may change.
const Lines kHead = {
    "# Message areas of the board",
    "",
    "[[division]]",
    "name = \"Echomail\"",
    "key = \"echo\"",
    "level = 10",
    "",
};
// The blank line at the front keeps a header from following the last table of a case at once.
// PutSqaFixComment therefore adds no parting line there: a comment put after the last table is
// followed directly by this blank one.
const Lines kTail = {
    "",
    "# the end, with a key the loader reads into no area",
    "[extra]",
    "colour = \"blue\"",
};

// Runs the mode on the area file and sets up the board with `set_up`.
struct NgRun {
  // The whole run happens in the constructor, so a caller only reads the output, the echo and the
  // counters from `fixture` afterwards.
  NgRun(std::string_view mode, const std::function<void(ModeFixture&)>& set_up,
        const std::string& control, const std::optional<std::string>& sys_path) {
    // The board and the area file must both be in place before Start, which runs the mode on them.
    set_up(fixture);
    fixture.NgControlText(control, sys_path);
    fixture.Start(mode);
  }
  ModeFixture fixture;
};

// A case of a rewrite mode on the area file, between kHead and kTail.
struct NgCase {
  const char* name;
  Lines control;
  Lines output;
  // An area counts once however many of its lines are altered: a new description together with its
  // SqaFix comment is 1. An unknown tag in -DESC gives a warning and leaves this at 0, while the
  // missing-path warning of -ALIGN raises both counts.
  Counter changed;
  // Groups written by this run only. One found from an earlier run is not written again and not
  // counted.
  Counter warnings;
};

// Each case twice: the first run gives the output, the echo and the
// counts expected; a second run on that output (read back as the BBS's
// loader reads it: every expected output here loads there, with the values
// it shows) changes nothing.
void CheckNgCases(std::string_view mode, const std::function<void(ModeFixture&)>& set_up,
                  const std::optional<std::string>& sys_path, const std::vector<NgCase>& cases) {
  for (const NgCase& c : cases) {
    // The head and tail are part of the expected text, so an edit that strays outside the tables
    // fails the case as well.
    Lines expected = Join(kHead, c.output, kTail);
    NgRun first(mode, set_up, UnixLines(Join(kHead, c.control, kTail)), sys_path);
    EXPECT_EQ(first.fixture.Output(), UnixLines(expected)) << c.name;
    // The echo is expected to hold the complete file, unchanged lines included, since WriteItem
    // emits the lines of each item it is called for, edited or not.
    EXPECT_EQ(first.fixture.Echo(), EchoOf(expected)) << c.name;
    EXPECT_EQ(first.fixture.counters.AreasChanged, c.changed) << c.name;
    EXPECT_EQ(first.fixture.counters.WarningsGiven, c.warnings) << c.name;

    // The board is set up afresh in the same way and only the control text differs, so any change
    // here comes from a mode failing to recognise its own earlier lines.
    NgRun second(mode, set_up, first.fixture.Output(), sys_path);
    EXPECT_EQ(second.fixture.Output(), first.fixture.Output()) << c.name << ", run again";
    EXPECT_EQ(second.fixture.counters.AreasChanged, 0) << c.name << ", run again";
    EXPECT_EQ(second.fixture.counters.WarningsGiven, 0) << c.name << ", run again";
  }
}

// An echo-list line: the tag in columns 1 to 20, the description from 21.
std::string Listed(const std::string& tag, const std::string& description) {
  // The tag may have at most 20 characters: the subtraction is unsigned, and a longer one would
  // wrap round to a huge count. "FOO" gets 17 blanks, and a tag of exactly 20 gets none.
  return tag + std::string(20 - tag.size(), ' ') + description;
}

// Each tag serves one source of a description: FOO stands in the echo list alone, ONLYSQA in the
// SqaFix entries alone, and BOTH in each with different texts. NET and LOCAL are listed so that a
// wrong lookup of a netmail or local table would show up as a changed description. A tag such as
// "unknown" is in neither.
void DescBoard(ModeFixture& fixture) {
  // FOO's text begins with a blank on purpose. SetDescription strips leading blanks and tabs
  // before it compares and writes, so the cases expect "New text"; without the stripping, a table
  // that already has that text would be altered.
  fixture.EchoList({Listed("FOO", " New text"), Listed("BOTH", "Echo text"),
                    Listed("NET", "Listed netmail"), Listed("LOCAL", "Listed local"),
                    Listed("QUOTE", "Say \"hi\" \\ there")});
  fixture.SqaFixEntries({"BOTH /msg/both \"Sqa text\"", "ONLYSQA /msg/onlysqa \"Only sqa\""});
}

TEST(NgDescTest, SetsTheDescriptionInPlaceOrAddsItsKey) {
  // Where "both" ends with its description and the next [[area]] follows at once, PutSqaFixComment
  // finds NextTableLine equal to the line after the description and adds an empty line behind the
  // comment. Without it the comment would sit right above the next header and be read as part of
  // that table. When an earlier comment is rewritten, the description itself stays the same, yet
  // the area counts as changed because the comment's text differs.
  CheckNgCases("-DESC", DescBoard, std::nullopt, {
      {"the value replaced; the key's spacing and what follows the value kept",
       {"# own comment", "[[area]]", "name = \"Foo\"", "tag   =   \"foo\"",
        "description  =   \"Old text\"   # kept", "lastread = 7", "style = [\"Squish\", \"Echo\"]"},
       {"# own comment", "[[area]]", "name = \"Foo\"", "tag   =   \"foo\"",
        "description  =   \"New text\"   # kept", "lastread = 7", "style = [\"Squish\", \"Echo\"]"},
       1, 0},
      {"the tag is read case-blind and without blanks",
       {"[[area]]", "tag = \" f O o \"", "description = \"Old\"", "style = [\"echomail\"]"},
       {"[[area]]", "tag = \" f O o \"", "description = \"New text\"", "style = [\"echomail\"]"},
       1, 0},
      {"the same description changes nothing",
       {"[[area]]", "tag = \"foo\"", "description = \"New text\"", "style = [\"Echo\"]"},
       {"[[area]]", "tag = \"foo\"", "description = \"New text\"", "style = [\"Echo\"]"}, 0, 0},
      {"a missing key goes after the last key line, laid out as it is",
       {"[[area]]", "  tag         = \"foo\"", "  style       = [\"Conf\"]"},
       {"[[area]]", "  tag         = \"foo\"", "  style       = [\"Conf\"]",
        "  description = \"New text\""},
       1, 0},
      {"quotes and backslashes of the list are escaped",
       {"[[area]]", "tag = \"quote\"", "style = [\"Echo\"]", "description = \"\""},
       {"[[area]]", "tag = \"quote\"", "style = [\"Echo\"]",
        "description = \"Say \\\"hi\\\" \\\\ there\""},
       1, 0},
      {"both descriptions: the SqaFix comment right after the description line",
       {"[[area]]", "description = \"Old\"", "tag = \"both\"", "style = [\"Echo\"]"},
       {"[[area]]", "description = \"Echo text\"", "# SqaFix description = \"Sqa text\"",
        "tag = \"both\"", "style = [\"Echo\"]"},
       1, 0},
      {"an earlier SqaFix comment is rewritten, not stacked",
       {"[[area]]", "description = \"Echo text\"", "# SqaFix description = \"Older\"",
        "tag = \"both\"", "style = [\"Echo\"]"},
       {"[[area]]", "description = \"Echo text\"", "# SqaFix description = \"Sqa text\"",
        "tag = \"both\"", "style = [\"Echo\"]"},
       1, 0},
      {"the comment is parted by an empty line from a table that follows at once",
       {"[[area]]", "tag = \"both\"", "style = [\"Echo\"]", "description = \"Old\"", "[[area]]",
        "tag = \"foo\"", "style = [\"Echo\"]"},
       {"[[area]]", "tag = \"both\"", "style = [\"Echo\"]", "description = \"Echo text\"",
        "# SqaFix description = \"Sqa text\"", "", "[[area]]", "tag = \"foo\"",
        "style = [\"Echo\"]", "description = \"New text\""},
       2, 0},
      {"a description key added, then its SqaFix comment, before the next table",
       {"[[area]]", "tag = \"both\"", "style = [\"Echo\"]", "[[area]]", "tag = \"foo\"",
        "style = [\"Echo\"]"},
       {"[[area]]", "tag = \"both\"", "style = [\"Echo\"]", "description = \"Echo text\"",
        "# SqaFix description = \"Sqa text\"", "", "[[area]]", "tag = \"foo\"",
        "style = [\"Echo\"]", "description = \"New text\""},
       2, 0},
      {"only SQAFIX.CFG knows the tag: its description, without a comment",
       {"[[area]]", "tag = \"onlysqa\"", "description = \"Old\"", "style = [\"Echo\"]"},
       {"[[area]]", "tag = \"onlysqa\"", "description = \"Only sqa\"", "style = [\"Echo\"]"}, 1,
       0},
      {"two tables of one tag are both set",
       {"[[area]]", "tag = \"foo\"", "style = [\"Echo\"]", "", "[[area]]", "tag = \"FOO\"",
        "style = [\"Echo\"]", "description = \"x\""},
       {"[[area]]", "tag = \"foo\"", "style = [\"Echo\"]", "description = \"New text\"", "",
        "[[area]]", "tag = \"FOO\"", "style = [\"Echo\"]", "description = \"New text\""},
       2, 0},
  });
}

TEST(NgDescTest, NetmailAndLocalAreasAreNotLookedUp) {
  // In the second table Net or Matrix outweighs Echo, and the last has no style at all, which
  // makes it local. The counts of 0 and 0 show that such tables get neither a description nor a
  // warning for lacking one.
  CheckNgCases("-DESC", DescBoard, std::nullopt, {
      {"Net, Matrix, or none of Echo, EchoMail and Conf",
       {"[[area]]", "tag = \"net\"", "style = [\"Squish\", \"Net\"]", "", "[[area]]",
        "tag = \"net\"", "style = [\"Echo\", \"matrix\"]", "", "[[area]]", "tag = \"local\"",
        "style = [\"Squish\", \"Pub\"]", "", "[[area]]", "tag = \"local\""},
       {"[[area]]", "tag = \"net\"", "style = [\"Squish\", \"Net\"]", "", "[[area]]",
        "tag = \"net\"", "style = [\"Echo\", \"matrix\"]", "", "[[area]]", "tag = \"local\"",
        "style = [\"Squish\", \"Pub\"]", "", "[[area]]", "tag = \"local\""},
       0, 0},
  });
}

TEST(NgDescTest, AnAreaWithoutADescriptionIsWarnedOfOnce) {
  // GroupFollows searches from the line after the table up to the next table and wants the group's
  // lines in one unbroken run. In the third case the sysop's note before it and the "# free" line
  // after it do not hide it. In the last case the search for "unknown" starts below its own table,
  // so the group above belongs to "foo" and a second one is written.
  CheckNgCases("-DESC", DescBoard, std::nullopt, {
      {"an unknown tag: the group after the table",
       {"[[area]]", "tag = \"unknown\"", "style = [\"Echo\"]", "[[area]]", "tag = \"foo\"",
        "description = \"New text\"", "style = [\"Echo\"]"},
       Join({"[[area]]", "tag = \"unknown\"", "style = [\"Echo\"]"}, kNgDescWarning,
            {"[[area]]", "tag = \"foo\"", "description = \"New text\"", "style = [\"Echo\"]"}),
       0, 1},
      {"an echo table without a tag",
       {"[[area]]", "name = \"Untagged\"", "style = [\"Echo\"]"},
       Join({"[[area]]", "name = \"Untagged\"", "style = [\"Echo\"]"}, kNgDescWarning), 0,
       1},
      {"an earlier run's group is found anywhere before the next table",
       Join({"[[area]]", "tag = \"unknown\"", "style = [\"Echo\"]", "# a note of the sysop"},
            kNgDescWarning, {"# free", "", "[[area]]", "tag = \"foo\"", "style = [\"Echo\"]",
                                  "description = \"New text\""}),
       Join({"[[area]]", "tag = \"unknown\"", "style = [\"Echo\"]", "# a note of the sysop"},
            kNgDescWarning, {"# free", "", "[[area]]", "tag = \"foo\"", "style = [\"Echo\"]",
                                  "description = \"New text\""}),
       0, 0},
      {"the group after another table is not this one's",
       Join({"[[area]]", "tag = \"foo\"", "style = [\"Echo\"]", "description = \"New text\""},
            kNgDescWarning, {"[[area]]", "tag = \"unknown\"", "style = [\"Echo\"]"}),
       Join({"[[area]]", "tag = \"foo\"", "style = [\"Echo\"]", "description = \"New text\""},
            kNgDescWarning, {"[[area]]", "tag = \"unknown\"", "style = [\"Echo\"]"},
            kNgDescWarning),
       0, 1},
  });
}

void AlignBoard(ModeFixture& fixture) {
  // Three kinds of tosser path when sys_path is /bbs: FOO is absolute and below it, AWAY is
  // absolute and elsewhere, and REL is relative. GONE, which some cases use, is left out so that
  // the tosser does not know it.
  fixture.EchoAreas({"FOO /bbs/msg/foo -$", "AWAY /elsewhere/away -$", "REL msg/rel -$"});
}

// A table of the tag and path, ending in `style` or not.
Lines Table(const std::string& tag, const std::string& path) {
  // The Echo style matters: without Echo, EchoMail or Conf, Take would class the table as netmail
  // or local. Tag and path go between the quotes unescaped, so they must hold no quote or
  // backslash.
  return {"[[area]]", "tag = \"" + tag + "\"", "path = \"" + path + "\"", "style = [\"Echo\"]"};
}

// SetPath returns early when both paths resolve to the same place, so the sysop's own spelling is
// kept and not normalised. With sys_path /bbs, "../bbs/msg/foo" becomes /bbs/../bbs/msg/foo, which
// is /bbs/msg/foo, the tosser's path.
TEST(NgAlignTest, PathsThatNameTheSamePlaceAfterSysPathStay) {
  std::vector<NgCase> cases;
  for (const char* path :
       {"msg/foo", "/bbs/msg/foo", "./msg/foo", "msg//foo/", "/bbs//msg/./foo", "../bbs/msg/foo",
        "msg/x/../foo"}) {
    // The path doubles as the name of the case. NgCase keeps just the pointer, which stays valid
    // after the loop because the paths are string literals.
    cases.push_back({path, Table("foo", path), Table("foo", path), 0, 0});
  }
  CheckNgCases("-ALIGN", AlignBoard, "/bbs", cases);
  // A slash at the end of sys_path must make no difference, neither to the comparison nor to what
  // counts as below it.
  CheckNgCases("-ALIGN", AlignBoard, "/bbs/", cases);
}

TEST(NgAlignTest, APathThatNamesAnotherPlaceIsRewritten) {
  // The comparison uses resolved paths, but what is written is the tosser's path as seen from
  // sys_path. For "rel", /bbs/msg/old is compared with msg/rel taken as /bbs/msg/rel; they differ,
  // and "msg/rel" is written. /elsewhere/away does not lie below /bbs and so is written in full.
  CheckNgCases("-ALIGN", AlignBoard, "/bbs", {
      {"relative to sys_path when below it", Table("foo", "msg/old"), Table("foo", "msg/foo"), 1,
       0},
      {"an absolute path too", Table("foo", "/old/foo"), Table("foo", "msg/foo"), 1, 0},
      {"paths are compared with their case", Table("foo", "MSG/FOO"), Table("foo", "msg/foo"), 1,
       0},
      {"absolute when not below sys_path", Table("away", "msg/away"),
       Table("away", "/elsewhere/away"), 1, 0},
      {"a relative path of the tosser is taken below sys_path", Table("rel", "/bbs/msg/old"),
       Table("rel", "msg/rel"), 1, 0},
      {"the value alone, in place",
       {"[[area]]", "  path =\t\"msg/old\" # moved", "tag = \"foo\"", "style = [\"Echo\"]"},
       {"[[area]]", "  path =\t\"msg/foo\" # moved", "tag = \"foo\"", "style = [\"Echo\"]"}, 1,
       0},
  });
}

TEST(NgAlignTest, WithoutSysPathPathsAreComparedAndWrittenAsTheyStand) {
  // With nothing to resolve against, "msg/foo" and "/bbs/msg/foo" are different places and the
  // absolute form is written unshortened. "./msg//rel" still equals "msg/rel", since dots and
  // doubled slashes are dropped without sys_path too.
  CheckNgCases("-ALIGN", AlignBoard, std::nullopt, {
      {"a relative path is not the tosser's absolute one", Table("foo", "msg/foo"),
       Table("foo", "/bbs/msg/foo"), 1, 0},
      {"lexically the same", Table("rel", "./msg//rel"), Table("rel", "./msg//rel"), 0, 0},
      {"lexically another", Table("rel", "msg/other"), Table("rel", "msg/rel"), 1, 0},
  });
}

TEST(NgAlignTest, MissingPathsAndUnknownTagsAreWarnedOfOnce) {
  // For "gone" the tosser has no path to offer, so AddMissingPath gets an empty one and writes a
  // comment group instead of a key. The path is then still missing on the second run, and only the
  // search for the earlier group in AddGroup keeps it from being written twice. The area also gets
  // the warning for a tag the tosser lacks, which makes two warnings but one changed area.
  CheckNgCases("-ALIGN", AlignBoard, "/bbs", {
      {"the tosser's path added, with its warning",
       {"[[area]]", "tag = \"foo\"", "style = [\"Echo\"]", "[[area]]", "tag = \"away\"",
        "path = \"/elsewhere/away\"", "style = [\"Echo\"]"},
       Join({"[[area]]", "tag = \"foo\"", "style = [\"Echo\"]", "path = \"msg/foo\""},
            kNgPathAddedWarning,
            {"[[area]]", "tag = \"away\"", "path = \"/elsewhere/away\"", "style = [\"Echo\"]"}),
       1, 1},
      {"no path anywhere: that warning, and the tosser's",
       {"[[area]]", "tag = \"gone\"", "style = [\"Echo\"]"},
       Join({"[[area]]", "tag = \"gone\"", "style = [\"Echo\"]"}, kNgNoPathWarning,
            kNgAlignWarning),
       1, 2},
      {"a path the tosser lacks the tag of", Table("gone", "msg/gone"),
       Join(Table("gone", "msg/gone"), kNgAlignWarning), 0, 1},
  });
}

// FOO is the one tag the tosser knows, so an echo table with any other tag is up for dropping.
void KillBoard(ModeFixture& fixture) { fixture.EchoAreas({"FOO /bbs/msg/foo -$"}); }

TEST(NgKillTest, DropsTheTablesOfEchoAreasTheTosserLacks) {
  // In the first case the two comment lines directly above [[area]] belong to the table and go
  // with it. The blank line before them and the one after the table both stay, which leaves two
  // blank lines in a row. The count of changed areas is the number of tables dropped, 3 in the
  // second case. An untagged table stays even with the style Echo, as there is no tag to look up.
  CheckNgCases("-KILL", KillBoard, "/bbs", {
      {"with its own comment lines; the lines between tables stay",
       {"# free comment", "", "# own comment", "# of gone", "[[area]]", "tag = \"gone\"",
        "path = \"msg/gone\"", "style = [\"Echo\"]", "", "# between", "[[area]]", "tag = \"foo\"",
        "path = \"msg/foo\"", "style = [\"Echo\"]"},
       {"# free comment", "", "", "# between", "[[area]]", "tag = \"foo\"", "path = \"msg/foo\"",
        "style = [\"Echo\"]"},
       1, 0},
      {"EchoMail and Conf are echo areas; both tables of a tag go",
       {"[[area]]", "tag = \"gone\"", "style = [\"EchoMail\"]", "[[area]]", "tag = \"conf\"",
        "style = [\"Conf\"]", "[[area]]", "tag = \"GONE\"", "style = [\"Echo\"]", "[[area]]",
        "tag = \"foo\"", "path = \"msg/foo\"", "style = [\"Echo\"]"},
       {"[[area]]", "tag = \"foo\"", "path = \"msg/foo\"", "style = [\"Echo\"]"}, 3, 0},
      {"netmail, local and untagged tables stay",
       {"[[area]]", "tag = \"net\"", "path = \"n\"", "style = [\"Echo\", \"Net\"]", "[[area]]",
        "tag = \"matrix\"", "path = \"m\"", "style = [\"MATRIX\"]", "[[area]]", "tag = \"local\"",
        "path = \"l\"", "style = [\"Squish\", \"Pvt\"]", "[[area]]", "tag = \"bare\"",
        "path = \"b\"", "[[area]]", "name = \"Untagged\"", "path = \"u\"", "style = [\"Echo\"]"},
       {"[[area]]", "tag = \"net\"", "path = \"n\"", "style = [\"Echo\", \"Net\"]", "[[area]]",
        "tag = \"matrix\"", "path = \"m\"", "style = [\"MATRIX\"]", "[[area]]", "tag = \"local\"",
        "path = \"l\"", "style = [\"Squish\", \"Pvt\"]", "[[area]]", "tag = \"bare\"",
        "path = \"b\"", "[[area]]", "name = \"Untagged\"", "path = \"u\"", "style = [\"Echo\"]"},
       0, 0},
      {"the SqaFix comment after a description that ends the table goes with it",
       {"[[area]]", "tag = \"gone\"", "style = [\"Echo\"]", "description = \"Gone\"",
        "# SqaFix description = \"Gone too\"", "", "[[area]]", "tag = \"foo\"",
        "path = \"msg/foo\"", "style = [\"Echo\"]", "description = \"Kept\"",
        "# SqaFix description = \"Kept too\""},
       {"", "[[area]]", "tag = \"foo\"", "path = \"msg/foo\"", "style = [\"Echo\"]",
        "description = \"Kept\"", "# SqaFix description = \"Kept too\""},
       1, 0},
      {"a kept area without a path gets the tosser's",
       {"[[area]]", "tag = \"foo\"", "style = [\"Echo\"]"},
       Join({"[[area]]", "tag = \"foo\"", "style = [\"Echo\"]", "path = \"msg/foo\""},
            kNgPathAddedWarning),
       1, 1},
  });
}

// What one mode writes after a table, another finds again where it put it,
// and a dropped table takes along: Update-Description mode's SqaFix
// comment, the path warnings (which MSGAREA.CTL keeps inside the block).
TEST(NgControlFileTest, TheModesInTurnFindEachOthersLinesAgain) {
  // One board serves all the modes, so the output of one can be fed to the next. BOTH has a
  // description, a SqaFix text and a tosser path, which gives -DESC and -ALIGN something to add
  // and -KILL a reason to keep the table.
  auto board = [](ModeFixture& fixture) {
    DescBoard(fixture);
    fixture.EchoAreas({"BOTH /bbs/msg/both -$"});
  };
  auto run = [&board](std::string_view mode, const Lines& control) {
    NgRun night(mode, board, UnixLines(Join(kHead, control, kTail)), "/bbs");
    return std::make_tuple(night.fixture.Output(), night.fixture.counters.AreasChanged,
                           night.fixture.counters.WarningsGiven);
  };
  // The description is the table's last line, so the SqaFix comment stands just outside the table.
  // This is the layout that EndLine and SqaFixCommentLine have to recognise.
  Lines described = {"[[area]]", "tag = \"both\"", "style = [\"Echo\"]",
                     "description = \"Echo text\"", "# SqaFix description = \"Sqa text\""};
  // The path key comes after the comment because AddMissingPath hands EndLine's result to
  // SetAreaString as the place for the new key. Put directly after the description, the key would
  // part the two, and SqaFixCommentLine, which looks only at the very next line, would no longer
  // find the comment.
  Lines aligned = Join(described, {"path = \"msg/both\""}, kNgPathAddedWarning);
  EXPECT_EQ(run("-DESC", {"[[area]]", "tag = \"both\"", "style = [\"Echo\"]",
                          "description = \"Old\""}),
            std::make_tuple(UnixLines(Join(kHead, described, kTail)), Counter{1}, Counter{0}));
  EXPECT_EQ(run("-ALIGN", described),
            std::make_tuple(UnixLines(Join(kHead, aligned, kTail)), Counter{1}, Counter{1}))
      << "the path key after the comment: the comment still follows the description";
  // The finished text has to be stable under each mode: -DESC finds the same description and
  // comment, -ALIGN finds that msg/both under /bbs is the tosser's path, and -KILL finds the tag
  // known. The comment now lies within the table, so EndLine falls back to the table's last line.
  for (const char* mode : {"-DESC", "-ALIGN", "-KILL"})
    EXPECT_EQ(run(mode, aligned),
              std::make_tuple(UnixLines(Join(kHead, aligned, kTail)), Counter{0}, Counter{0}))
        << mode;

  // A table the tosser lacks, without a path: Path-Align mode's two
  // warnings; Kill mode then drops the table with its path warning.
  Lines gone = {"[[area]]", "tag = \"gone\"", "style = [\"Echo\"]"};
  // The path warning has to stand first: PathGroupLength looks for it only at the line right after
  // EndLine, not further down.
  Lines warned = Join(gone, kNgNoPathWarning, kNgAlignWarning);
  EXPECT_EQ(run("-ALIGN", gone),
            std::make_tuple(UnixLines(Join(kHead, warned, kTail)), Counter{1}, Counter{2}));
  // Drop removes the table and the group PathGroupLength recognises, which is one of the two path
  // texts. The warning about the tosser is not among them, so it is left behind the table of
  // "both".
  EXPECT_EQ(run("-KILL", Join(aligned, warned)),
            std::make_tuple(UnixLines(Join(kHead, Join(aligned, kNgAlignWarning), kTail)),
                            Counter{1}, Counter{0}))
      << "Path-Align mode's other warning stands between the tables, and stays";
  // The other text PathGroupLength knows, the note on an added path. Here nothing of the dropped
  // table is left over.
  Lines added = Join({"[[area]]", "tag = \"gone\"", "style = [\"Echo\"]", "path = \"x\""},
                     kNgPathAddedWarning);
  EXPECT_EQ(run("-KILL", Join(aligned, added)),
            std::make_tuple(UnixLines(Join(kHead, aligned, kTail)), Counter{1}, Counter{0}));
}

// The edits take the file's own line end, and the lines as read keep theirs.
TEST(NgControlFileTest, AddedLinesEndAsTheFilesLinesDo) {
  // No head or tail here: the second table ends the file, so its warning group is added after the
  // very last line.
  std::string control = DosLines({"[[area]]", "tag = \"both\"", "style = [\"Echo\"]",
                                  "[[area]]", "tag = \"unknown\"", "style = [\"Echo\"]"});
  NgRun run("-DESC", DescBoard, control, std::nullopt);
  // Each kind of added line is covered: a key, a SqaFix comment, the parting blank line and a
  // warning group. A lone LF in any of them would break the comparison.
  EXPECT_EQ(run.fixture.Output(),
            DosLines(Join({"[[area]]", "tag = \"both\"", "style = [\"Echo\"]",
                           "description = \"Echo text\"", "# SqaFix description = \"Sqa text\"",
                           "", "[[area]]", "tag = \"unknown\"", "style = [\"Echo\"]"},
                          kNgDescWarning)));
}

TEST(NgControlFileTest, ReadNamedTagsGivesEveryTagInTheOrderOfTheFile) {
  ModeFixture fixture;
  // The tables are, in order, an ordinary tag, none, an empty one, one with blanks and a real tab
  // inside, and the first tag again in upper case. The division's key must not be taken for a tag.
  fixture.NgControlText(UnixLines({"[[area]]", "tag = \"a.b\"", "[[area]]", "name = \"none\"",
                                   "[[area]]", "tag = \"\"", "[[area]]", "tag = \" C\td \"",
                                   "[[area]]", "tag = \"A.B\"", "[[division]]", "key = \"k\""}),
                        std::nullopt);
  // Opens the files without running a mode, so the control file can be questioned directly.
  fixture.OpenFiles();
  ControlFile& file = fixture.Control();
  std::vector<std::string> tags;
  EXPECT_TRUE(file.ReadNamedTags([&tags](std::string_view tag) {
    // The view points into a buffer that ReadNamedTags reuses for the next tag, so the tag has to
    // be copied here.
    tags.emplace_back(tag);
    return true;
  }));
  // The missing and the empty tag are skipped, " C\td " is read as "CD", and a repeated tag is
  // given once for each table.
  EXPECT_EQ(tags, (std::vector<std::string>{"A.B", "CD", "A.B"}));
  tags.clear();
  // Stopping early does not alter the result, which says whether the file has any lines and not
  // whether the reading was completed.
  EXPECT_TRUE(file.ReadNamedTags([&tags](std::string_view tag) {
    tags.emplace_back(tag);
    return tag != "CD";
  }));
  EXPECT_EQ(tags, (std::vector<std::string>{"A.B", "CD"})) << "from the start, up to the stop";
  EXPECT_FALSE(file.IsEmpty());

  // A file with only a comment has no tags but does have a line, so it is not empty and
  // ReadNamedTags returns true. Only the file of no bytes gives false.
  for (const char* bytes : {"", "# only a comment\n"}) {
    ModeFixture other;
    other.NgControlText(bytes, std::nullopt);
    other.OpenFiles();
    tags.clear();
    EXPECT_EQ(other.Control().ReadNamedTags([&tags](std::string_view tag) {
      tags.emplace_back(tag);
      return true;
    }), *bytes != '\0') << bytes;
    EXPECT_TRUE(tags.empty());
    EXPECT_EQ(other.Control().IsEmpty(), *bytes == '\0');
  }
}

TEST(NgControlFileTest, AnAreaSaysWhatItsTableSays) {
  ModeFixture fixture;
  // The second table sets `tag` twice, and the later value, "net", is the one reported. The last
  // is a bare header: all its fields are empty and, having no style, it counts as local.
  fixture.NgControlText(
      UnixLines({"# head", "", "# own", "[[area]]", "name = \"Sysop\"", "tag = \"fido sysop\"",
                 "description = \"The sysops' \\\"echo\\\"\"", "path = \"msg/sysop\"",
                 "style = [\"Squish\", \"Echo\", \"Pub\"]", "", "# between", "", "# own", "[[area]]",
                 "tag = \"n\"", "tag = \"net\"", "style = [\"Net\"]", "[[area]]"}),
      "/bbs");
  fixture.OpenFiles();
  ControlFile& file = fixture.Control();
  // Sets the reading back to the first line, before the first ReadItem.
  file.StartRewrite(kPathFact | kNetOrLocalFact);
  std::vector<std::string> facts;
  size_t outside = 0;
  while (!file.AtEnd()) {
    // ReadItem returns the same NgControlArea object, filled anew for each table, so the facts
    // must be taken before the next call. A null result stands for a single line outside the
    // tables.
    if (ControlArea* area = file.ReadItem())
      facts.push_back(FactsOf(*area));
    else
      ++outside;
  }
  EXPECT_EQ(facts, (std::vector<std::string>{
                       "FIDOSYSOP|Sysop|The sysops' \"echo\"|msg/sysop|Squish Echo Pub|echo|"
                       "looked up|3-9",
                       "NET||||Net|net or local|not looked up|13-17",
                       "|||||net or local|not looked up|18-18",
                   }));
  EXPECT_EQ(outside, 5u) << "the head, its blank, and the three lines between";
}

// Add mode: a whole table for each new area, and its screen form.
TEST(NgAddTest, WritesATableForEachNewAreaAndShowsItOnTheForm) {
  ModeFixture fixture(25);
  fixture.EchoList({Listed("NEW.AREA", "  The new area")});
  fixture.SqaFixEntries({"NEW.AREA /x \"From SqaFix\""});
  fixture.state.SqaFixCfgPath = "/SQAFIX.CFG";
  // OLD is already in the area file and must not be added again. NEW.AREA has an address of its
  // own, which appears in its origin; AWAY has none, so dots stand there. The style of AWAY, given
  // -0, has PASSTHROUGH where that of NEW.AREA has Squish.
  fixture.EchoAreas({"OLD /bbs/msg/old -$", "NEW.AREA /bbs/msg/new -$ -p1:2/3",
                     "AWAY /elsewhere/away -0"});
  fixture.NgControlText(UnixLines({"[[area]]", "tag = \"old\"", "path = \"msg/old\""}), "/bbs");
  fixture.Start("");
  // The output holds just the new tables, without the existing one, and each starts with a blank
  // line that parts it from what stands before. NEW.AREA is in both lists, so it gets the echo
  // list's text, stripped of its leading blanks, and the SqaFix text as a comment. AWAY is in
  // neither and has its tag as description.
  EXPECT_EQ(fixture.Output(),
            UnixLines({"",
                       "[[area]]",
                       "name = \"NEW_DOT_AREA\"",
                       "description = \"The new area\"",
                       "# SqaFix description = \"From SqaFix\"",
                       "acs = \"Normal\"",
                       "menu = \"\"",
                       "division = \"\"",
                       "tag = \"NEW.AREA\"",
                       "path = \"msg/new\"",
                       "owner = \"\"",
                       "origin = \"1:2/3  1:2/3  Your Origin Line\"",
                       "attach_path = \"\"",
                       "barricade = \"\"",
                       "color_support = \"\"",
                       "style = [\"Pub\", \"Echo\", \"RealName\", \"Squish\"]",
                       "renum_max = 0",
                       "renum_days = 0",
                       "",
                       "[[area]]",
                       "name = \"AWAY\"",
                       "description = \"AWAY\"",
                       "acs = \"Normal\"",
                       "menu = \"\"",
                       "division = \"\"",
                       "tag = \"AWAY\"",
                       "path = \"/elsewhere/away\"",
                       "owner = \"\"",
                       "origin = \".  .  Your Origin Line\"",
                       "attach_path = \"\"",
                       "barricade = \"\"",
                       "color_support = \"\"",
                       "style = [\"Pub\", \"Echo\", \"RealName\", \"PASSTHROUGH\"]",
                       "renum_max = 0",
                       "renum_days = 0"}));
  std::string form;
  // AddArea draws rows 11 to 14 before the description is looked up and rows 15 to 21 after it;
  // row 22 shows that nothing is written below.
  for (int row = 11; row <= 22; ++row) form += fixture.screen.RowText(row) + "|\n";
  // Only the area added last is left, since each one is drawn over the one before. Clearing each
  // row first matters: "NEW_DOT_AREA" is longer than "AWAY", and its end would otherwise remain.
  // The form shows fewer keys than the file, puts style before origin and leaves out the SqaFix
  // comment.
  EXPECT_EQ(form,
            "Adding :|\n"
            "|\n"
            "[[area]]|\n"
            "name = \"AWAY\"|\n"
            "description = \"AWAY\"|\n"
            "acs = \"Normal\"|\n"
            "tag = \"AWAY\"|\n"
            "path = \"/elsewhere/away\"|\n"
            "style = [\"Pub\", \"Echo\", \"RealName\", \"PASSTHROUGH\"]|\n"
            "origin = \".  .  Your Origin Line\"|\n"
            "|\n"
            "|\n");
}

}  // namespace
}  // namespace tarnvel
