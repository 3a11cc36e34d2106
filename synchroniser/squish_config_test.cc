// SPDX-License-Identifier: GPL-2.0-or-later
#include "synchroniser/squish_config.h"

#include <gtest/gtest.h>

#include "common/stop.h"
#include "synchroniser/escape_watch.h"
#include "synchroniser/fake_board.h"
#include "synchroniser/work_files.h"

namespace tarnvel {
namespace {

// Checks the reading of the tosser's configuration from its smallest steps up to the work file.
// The first tests call the line functions directly: keyword, AREAS.BBS line, and the split of an
// entry into its tokens. The next ones read configurations from an in-memory file system and
// compare the collected lines, the list of files or the report on the screen. The last ones write
// those lines to a work file and read the areas back, counting keyboard polls to place ESC at a
// chosen line. Files must be on the board before the reading starts.
TEST(SquishConfigKeywordTest, TheFirstWordNamesTheKeywordAndTheSecondTheFile) {
  struct Case {
    std::string line;
    SquishConfigKeyword keyword;
    std::string file;
  };
  // The first word must match in full: ";Include", "IncludeAreas" and "Areas" are other words, and
  // INCLUDE as the tag of an EchoArea line is not looked at. Whatever follows the second word,
  // such as a comment, is dropped.
  const Case cases[] = {
      {"Include C:\\Squish\\Areas.cfg", SquishConfigKeyword::kInclude, "C:\\Squish\\Areas.cfg"},
      {" \tinclude\tareas.cfg  ; the echo areas", SquishConfigKeyword::kInclude, "areas.cfg"},
      {"INCLUDE", SquishConfigKeyword::kInclude, ""},
      {"Include   ", SquishConfigKeyword::kInclude, ""},
      {"AreasBBS /etc/fido/AREAS.BBS", SquishConfigKeyword::kAreasBbs, "/etc/fido/AREAS.BBS"},
      {"areasbbs\tareas.bbs", SquishConfigKeyword::kAreasBbs, "areas.bbs"},
      {";Include areas.cfg", SquishConfigKeyword::kNone, ""},
      {"IncludeAreas areas.cfg", SquishConfigKeyword::kNone, ""},
      {"Areas BBS areas.bbs", SquishConfigKeyword::kNone, ""},
      {"EchoArea INCLUDE /msg/include -$", SquishConfigKeyword::kNone, ""},
      {"", SquishConfigKeyword::kNone, ""},
  };
  for (const Case& c : cases) {
    // A line without a keyword must still overwrite the caller's view with an empty one.
    std::string_view file = "stale";
    EXPECT_EQ(FindSquishConfigKeyword(c.line, &file), c.keyword) << c.line;
    EXPECT_EQ(file, c.file) << c.line;
  }
}

TEST(AreasBbsLineTest, AnAreaLineBecomesAWorkFileLine) {
  struct Case {
    std::string line;
    bool area;
    std::string work_line;
  };
  // The tag moves in front of the path and the nodes are dropped; neither changes its case. In
  // "#$/msg/relay RELAY" the # decides the flag, -0, and the $ after it is removed along with it,
  // so the path is /msg/relay.
  const Case cases[] = {
      {"$/msg/chess CHESS 2:250/0 2:250/9", true, "CHESS /msg/chess -$"},
      {"#/msg/ads BBS.ADS 2:250/3", true, "BBS.ADS /msg/ads -0"},
      {"#$/msg/relay RELAY", true, "RELAY /msg/relay -0"},
      {"C:\\Msg\\Pascal pascal 2:250/0", true, "pascal C:\\Msg\\Pascal"},
      {" \t$/msg/tabs\tTABS\t2:250/1", true, "TABS /msg/tabs -$"},
      // Only a leading # and a $ after it, or a $ alone, are a prefix.
      {"$#/msg/odd ODD", true, "ODD #/msg/odd -$"},
      // A prefix alone leaves no path: the tag alone, as an EchoArea line
      // without a path.
      {"# NOPATH 2:250/0", true, "NOPATH"},
      {"/msg/lonely", false, ""},
  };
  for (const Case& c : cases) {
    std::string work_line = "stale";
    EXPECT_EQ(AreasBbsWorkLine(c.line, &work_line), c.area) << c.line;
    // Without a tag the function returns before it assigns the line, so its text means something
    // only when the result is true.
    if (c.area) {
      EXPECT_EQ(work_line, c.work_line) << c.line;
    }
  }
  // A semicolon makes a comment only as the first character of the first word, after any blanks;
  // the "x;y" below is content.
  for (std::string_view line : {"", "   ", "\t", "; a comment", "  \t;indented"})
    EXPECT_FALSE(IsAreasBbsContentLine(line)) << line;
  for (std::string_view line : {"2:250/17 Board ! Sysop", " $/msg/a A", "x;y"})
    EXPECT_TRUE(IsAreasBbsContentLine(line)) << line;
}

// Reads SQUISH.CFG from a board on which the test has put the files. A stopped run comes back as
// null instead of an exception, so that the test can go on to look at the report on the screen.
class ReadSquishConfigTest : public testing::Test {
 protected:
  // What the reading gave, or nothing when it stopped the run.
  std::unique_ptr<SquishConfig> Read() {
    try {
      return SquishConfig::Read(board.files, board.screen, "SQUISH.CFG");
    } catch (const ProgramStop&) {
      return nullptr;
    }
  }

  FakeBoard board;
};

TEST_F(ReadSquishConfigTest, IncludedFilesAndAreasBbsFilesAreReadInPlace) {
  board.files.AddDirectory("/etc");
  board.files.AddFile("SQUISH.CFG",
                      "EchoArea FIRST /msg/first -$\r\n"
                      "Include /etc/echoes.cfg\r\n"
                      "EchoArea LAST /msg/last -$\r\n");
  board.files.AddFile("/etc/echoes.cfg",
                      "; the bulk of them\r\n"
                      "  echoarea  SECOND /msg/second -$\r\n"
                      "include nested.cfg\r\n"
                      "EchoArea FOURTH /msg/fourth\r\n");
  // Paths are taken as written: relative to the current directory, not to
  // the including file.
  board.files.AddFile("nested.cfg", "AreasBBS AREAS.BBS\r\n");
  // The origin line is the first line with content, here the third of the file: the comment and
  // the empty line before it do not count as it.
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
  // An included file is read to its end before the next line of the file that names it, so THIRD
  // and PASSED, two levels further down, come before FOURTH. SECOND keeps a blank in front because
  // only one of the two after its keyword is removed.
  EXPECT_EQ(config->WorkLines(),
            "FIRST /msg/first -$\n"
            " SECOND /msg/second -$\n"
            "THIRD /msg/third -$\n"
            "PASSED /msg/passed -0\n"
            "FOURTH /msg/fourth\n"
            "LAST /msg/last -$\n");
  // A file enters the list when it is opened, so the order is that of the opening, with SQUISH.CFG
  // first.
  EXPECT_EQ(config->Files(), (std::vector<std::string>{"SQUISH.CFG", "/etc/echoes.cfg",
                                                     "nested.cfg", "AREAS.BBS"}));
}

TEST_F(ReadSquishConfigTest, AFileIncludedTwiceIsReadTwiceAndNamelessLinesAreNoMatter) {
  // The bare Include and AreasBBS lines name no file and are passed over without a report.
  board.files.AddFile("SQUISH.CFG",
                      "Include A.CFG\r\nInclude\r\nAreasBBS\r\nEchoArea MID /m\r\nInclude A.CFG\r\n");
  board.files.AddFile("A.CFG", "EchoArea TWICE /t\r\n");
  std::unique_ptr<SquishConfig> config = Read();
  ASSERT_TRUE(config);
  // A.CFG leaves the chain when its reading ends, so the second Include finds only SQUISH.CFG
  // there and is no loop.
  EXPECT_EQ(config->WorkLines(), "TWICE /t\nMID /m\nTWICE /t\n");
  EXPECT_EQ(config->Files(), (std::vector<std::string>{"SQUISH.CFG", "A.CFG", "A.CFG"}));
}

TEST_F(ReadSquishConfigTest, AnAreasBbsFileOfItsOriginLineAloneHasNoArea) {
  board.files.AddFile("SQUISH.CFG", "AreasBBS AREAS.BBS\r\nEchoArea AFTER /a\r\n");
  // The second line has the form of an area, but as the first with content it is taken for the
  // origin line.
  board.files.AddFile("AREAS.BBS", "; nothing yet\r\n$/msg/origin-like ORIGIN\r\n");
  std::unique_ptr<SquishConfig> config = Read();
  ASSERT_TRUE(config);
  EXPECT_EQ(config->WorkLines(), "AFTER /a\n");
}

TEST_F(ReadSquishConfigTest, AFileThatIncludesItselfStopsTheRun) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> files;
    std::string refused;
  };
  // In the second case the chain is SQUISH.CFG, A.CFG, B.CFG. The lower-case a.cfg is a file of
  // its own here and is read; only the A.CFG after it is refused, which shows that names are
  // compared with their case.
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
    // Each case needs its own board, since the snapshot is compared in full and the files of one
    // case must not be there for the next.
    FakeBoard fresh;
    for (const auto& [name, bytes] : c.files) fresh.files.AddFile(name, bytes);
    EXPECT_THROW(SquishConfig::Read(fresh.files, fresh.screen, "SQUISH.CFG"), ProgramStop)
        << c.name;
    EXPECT_EQ(fresh.Snapshot(), "\nCannot include : " + c.refused +
                                    "\n\nReason : The file includes itself, directly or through "
                                    "others\n")
        << c.name;
  }
  // Another name for a file on the chain is the same file.
  board.files.AddFile("SQUISH.CFG", "Include LINK.CFG\r\n");
  // LINK.CFG matches no path on the chain, so only the comparison of file identities can catch
  // this loop.
  board.files.Link("SQUISH.CFG", "LINK.CFG");
  EXPECT_FALSE(Read());
  EXPECT_EQ(board.Snapshot(), "\nCannot include : LINK.CFG\n\nReason : The file includes itself, "
                              "directly or through others\n");
}

TEST_F(ReadSquishConfigTest, SixteenIncludedFilesAreReadAndASeventeenthStopsTheRun) {
  // Puts files 1.CFG to length.CFG on the board, each with one area and an Include of the next;
  // the last includes nothing.
  auto Chain = [](FakeBoard& board, int length) {
    board.files.AddFile("SQUISH.CFG", "Include 1.CFG\r\n");
    for (int i = 1; i <= length; ++i) {
      std::string next = i < length ? "Include " + std::to_string(i + 1) + ".CFG\r\n" : "";
      board.files.AddFile(std::to_string(i) + ".CFG",
                          "EchoArea AREA" + std::to_string(i) + " /m\r\n" + next);
    }
  };
  // When 16.CFG is included the chain holds SQUISH.CFG and 1.CFG to 15.CFG, 16 links, which is not
  // more than kMaxIncludeDepth.
  Chain(board, 16);
  std::unique_ptr<SquishConfig> config = Read();
  ASSERT_TRUE(config);
  // SQUISH.CFG itself and the 16 files below it.
  EXPECT_EQ(config->Files().size(), 17u);
  EXPECT_NE(config->WorkLines().find("AREA16 /m\n"), std::string::npos);

  FakeBoard deeper;
  // At 17.CFG the chain holds 17 links and the run stops. The file does exist, so the depth alone
  // is the reason, and the report names the file that was not read any more.
  Chain(deeper, 17);
  EXPECT_THROW(SquishConfig::Read(deeper.files, deeper.screen, "SQUISH.CFG"), ProgramStop);
  EXPECT_EQ(deeper.Snapshot(),
            "\nCannot include : 17.CFG\n\nReason : Include files nested more than 16 deep\n");
}

TEST_F(ReadSquishConfigTest, AFileThatCannotBeOpenedIsReportedLikeSquishCfg) {
  board.files.AddDirectory("/msg");
  const std::pair<std::string, std::string> cases[] = {
      {"Include MISSING.CFG\r\n", "MISSING.CFG"},
      {"EchoArea A /a\r\nAreasBBS /no/AREAS.BBS\r\n", "/no/AREAS.BBS"},
      {"Include /msg\r\n", "/msg"},
  };
  // Each reason belongs to the case at the same index: a missing file, a missing directory and a
  // directory in place of a file.
  const char* const reasons[] = {"File not found", "Path not found", "Access denied"};
  for (size_t i = 0; i < std::size(cases); ++i) {
    // The board is shared by the three rounds, so the last report has to go before the next one is
    // compared.
    board.screen.Clear();
    board.files.AddFile("SQUISH.CFG", cases[i].first);
    EXPECT_FALSE(Read()) << cases[i].second;
    EXPECT_EQ(board.Snapshot(),
              "\nError accessing : " + cases[i].second + "\n\nReason : " + reasons[i] + "\n");
  }
}

struct SplitCase {
  std::string line;
  std::string tag, path, type_flag, address;
};

void ExpectSplit(const SplitCase& c) {
  EchoAreaTokens area;
  // ParseEchoAreaEntry has to clear all four fields itself, because SquishConfig fills the same
  // tokens again for every area; otherwise an area without flags would show those of the one
  // before.
  area.Tag = area.Path = area.TypeFlag = area.AddressToken = "stale";
  ParseEchoAreaEntry(c.line, area);
  EXPECT_EQ(area.Tag, c.tag) << c.line;
  EXPECT_EQ(area.Path, c.path) << c.line;
  EXPECT_EQ(area.TypeFlag, c.type_flag) << c.line;
  EXPECT_EQ(area.AddressToken, c.address) << c.line;
}

TEST(ParseEchoAreaEntryTest, SplitsIntoFourFields) {
  // Only a -p token is an address: the bare 1:234/5 of the first case is a link and leaves the
  // field empty. Of two -P tokens the first counts. In the last case c, the third token, stands in
  // for the type flag, and -x does not replace it because it is no type flag.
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
  // The third token is taken for the type flag until a real one comes. For ORDER, -p1:234/567
  // fills both fields at first, then -$ replaces it as the type flag. For LINKS, 1:2/3 gives way
  // to -$ in the same manner. For NONE nothing better follows, so -0x stays, upper-cased.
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

// The areas as the modes get them: written into the work file, and read
// back from it.
class SquishWorkFileTest : public testing::Test {
 protected:
  // Takes a configuration through the steps of a run in the order they need: read, write the work
  // file, open it for reading. Included files must be on the board, and any ESC set, before the
  // call.
  void Extract(const std::string& config_text) {
    board.files.AddFile("SQUISH.CFG", config_text);
    work_dir = board.files.MakeWorkDirectory("/tmp/", "w.", nullptr);
    config = SquishConfig::Read(board.files, board.screen, "SQUISH.CFG");
    config->WriteWorkFile(WorkFiles{*work_dir, board.platform.paths}, escape);
    config->OpenWorkFile(WorkFiles{*work_dir, board.platform.paths});
  }
  std::string WorkFile() const {
    return board.files.Contents(WorkFilePath(WorkFiles{*work_dir, board.platform.paths}, kSquishWorkName));
  }
  // The tags of the areas from the first on.
  std::vector<std::string> Tags() {
    std::vector<std::string> tags;
    // Starting from the first area makes the result the same however far the test has read
    // already.
    config->Rewind();
    while (!config->AtEnd()) tags.emplace_back(config->NextArea().Tag);
    return tags;
  }
  FakeBoard board;
  EscapeWatch escape{board.keyboard};
  // Declared before the configuration, so it is destroyed after it: the reader of the work file
  // goes before the directory that holds the file.
  std::unique_ptr<WorkDirectory> work_dir;
  std::unique_ptr<SquishConfig> config;
};

TEST_F(SquishWorkFileTest, TheAreasAreWrittenInOrderWithCrLfAndReadBackAsAreas) {
  Extract("; comment\r\nEchoArea ONE /m/one -$\r\n\r\nNetArea NET /m/net\nechoarea two /m/Two -0 -p1:2/3\n");
  // The NetArea line is left out, and the last line gets CR LF although its source ended in LF
  // alone. The tag two is still as written here; it becomes TWO only when NextArea splits the
  // line.
  EXPECT_EQ(WorkFile(), "ONE /m/one -$\r\ntwo /m/Two -0 -p1:2/3\r\n");
  ASSERT_FALSE(config->AtEnd());
  SquishArea one = config->NextArea();
  EXPECT_EQ(one.Tag, "ONE");
  EXPECT_EQ(one.Path, "/m/one");
  SquishArea two = config->NextArea();
  EXPECT_EQ(two.Tag, "TWO");
  EXPECT_EQ(two.Path, "/m/Two");
  EXPECT_EQ(two.TypeFlag, "-0");
  EXPECT_EQ(two.AddressToken, "-P1:2/3");
  EXPECT_TRUE(config->AtEnd());
  EXPECT_EQ(Tags(), (std::vector<std::string>{"ONE", "TWO"})) << "read again from the first";
  EXPECT_EQ(board.keyboard.Polls(), 2) << "one poll for each line written";
}

TEST_F(SquishWorkFileTest, EscapeWhileWritingKeepsTheLinesBeforeIt) {
  // The second poll comes with B, which is not written. C is not even polled for, since the loop
  // looks at the abort before each line, so the count stays at 2.
  board.keyboard.KeyAtPoll(2, Keyboard::kEscape);
  Extract("EchoArea A /a\r\n; no poll here\r\nEchoArea B /b\r\nEchoArea C /c\r\n");
  EXPECT_TRUE(escape.Aborted());
  EXPECT_EQ(WorkFile(), "A /a\r\n");
  EXPECT_EQ(board.keyboard.Polls(), 2);
}

TEST_F(SquishWorkFileTest, AnAbortedRunWritesAnEmptyWorkFileWithoutPolling) {
  board.keyboard.KeyAtPoll(1, Keyboard::kEscape);
  // This is the one poll counted below. The configuration is still read afterwards, and the work
  // file is created and opened, with no line in it.
  escape.Poll();
  Extract("EchoArea A /a\r\n");
  EXPECT_EQ(WorkFile(), "");
  EXPECT_EQ(board.keyboard.Polls(), 1);
}

TEST_F(SquishWorkFileTest, AreasOfIncludedAndAreasBbsFilesAreAreasLikeAnyOther) {
  board.files.AddFile("ECHOES.CFG", "EchoArea INNER /m/inner -$ -p2:250/17\r\n");
  board.files.AddFile("AREAS.BBS", "2:250/17 Board ! Sysop\r\n#/m/relay relay 2:250/0\r\n");
  Extract("EchoArea OUTER /m/outer\r\nInclude ECHOES.CFG\r\nAreasBBS AREAS.BBS\r\n"
          "EchoArea LAST /m/last\r\n");
  // The area from AREAS.BBS has lost its node and gained -0 for its # prefix, while the EchoArea
  // lines keep all that followed their keyword.
  EXPECT_EQ(WorkFile(),
            "OUTER /m/outer\r\nINNER /m/inner -$ -p2:250/17\r\nrelay /m/relay -0\r\n"
            "LAST /m/last\r\n");
  EXPECT_EQ(Tags(), (std::vector<std::string>{"OUTER", "INNER", "RELAY", "LAST"}));
  EXPECT_EQ(board.keyboard.Polls(), 4) << "every area is polled for, wherever it came from";
  EXPECT_TRUE(config->WorkLines().empty()) << "the lines are let go once written";
}

TEST_F(SquishWorkFileTest, EscapeWhileWritingStopsAmongTheAreasOfIncludedFiles) {
  board.files.AddFile("ECHOES.CFG", "EchoArea INNER /m/inner -$\r\n");
  board.files.AddFile("AREAS.BBS", "2:250/17 Board ! Sysop\r\n#/m/relay RELAY 2:250/0\r\n");
  // The polls go to OUTER, INNER and RELAY in turn, so ESC falls on the area from AREAS.BBS, and
  // LAST is never reached.
  board.keyboard.KeyAtPoll(3, Keyboard::kEscape);
  Extract("EchoArea OUTER /m/outer\r\nInclude ECHOES.CFG\r\nAreasBBS AREAS.BBS\r\n"
          "EchoArea LAST /m/last\r\n");
  EXPECT_TRUE(escape.Aborted());
  EXPECT_EQ(board.keyboard.Polls(), 3);
  EXPECT_EQ(WorkFile(), "OUTER /m/outer\r\nINNER /m/inner -$\r\n");
  // The lines are released after the loop however it ended, so those that ESC kept out of the work
  // file are gone as well.
  EXPECT_TRUE(config->WorkLines().empty()) << "the lines are let go once written";
}

}  // namespace
}  // namespace tarnvel
