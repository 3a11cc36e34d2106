// SPDX-License-Identifier: GPL-2.0-or-later
#include "synchroniser/formats/squish_config.h"

#include <gtest/gtest.h>

#include "common/stop.h"
#include "synchroniser/formats/squish_lines.h"
#include "synchroniser/run/escape_watch.h"
#include "synchroniser/run/work_files.h"
#include "tests/support/fake_board.h"
#include "tests/tosser_areas.h"

namespace tarnvel {
namespace {

// A declaration as "<kind> <tag>|<path>|<storage>|<pass-through>|<address>",
// the storage S, M or - (none given), the address followed by " -p" when a
// bare -p drops its point.
std::string DeclarationText(const AreaDeclaration& area) {
  // The array is indexed by the enum's numeric value, so its words have to stand in the order of
  // AreaKind, the same order that the letters "ENBD" of the work file depend on.
  static const char* const kKinds[] = {"echo", "net", "bad", "dupe"};
  // A line without a storage flag must not look like one that asks for *.MSG: Declare leaves an
  // area's earlier storage alone for the first and overwrites it for the second.
  std::string storage = !area.Storage                          ? "-"
                        : *area.Storage == AreaStorage::kSquish ? "S"
                                                                : "M";
  return std::string(kKinds[static_cast<int>(area.Kind)]) + " " + std::string(area.Tag) + "|" +
         std::string(area.Path) + "|" + storage + "|" + (area.PassThrough ? "P" : "-") + "|" +
         std::string(area.Address) + (area.DropsPoint ? " -p" : "");
}

// Folds the line's kind and its text into one string, so a single comparison checks both. An
// Include or AreasBBS line without a file still prints its keyword and a blank, which keeps it
// apart from "none".
std::string LineText(const SquishConfigLine& line) {
  switch (line.Kind) {
    case SquishLineKind::kArea: return DeclarationText(line.Area);
    case SquishLineKind::kInclude: return "include " + std::string(line.File);
    case SquishLineKind::kAreasBbs: return "areasbbs " + std::string(line.File);
    case SquishLineKind::kOther: break;
  }
  return "none";
}

// Tests the line parser alone, with no area list behind it. Tags therefore come out as spelled:
// "fido.sysop" stays in lower case here and is upper-cased later, in Declare.
TEST(SquishConfigLineTest, KeywordsAreWholeFirstWordsAndASemicolonEndsTheLine) {
  // A keyword with nothing after it is treated by kind. A bare EchoArea is no declaration, while a
  // bare Include or AreasBBS keeps its kind with an empty File. The reader needs that difference,
  // because an empty AreasBBS line cancels the file named by an earlier one.
  const std::pair<std::string, std::string> cases[] = {
      {"EchoArea FIDO.SYSOP D:\\MSG\\SYSOP -$ 1:234/5", "echo FIDO.SYSOP|D:\\MSG\\SYSOP|S|-|"},
      {"  \techoarea\tfido.sysop\t/var/spool/Fido/Sysop  ", "echo fido.sysop|/var/spool/Fido/Sysop|-|-|"},
      {"NETAREA NETMAIL /msg/net -$", "net NETMAIL|/msg/net|S|-|"},
      {"BadArea BAD_MSGS /msg/bad", "bad BAD_MSGS|/msg/bad|-|-|"},
      {"dupearea DUPES /msg/dupes", "dupe DUPES|/msg/dupes|-|-|"},
      // Only the four keywords declare an area, and only as a whole word.
      {"LocalArea LOCAL /msg/local -$", "none"},
      {"Echo Area SPLIT /msg/split", "none"},
      {"EchoAreaList FOO /msg/foo", "none"},
      {"ECHOAREA,TAG PATH", "none"},
      {";EchoArea OLD /msg/old -$", "none"},
      {"Address 2:250/17", "none"},
      {"EchoArea", "none"},
      {"", "none"},
      // A ";" anywhere ends the line: the words after it are a comment.
      {"EchoArea X /m/x ; -0 until 1995", "echo X|/m/x|-|-|"},
      {"EchoArea X /m/x -$;-0", "echo X|/m/x|S|-|"},
      {"EchoArea X /m/a;b -0", "echo X|/m/a|-|-|"},
      {"EchoArea GLUE;", "echo GLUE||-|-|"},
      // A tag without a path.
      {"EchoArea LONELY", "echo LONELY||-|-|"},
      {"Include etc/echoes.cfg ; the rest", "include etc/echoes.cfg"},
      {"include", "include "},
      {"AreasBBS /etc/fido/AREAS.BBS;", "areasbbs /etc/fido/AREAS.BBS"},
      {"AREASBBS", "areasbbs "},
      {"IncludeAreas areas.cfg", "none"},
  };
  for (const auto& [line, text] : cases) EXPECT_EQ(LineText(ReadSquishConfigLine(line)), text) << line;
}

// Settles the order of flags within one line; what flags on several lines add up to is tested
// further down with the area list. For storage the last word decides, so "-f -$d30" gives S and
// "-$ 1:2/3 -f" gives M, while pass-through stays on wherever its mark stands.
TEST(SquishConfigLineTest, FlagsAndLinksStandInAnyOrderAndTheLastOfEachKindCounts) {
  // The parser marks a bare -p but leaves the address whole, since the point may belong to an
  // address from an earlier line. Thus "-p1:1/1.2 -p" reads as 1:1/1.2 with the mark, and "-p
  // -p1:1/1.2" as the same address without it. Declare does the cutting.
  const std::pair<std::string, std::string> cases[] = {
      // -$ (also with its limits) and -f set the storage: the last one wins.
      {"EchoArea A /a -$m100", "echo A|/a|S|-|"},
      {"EchoArea A /a -f -$d30", "echo A|/a|S|-|"},
      {"EchoArea A /a -$ 1:2/3 -f", "echo A|/a|M|-|"},
      {"EchoArea A /a /F", "echo A|/a|M|-|"},
      {"EchoArea A /a /$", "echo A|/a|S|-|"},
      {"EchoArea A /a -foo", "echo A|/a|M|-|"},
      // -0, /0 or a word beginning with # mark pass-through, whatever else
      // stands on the line.
      {"EchoArea A /a -$ -0", "echo A|/a|S|P|"},
      {"EchoArea A /a -0 -$", "echo A|/a|S|P|"},
      {"EchoArea A /a 2:250/0 /0", "echo A|/a|-|P|"},
      {"EchoArea A /a -0x", "echo A|/a|-|P|"},
      {"EchoArea A /a # 2:250/0", "echo A|/a|-|P|"},
      {"EchoArea A /a #relay", "echo A|/a|-|P|"},
      // The address glued to the last -p (or /P) that has one; an address
      // apart from its -p is a link.
      {"EchoArea A /a -p1:234/5 2:250/0", "echo A|/a|-|-|1:234/5"},
      {"EchoArea A /a 2:250/0 -$ -P1:234/5", "echo A|/a|S|-|1:234/5"},
      {"EchoArea A /a -p1:1/1 /P2:2/2.1", "echo A|/a|-|-|2:2/2.1"},
      {"EchoArea A /a -p1:1/1.2 -p", "echo A|/a|-|-|1:1/1.2 -p"},
      {"EchoArea A /a -p -p1:1/1.2", "echo A|/a|-|-|1:1/1.2"},
      {"EchoArea A /a -p 1:1/1", "echo A|/a|-|-| -p"},
      // Flags the tosser knows of no storage or address, and links.
      {"EchoArea A /a -h -s -x -+ 2:250/0 .1", "echo A|/a|-|-|"},
      {"EchoArea A /a - /", "echo A|/a|-|-|"},
      // The path is the third word, whatever it looks like.
      {"EchoArea A -0 -$", "echo A|-0|S|-|"},
      // Paths are as written here: a trailing separator goes when the
      // declarations are added up.
      {"EchoArea A /msg/a/", "echo A|/msg/a/|-|-|"},
  };
  for (const auto& [line, text] : cases) EXPECT_EQ(LineText(ReadSquishConfigLine(line)), text) << line;
}

// ReadAreasBbsLine relies on its caller to say whether a line may still be the origin.
// ReadAreasBbs passes true until a line reports HoldsSomething, so comments and empty lines ahead
// of the origin do not use up its place, whereas a line of blanks does.
TEST(AreasBbsLineTest, TheFirstLineIsTheOriginOnlyWithAnExclamationMark) {
  struct Case {
    std::string line;
    bool first;
    std::string read;  // "nothing", "blank", "origin", or the declaration
  };
  // HoldsSomething has to be asked first: "blank" stands for a line that holds something and yet
  // yields neither an origin nor an area, and the later tests could not tell it from "nothing".
  auto Read = [](const std::string& line, bool first) {
    AreasBbsLine read = ReadAreasBbsLine(line, first);
    if (!read.HoldsSomething) return std::string("nothing");
    if (read.Origin) return std::string("origin");
    if (!read.Area) return std::string("blank");
    return DeclarationText(*read.Area);
  };
  // A prefix works like a flag given ahead of the others, so a flag among the links can still
  // overrule it: "$/msg/back BACK -f" starts as Squish and ends as M. Pass-through from "#" has no
  // such counterpart, and a second "#" changes nothing.
  const Case cases[] = {
      {"2:250/17 The example board ! Sysop", true, "origin"},
      {"2:250/17 Board!Sysop ; comment", true, "origin"},
      // A first line without "!" is an area; a later "!" is a word.
      {"/msg/first FIRST 2:250/0", true, "echo FIRST|/msg/first|-|-|"},
      {"2:250/17 Board ! Sysop", false, "echo Board|2:250/17|-|-|"},
      // A line holding blanks only holds something; a comment nothing.
      {"   ", true, "blank"},
      {"\t", false, "blank"},
      {"; ConfMail style", true, "nothing"},
      {"", true, "nothing"},
      {"   ; indented", true, "blank"},
      // # (pass-through) and $ (Squish) before the path, in either order,
      // glued or apart.
      {"$/msg/chess CHESS 2:250/0 2:250/9", false, "echo CHESS|/msg/chess|S|-|"},
      {"#/msg/relay RELAY 2:250/0", false, "echo RELAY|/msg/relay|-|P|"},
      {"#$/msg/both BOTH", false, "echo BOTH|/msg/both|S|P|"},
      {"$#/msg/both BOTH", false, "echo BOTH|/msg/both|S|P|"},
      {"# $ /msg/apart APART", false, "echo APART|/msg/apart|S|P|"},
      {"$ /msg/glue GLUE;", false, "echo GLUE|/msg/glue|S|-|"},
      {"##/msg/twice TWICE", false, "echo TWICE|/msg/twice|-|P|"},
      // Flags among the links, as on an EchoArea line.
      {"/msg/flags FLAGS 2:250/0 -$ -p2:250/17.3 -0", false, "echo FLAGS|/msg/flags|S|P|2:250/17.3"},
      {"$/msg/back BACK -f", false, "echo BACK|/msg/back|M|-|"},
      {"/msg/x X 2:250/0 #", false, "echo X|/msg/x|-|P|"},
      // A line of one word, or prefixes that leave none after them, has
      // no tag; "# NOPATH" is the path NOPATH without a tag.
      {"/msg/lonely", false, "blank"},
      {"# NOPATH", false, "blank"},
      {"# NOPATH 2:250/0", false, "echo 2:250/0|NOPATH|-|P|"},
      {"$", false, "blank"},
  };
  for (const Case& c : cases) EXPECT_EQ(Read(c.line, c.first), c.read) << c.line;
}

// Files in memory, read as SQUISH.CFG; the areas, or nothing when the
// reading stopped the run.
class ReadSquishConfigTest : public testing::Test {
 protected:
  // Turns the thrown ProgramStop into null, so that a test can go on to compare the report left on
  // the screen.
  std::unique_ptr<SquishConfig> Read() {
    try {
      return SquishConfig::Read(board.files, board.screen, "SQUISH.CFG");
    } catch (const ProgramStop&) {
      return nullptr;
    }
  }
  std::string Areas() {
    std::unique_ptr<SquishConfig> config = Read();
    return config ? AreasText(config->Areas()) : "stopped:" + board.Snapshot();
  }

  FakeBoard board;
};

// Runs the parser, the reader and the area list together. The expected text shows the merged
// values and also the order of the areas, which is the order in which their tags first came with a
// path, followed by the tags that have none.
TEST_F(ReadSquishConfigTest, DeclarationsOfOneTagAddUpToOneAreaWhereverTheyStand) {
  struct Case {
    const char* name;
    std::string squish_cfg;
    std::string areas_bbs;
    std::string areas;
  };
  // One case traced: A gets 1:2/3.4 from its first line. On the second, 9:9/9 stands apart from
  // its -p and is a link, so the bare -p cuts the stored address to 1:2/3. For C there is no
  // address to cut, and it stays empty. In the case of the kinds, N has both the netmail and the
  // echomail bit set, and Record tries netmail first.
  const Case cases[] = {
      {"the last path wins; the area keeps its first place",
       "EchoArea A /a1\r\nEchoArea B /b -$\r\nechoarea a /a2\r\n", "",
       "EchoArea\tA\t/a2\t*.MSG\t-\t\nEchoArea\tB\t/b\tSquish\t-\t\n"},
      {"a path that differs only in case keeps the first spelling",
       "EchoArea A /Msg/A\r\nEchoArea A /msg/a -$\r\n", "", "EchoArea\tA\t/Msg/A\tSquish\t-\t\n"},
      {"the storage flag given last wins, on any line; none given changes nothing",
       "EchoArea A /a -$\r\nEchoArea A /a\r\nEchoArea B /b -$\r\nEchoArea B /b -f\r\n"
       "EchoArea C /c -f -$\r\n",
       "",
       "EchoArea\tA\t/a\tSquish\t-\t\nEchoArea\tB\t/b\t*.MSG\t-\t\n"
       "EchoArea\tC\t/c\tSquish\t-\t\n"},
      {"pass-through, once given, stays",
       "EchoArea A /a -0\r\nEchoArea A /a -$ -p1:2/3\r\n", "",
       "EchoArea\tA\t/a\tSquish\tpassthru\t1:2/3\n"},
      {"the address given last wins, a line without one keeps it",
       "EchoArea A /a -p1:1/1\r\nEchoArea A /a\r\nEchoArea B /b -p1:1/1\r\nEchoArea B /b /P3:3/3.1\r\n",
       "", "EchoArea\tA\t/a\t*.MSG\t-\t1:1/1\nEchoArea\tB\t/b\t*.MSG\t-\t3:3/3.1\n"},
      {"a -p with no address glued to it drops the point of the address",
       "EchoArea A /a -p1:2/3.4\r\nEchoArea A /a -p 9:9/9\r\nEchoArea B /b -p1:2/3.5@fido -p\r\n"
       "EchoArea C /c -p\r\n",
       "", "EchoArea\tA\t/a\t*.MSG\t-\t1:2/3\nEchoArea\tB\t/b\t*.MSG\t-\t1:2/3@fido\n"
       "EchoArea\tC\t/c\t*.MSG\t-\t\n"},
      {"the kinds add up: netmail, then bad messages, then duplicates, then echomail",
       "NetArea N /n\r\nEchoArea N /n2\r\nEchoArea B /b\r\nBadArea B /b\r\nDupeArea D /d\r\n"
       "BadArea D /d\r\nDupeArea E /e\r\nEchoArea E /e\r\n",
       "",
       "NetArea\tN\t/n2\t*.MSG\t-\t\nBadArea\tB\t/b\t*.MSG\t-\t\nBadArea\tD\t/d\t*.MSG\t-\t\n"
       "DupeArea\tE\t/e\t*.MSG\t-\t\n"},
      {"a path loses one trailing backslash and then one trailing slash",
       "EchoArea A /a/\r\nEchoArea B C:\\B\\\r\nEchoArea C /c/\\\r\nEchoArea D /d\\/\r\n"
       "EchoArea E /e//\r\nEchoArea ROOT /\r\n",
       "",
       "EchoArea\tA\t/a\t*.MSG\t-\t\nEchoArea\tB\tC:\\B\t*.MSG\t-\t\nEchoArea\tC\t/c\t*.MSG\t-\t\n"
       "EchoArea\tD\t/d\\\t*.MSG\t-\t\nEchoArea\tE\t/e/\t*.MSG\t-\t\nEchoArea\tROOT\t\t*.MSG\t-\t\n"},
      {"AREAS.BBS comes after all of SQUISH.CFG, wherever its line stands",
       "AreasBBS AREAS.BBS\r\nEchoArea A /a -p1:2/3\r\nEchoArea B /b -$\r\n",
       "/a2 A 2:250/0\r\n#/b B\r\n$/c C\r\n",
       "EchoArea\tA\t/a2\t*.MSG\t-\t1:2/3\nEchoArea\tB\t/b\tSquish\tpassthru\t\n"
       "EchoArea\tC\t/c\tSquish\t-\t\n"},
      {"a split area: the path in AREAS.BBS, the flags on the EchoArea line",
       "EchoArea SPLIT /msg/split -$ -p2:250/17.3\r\nAreasBBS AREAS.BBS\r\n",
       "2:250/17 Board ! Sysop\r\n/msg/split SPLIT 2:250/0 2:250/9\r\n",
       "EchoArea\tSPLIT\t/msg/split\tSquish\t-\t2:250/17.3\n"},
      {"a tag without a path comes after every declared area, unless declared",
       "EchoArea LONE\r\nEchoArea P\r\nEchoArea Q /q\r\nEchoArea P /p\r\nEchoArea Q\r\n"
       "NetArea NOPATH\r\n",
       "",
       "EchoArea\tQ\t/q\t*.MSG\t-\t\nEchoArea\tP\t/p\t*.MSG\t-\t\n"
       "EchoArea\tLONE\t\t*.MSG\t-\t\nNetArea\tNOPATH\t\t*.MSG\t-\t\n"},
  };
  for (const Case& c : cases) {
    // A new board for each case keeps the files of one from being read in the next.
    FakeBoard fresh;
    fresh.files.AddFile("SQUISH.CFG", c.squish_cfg);
    // The file is put in place for each case, even with no text, but it is opened only where the
    // case's SQUISH.CFG has an AreasBBS line.
    fresh.files.AddFile("AREAS.BBS", c.areas_bbs);
    std::unique_ptr<SquishConfig> config =
        SquishConfig::Read(fresh.files, fresh.screen, "SQUISH.CFG");
    // The areas are views of text that config owns, so config must still be alive while AreasText
    // reads them.
    EXPECT_EQ(AreasText(config->Areas()), c.areas) << c.name;
  }
}

TEST_F(ReadSquishConfigTest, IncludedFilesAreReadInPlaceAndTheLastAreasBbsAfterThemAll) {
  board.files.AddDirectory("/etc");
  // OLD/MISSING.BBS is not on the board. Were an AreasBBS line followed where it stands, the run
  // would stop here; instead the line in nested.cfg replaces the name before any such file is
  // opened.
  board.files.AddFile("SQUISH.CFG",
                      "EchoArea FIRST /msg/first -$\r\n"
                      "AreasBBS OLD/MISSING.BBS\r\n"
                      "Include /etc/echoes.cfg\r\n"
                      "EchoArea LAST /msg/last -$\r\n");
  board.files.AddFile("/etc/echoes.cfg",
                      "; the bulk of them\r\n"
                      "  echoarea  SECOND /msg/second -$\r\n"
                      "include nested.cfg\r\n"
                      "EchoArea FOURTH /msg/fourth\r\n");
  // Paths are taken as written: relative to the current directory, not to
  // the including file. Only the last AreasBBS line counts.
  board.files.AddFile("nested.cfg", "AreasBBS AREAS.BBS\r\nNetArea NET /msg/net\r\n");
  board.files.AddFile("AREAS.BBS",
                      "; ConfMail style\r\n"
                      "\r\n"
                      "2:250/17 The example board ! Sysop\r\n"
                      "; comments and empty lines anywhere\r\n"
                      "\r\n"
                      "$/msg/third THIRD 2:250/0\r\n"
                      "#/msg/passed PASSED 2:250/0 2:250/3\r\n");
  std::unique_ptr<SquishConfig> config = Read();
  ASSERT_TRUE(config);
  // NET stands before FOURTH because nested.cfg is read at the place of its Include line. THIRD
  // and PASSED come last, although the AreasBBS line that brings them in was met before FOURTH and
  // LAST.
  EXPECT_EQ(AreasText(config->Areas()),
            "EchoArea\tFIRST\t/msg/first\tSquish\t-\t\n"
            "EchoArea\tSECOND\t/msg/second\tSquish\t-\t\n"
            "NetArea\tNET\t/msg/net\t*.MSG\t-\t\n"
            "EchoArea\tFOURTH\t/msg/fourth\t*.MSG\t-\t\n"
            "EchoArea\tLAST\t/msg/last\tSquish\t-\t\n"
            "EchoArea\tTHIRD\t/msg/third\tSquish\t-\t\n"
            "EchoArea\tPASSED\t/msg/passed\t*.MSG\tpassthru\t\n");
  // Open adds a path after the file has been opened, so the list follows the order of reading and
  // holds no trace of OLD/MISSING.BBS.
  EXPECT_EQ(config->Files(), (std::vector<std::string>{"SQUISH.CFG", "/etc/echoes.cfg",
                                                     "nested.cfg", "AREAS.BBS"}));
}

TEST_F(ReadSquishConfigTest, AFileIncludedTwiceIsReadTwiceAndALastAreasBbsOfNoFileReadsNone) {
  // The second Include of A.CFG is no loop, because Include takes a file off the chain when it has
  // been read and compares new names only with those still on it. TWICE is then declared again,
  // falls on the area already there and so keeps its place before MID.
  board.files.AddFile("SQUISH.CFG",
                      "AreasBBS AREAS.BBS\r\nInclude A.CFG\r\nInclude\r\nEchoArea MID /m\r\n"
                      "Include A.CFG\r\nAreasBBS\r\n");
  board.files.AddFile("A.CFG", "EchoArea TWICE /t\r\n");
  board.files.AddFile("AREAS.BBS", "/msg/unread UNREAD\r\n");
  std::unique_ptr<SquishConfig> config = Read();
  ASSERT_TRUE(config);
  EXPECT_EQ(AreasText(config->Areas()), "EchoArea\tTWICE\t/t\t*.MSG\t-\t\nEchoArea\tMID\t/m\t*.MSG\t-\t\n");
  // The list has an entry for each reading, not for each distinct file, so A.CFG stands in it
  // twice. AREAS.BBS is absent since the bare AreasBBS line at the end emptied the name.
  EXPECT_EQ(config->Files(), (std::vector<std::string>{"SQUISH.CFG", "A.CFG", "A.CFG"}));
}

TEST_F(ReadSquishConfigTest, AnAreasBbsFileWhoseFirstLineIsNoOriginKeepsThatArea) {
  struct Case {
    const char* name;
    std::string areas_bbs;
    std::string areas;
  };
  // In the first case the comment leaves the next line the chance to be the origin, but that line
  // has no "!" and is taken as an area. In the second the origin uses up the only line, and since
  // it declares nothing the list stays empty.
  const Case cases[] = {
      {"an area first", "; no origin line\r\n$/msg/first FIRST\r\n/msg/next NEXT\r\n",
       "EchoArea\tFIRST\t/msg/first\tSquish\t-\t\nEchoArea\tNEXT\t/msg/next\t*.MSG\t-\t\n"},
      {"the origin line alone", "2:250/17 Board ! Sysop\r\n", ""},
      // A first line of blanks stands in the origin line's place: the
      // origin line after it is read as the area BOARD at 2:250/17.
      {"blanks first", "   \r\n2:250/17 Board ! Sysop\r\n",
       "EchoArea\tBOARD\t2:250/17\t*.MSG\t-\t\n"},
  };
  for (const Case& c : cases) {
    FakeBoard fresh;
    fresh.files.AddFile("SQUISH.CFG", "AreasBBS AREAS.BBS\r\n");
    fresh.files.AddFile("AREAS.BBS", c.areas_bbs);
    std::unique_ptr<SquishConfig> config =
        SquishConfig::Read(fresh.files, fresh.screen, "SQUISH.CFG");
    EXPECT_EQ(AreasText(config->Areas()), c.areas) << c.name;
  }
}

TEST_F(ReadSquishConfigTest, AFileThatIncludesItselfStopsTheRun) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> files;
    std::string refused;
  };
  // In the second case a.cfg is a file of its own, empty and different from A.CFG. Names are
  // compared with their case, so B.CFG may include a.cfg, and the run stops only at the line after
  // it, where A.CFG is still on the chain.
  const Case cases[] = {
      {"directly", {{"SQUISH.CFG", "Include SQUISH.CFG\r\n"}}, "SQUISH.CFG"},
      {"through another",
       {{"SQUISH.CFG", "Include A.CFG\r\n"},
        {"A.CFG", "Include B.CFG\r\n"},
        {"B.CFG", "EchoArea B /b\r\ninclude a.cfg\r\nInclude A.CFG\r\n"},
        {"a.cfg", ""}},
       "A.CFG"},
  };
  for (const Case& c : cases) {
    FakeBoard fresh;
    for (const auto& [name, bytes] : c.files) fresh.files.AddFile(name, bytes);
    EXPECT_THROW(SquishConfig::Read(fresh.files, fresh.screen, "SQUISH.CFG"), ProgramStop)
        << c.name;
    // The path reported is that of the Include line that closes the loop, not of the file in which
    // the line stands: A.CFG is named, though B.CFG holds the line.
    EXPECT_EQ(fresh.Snapshot(), "\nCannot include : " + c.refused +
                                    "\n\nReason : The file includes itself, directly or through "
                                    "others\n")
        << c.name;
  }
  // Another name for a file on the chain is the same file.
  board.files.AddFile("SQUISH.CFG", "Include LINK.CFG\r\n");
  // Gives one file two names. The comparison of paths finds nothing for LINK.CFG, so the
  // comparison of identities in Include has to catch it, and the report still shows the name as
  // the Include line wrote it.
  board.files.Link("SQUISH.CFG", "LINK.CFG");
  EXPECT_FALSE(Read());
  EXPECT_EQ(board.Snapshot(), "\nCannot include : LINK.CFG\n\nReason : The file includes itself, "
                              "directly or through others\n");
}

TEST_F(ReadSquishConfigTest, SixteenIncludedFilesAreReadAndASeventeenthStopsTheRun) {
  // Builds files that each declare one area and include the next, the last including none. The
  // number of areas read thus tells how far down the chain the reader came.
  auto Chain = [](FakeBoard& board, int length) {
    board.files.AddFile("SQUISH.CFG", "Include 1.CFG\r\n");
    for (int i = 1; i <= length; ++i) {
      std::string next = i < length ? "Include " + std::to_string(i + 1) + ".CFG\r\n" : "";
      board.files.AddFile(std::to_string(i) + ".CFG",
                          "EchoArea AREA" + std::to_string(i) + " /m\r\n" + next);
    }
  };
  // SQUISH.CFG is itself a link of the chain. When 16.CFG is about to be included the chain has 16
  // links, which is not more than kMaxIncludeDepth, so it is read; for a 17.CFG there would be 17.
  Chain(board, 16);
  std::unique_ptr<SquishConfig> config = Read();
  ASSERT_TRUE(config);
  // There is one more file than there are areas because SQUISH.CFG holds nothing but its Include
  // line.
  EXPECT_EQ(config->Files().size(), 17u);
  EXPECT_EQ(config->Areas().size(), 16u);
  EXPECT_EQ(config->Areas().back().Tag, "AREA16");

  FakeBoard deeper;
  // This board does have a 17.CFG, so the stop that follows comes from the depth and not from a
  // file that cannot be found.
  Chain(deeper, 17);
  EXPECT_THROW(SquishConfig::Read(deeper.files, deeper.screen, "SQUISH.CFG"), ProgramStop);
  EXPECT_EQ(deeper.Snapshot(),
            "\nCannot include : 17.CFG\n\nReason : Include files nested more than 16 deep\n");
}

TEST_F(ReadSquishConfigTest, AFileThatCannotBeOpenedOrIsNoRegularFileIsReportedLikeSquishCfg) {
  board.files.AddDirectory("/msg");
  board.files.AddDevice("/dev/zero");
  struct Case {
    std::string squish_cfg;
    std::string path;
    std::string reason;
  };
  // SQUISH.CFG itself opens well in each case; what fails is the path it names. MISSING.CFG lacks
  // the file and /no/AREAS.BBS its directory, which gives two different reasons. The device and
  // the directory exist, yet are turned away in the same words whether an Include or an AreasBBS
  // line names them.
  const Case cases[] = {
      {"Include MISSING.CFG\r\n", "MISSING.CFG", "File not found"},
      {"EchoArea A /a\r\nAreasBBS /no/AREAS.BBS\r\n", "/no/AREAS.BBS", "Path not found"},
      {"Include /msg\r\n", "/msg", "Access denied"},
      {"Include /dev/zero\r\n", "/dev/zero", "Access denied"},
      {"AreasBBS /dev/zero\r\n", "/dev/zero", "Access denied"},
      {"AreasBBS /msg\r\n", "/msg", "Access denied"},
  };
  for (const Case& c : cases) {
    // The cases share one board, so the report of the case before has to be cleared, or Snapshot
    // would not show this one's alone.
    board.screen.Clear();
    board.files.AddFile("SQUISH.CFG", c.squish_cfg);
    EXPECT_FALSE(Read()) << c.path;
    EXPECT_EQ(board.Snapshot(), "\nError accessing : " + c.path + "\n\nReason : " + c.reason + "\n");
  }
}

TEST_F(ReadSquishConfigTest, MoreFilesThanTheBoundStopTheRunBeforeTheNextIsOpened) {
  // SQUISH.CFG and 9,999 Include lines of one empty file: the bound
  // exactly; one Include more is refused.
  std::string includes;
  for (size_t i = 1; i < kMaxTosserFiles; ++i) includes += "Include A.CFG\r\n";
  // One file can serve for thousands of lines because Open counts each reading, and a file that
  // has been read and closed is off the chain and may be included again.
  board.files.AddFile("A.CFG", "");
  board.files.AddFile("SQUISH.CFG", includes + "EchoArea LAST /last\r\n");
  std::unique_ptr<SquishConfig> config = Read();
  ASSERT_TRUE(config);
  // At the last Include the list holds 9,999 paths, so the equality test in Open still lets the
  // file through and the list reaches the bound exactly.
  EXPECT_EQ(config->Files().size(), kMaxTosserFiles);
  // Taken between the two readings: the second opens the same 10,000 files again, and the total
  // must then be exactly twice this number.
  int opens = board.files.Count(MemoryFileSystem::Operation::kOpen);

  // B.CFG is not on the board. That the report speaks of the bound and not of a missing file shows
  // that the count is checked before the open.
  board.files.AddFile("SQUISH.CFG", includes + "Include B.CFG\r\n");
  EXPECT_FALSE(Read());
  EXPECT_EQ(board.Snapshot(),
            "\nCannot include : B.CFG\n\nReason : More than 10000 files to read for SQUISH.CFG\n");
  EXPECT_EQ(board.files.Count(MemoryFileSystem::Operation::kOpen), 2 * opens)
      << "B.CFG is never opened";
}

TEST_F(ReadSquishConfigTest, MoreLinesThanTheBoundStopTheRunInTheFileThatHasTheNext) {
  // The bound's last line includes a file: its first line is one too many.
  board.files.AddFile("SQUISH.CFG", std::string(kMaxTosserLines - 1, '\n') + "Include X.CFG\n");
  // The count runs on across files. The 9,999,999 empty lines and the Include line use up the
  // 10,000,000 allowed, so the first line of X.CFG raises it to 10,000,001. ReadLine checks before
  // it reads, and names the file it was about to read from.
  board.files.AddFile("X.CFG", "EchoArea X /x\r\n");
  EXPECT_FALSE(Read());
  EXPECT_EQ(board.Snapshot(),
            "\nCannot read : X.CFG\n\nReason : More than 10000000 lines to read for SQUISH.CFG\n");
}

TEST_F(ReadSquishConfigTest, LinesAreReadTo4096CharactersAndTagsAndPathsStayWhole) {
  std::string tag(100, 'T');
  std::string path = "/" + std::string(3000, 'p');
  std::string line = "EchoArea " + tag + " " + path + " -$";
  // The line has 3114 characters so far, and 978 blanks bring it to 4092. The four characters " -0
  // " then fill it to exactly 4096, so that "-f" falls just outside. Had it been read, the storage
  // would come out as *.MSG and not as Squish.
  line += std::string(kTosserLineLength - line.size() - 4, ' ') + " -0 -f";
  board.files.AddFile("SQUISH.CFG", line + "\r\n");
  std::unique_ptr<SquishConfig> config = Read();
  ASSERT_TRUE(config);
  // The -0 stands in the line's first 4096 characters, the -f after them.
  EXPECT_EQ(AreasText(config->Areas()),
            "EchoArea\t" + tag + "\t" + path + "\tSquish\tpassthru\t\n");
}

TEST(WorkLineTest, AnAreaReadsBackFromItsLineAsItWasWritten) {
  // Between them the four areas use each kind letter once and both values of the storage and
  // pass-through marks.
  TosserArea areas[4];
  areas[0] = TosserArea{"CHESS", AreaKind::kEcho, "/msg/chess", AreaStorage::kSquish, false, "2:250/17.1"};
  // Written as "NMP", a tab, the tag and two more tabs. The tabs stand even for empty texts, which
  // is how the reader knows that the path and the address are empty and does not shift one into
  // the other's place.
  areas[1] = TosserArea{"NETMAIL", AreaKind::kNet, "", AreaStorage::kMsg, true, ""};
  // The blank in the path must survive, as a tab alone separates the texts.
  areas[2] = TosserArea{"BAD", AreaKind::kBad, "C:\\Msg Bad", AreaStorage::kMsg, false, ""};
  areas[3] = TosserArea{"D", AreaKind::kDupe, "/d", AreaStorage::kSquish, true, "1:2/3"};
  for (const TosserArea& area : areas) {
    std::string line;
    AppendWorkLine(area, line);
    // The area read back consists of views of line, so it has to be compared within this pass of
    // the loop.
    EXPECT_EQ(AreaText(ReadWorkLine(line)), AreaText(area));
  }
  // A line too short for its three letters gives an area with its default values and is not looked
  // into any further.
  EXPECT_EQ(AreaText(ReadWorkLine("")), AreaText(TosserArea{}));
}

// The areas as the modes get them: written into the work file, and read
// back from it.
class SquishWorkFileTest : public testing::Test {
 protected:
  // Follows the order of a run: the areas are read, written out, and then opened for reading back.
  // Reading and writing both happen inside this call, so included files and the keys to be pressed
  // have to be set up before it.
  void Extract(const std::string& config_text) {
    board.files.AddFile("SQUISH.CFG", config_text);
    work_dir = board.files.MakeWorkDirectory("/tmp/", "w.", nullptr);
    config = SquishConfig::Read(board.files, board.screen, "SQUISH.CFG");
    config->WriteWorkFile(WorkFiles{*work_dir, board.platform.paths}, escape);
    config->OpenWorkFile(WorkFiles{*work_dir, board.platform.paths});
  }
  // Returns the bytes of the file, which show the letters, tabs and line ends that reading through
  // NextArea would hide.
  std::string WorkFile() const {
    return board.files.Contents(WorkFilePath(WorkFiles{*work_dir, board.platform.paths}, kSquishWorkName));
  }
  // The areas from the first on.
  std::string Areas() {
    std::vector<TosserArea> areas;
    // Starting over from the first line lets a test read the file more than once, by areas and by
    // tags.
    config->Rewind();
    while (!config->AtEnd()) areas.push_back(config->NextArea());
    return AreasText(areas);
  }
  std::vector<std::string> Tags() {
    std::vector<std::string> tags;
    // Goes over the same lines through NextAreaTag, which cuts out the tag alone and must still
    // move on by exactly one line at each call.
    config->Rewind();
    while (!config->AtEnd()) tags.emplace_back(config->NextAreaTag());
    return tags;
  }
  FakeBoard board;
  // Takes the keyboard from board when it is built, so board has to be declared before it: members
  // are constructed in the order of their declaration.
  EscapeWatch escape{board.keyboard};
  std::unique_ptr<WorkDirectory> work_dir;
  std::unique_ptr<SquishConfig> config;
};

TEST_F(SquishWorkFileTest, TheAreasAreWrittenInOrderWithCrLfAndReadBackAsAreas) {
  // The two lines for ONE make one area: -$ sets Squish and the later -f puts *.MSG in its place.
  // The tag "two" is upper-cased, but its path keeps its spelling. Some lines here end in LF
  // alone, while those of the work file end in CR LF throughout.
  Extract("; comment\r\nEchoArea ONE /m/one -$\r\n\r\nNetArea NET /m/net\n"
          "echoarea two /m/Two -0 -p1:2/3\nEchoArea one /m/one -f\r\n");
  // "EMP" is echomail, *.MSG and pass-through. ONE and NET have no address, and their lines end
  // with the tab that would stand before it.
  EXPECT_EQ(WorkFile(), "EM-\tONE\t/m/one\t\r\nNM-\tNET\t/m/net\t\r\nEMP\tTWO\t/m/Two\t1:2/3\r\n");
  EXPECT_EQ(Areas(),
            "EchoArea\tONE\t/m/one\t*.MSG\t-\t\nNetArea\tNET\t/m/net\t*.MSG\t-\t\n"
            "EchoArea\tTWO\t/m/Two\t*.MSG\tpassthru\t1:2/3\n");
  EXPECT_EQ(Tags(), (std::vector<std::string>{"ONE", "NET", "TWO"})) << "read again from the first";
  // The four declarations make three areas, and the polls go by areas, not by lines of SQUISH.CFG.
  EXPECT_EQ(board.keyboard.Polls(), 3) << "one poll for each line written";
  // WriteWorkFile releases the list after its visit, so whoever wants the areas from memory has to
  // ask for them before it is called.
  EXPECT_TRUE(config->Areas().empty()) << "the areas are let go once written";
}

TEST_F(SquishWorkFileTest, EscapeWhileWritingKeepsTheLinesBeforeIt) {
  // Reading SQUISH.CFG does not poll, so the second poll belongs to the second area, B. It comes
  // before the line is written: B is left out and the visit ends without reaching C.
  board.keyboard.KeyAtPoll(2, Keyboard::kEscape);
  Extract("EchoArea A /a\r\n; no poll here\r\nEchoArea B /b\r\nEchoArea C /c\r\n");
  EXPECT_TRUE(escape.Aborted());
  EXPECT_EQ(WorkFile(), "EM-\tA\t/a\t\r\n");
  EXPECT_EQ(board.keyboard.Polls(), 2);
}

TEST_F(SquishWorkFileTest, AnAbortedRunWritesAnEmptyWorkFileWithoutPolling) {
  board.keyboard.KeyAtPoll(1, Keyboard::kEscape);
  // Uses up the key before Extract, so the run counts as aborted from the start. SQUISH.CFG is
  // read all the same, since Read knows nothing of the watch; WriteWorkFile then skips the areas
  // but still creates the file, which Extract opens next.
  escape.Poll();
  Extract("EchoArea A /a\r\n");
  EXPECT_EQ(WorkFile(), "");
  // The one poll is the test's own.
  EXPECT_EQ(board.keyboard.Polls(), 1);
}

TEST_F(SquishWorkFileTest, EscapeWhileWritingStopsAmongTheAreasOfIncludedFiles) {
  board.files.AddFile("ECHOES.CFG", "EchoArea INNER /m/inner -$\r\n");
  board.files.AddFile("AREAS.BBS", "2:250/17 Board ! Sysop\r\n#/m/relay RELAY 2:250/0\r\n");
  // The areas stand in the order OUTER, INNER, LAST, RELAY, because AREAS.BBS is read after the
  // rest of SQUISH.CFG. The third poll is therefore the one for LAST, and neither LAST nor RELAY
  // is written.
  board.keyboard.KeyAtPoll(3, Keyboard::kEscape);
  Extract("EchoArea OUTER /m/outer\r\nInclude ECHOES.CFG\r\nAreasBBS AREAS.BBS\r\n"
          "EchoArea LAST /m/last\r\n");
  EXPECT_TRUE(escape.Aborted());
  EXPECT_EQ(board.keyboard.Polls(), 3);
  EXPECT_EQ(WorkFile(), "EM-\tOUTER\t/m/outer\t\r\nES-\tINNER\t/m/inner\t\r\n");
}

}  // namespace
}  // namespace tarnvel
