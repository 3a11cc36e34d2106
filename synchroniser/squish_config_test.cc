#include "synchroniser/squish_config.h"

#include <gtest/gtest.h>

#include "common/stop.h"
#include "synchroniser/fake_board.h"
#include "synchroniser/run_state.h"

namespace {

TEST(SquishConfigKeywordTest, TheFirstWordNamesTheKeywordAndTheSecondTheFile) {
  struct Case {
    std::string line;
    SquishConfigKeyword keyword;
    std::string file;
  };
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
    if (c.area) {
      EXPECT_EQ(work_line, c.work_line) << c.line;
    }
  }
  for (std::string_view line : {"", "   ", "\t", "; a comment", "  \t;indented"})
    EXPECT_FALSE(IsAreasBbsContentLine(line)) << line;
  for (std::string_view line : {"2:250/17 Board ! Sysop", " $/msg/a A", "x;y"})
    EXPECT_TRUE(IsAreasBbsContentLine(line)) << line;
}

class ReadSquishConfigTest : public testing::Test {
 protected:
  // What the reading gave, or nothing when it stopped the run.
  std::optional<SquishConfig> Read() {
    ::Run run(board.platform);
    try {
      return ReadSquishConfig(run, "SQUISH.CFG");
    } catch (const ProgramStop&) {
      return std::nullopt;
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
  board.files.AddFile("AREAS.BBS",
                      "; ConfMail style\r\n"
                      "\r\n"
                      "2:250/17 The example board ! Sysop\r\n"
                      "; comments and empty lines anywhere\r\n"
                      "\r\n"
                      "$/msg/third THIRD 2:250/0\r\n"
                      "#/msg/passed PASSED 2:250/0 2:250/3\r\n");
  std::optional<SquishConfig> config = Read();
  ASSERT_TRUE(config);
  EXPECT_EQ(config->work_lines,
            "FIRST /msg/first -$\n"
            " SECOND /msg/second -$\n"
            "THIRD /msg/third -$\n"
            "PASSED /msg/passed -0\n"
            "FOURTH /msg/fourth\n"
            "LAST /msg/last -$\n");
  EXPECT_EQ(config->files, (std::vector<std::string>{"SQUISH.CFG", "/etc/echoes.cfg",
                                                     "nested.cfg", "AREAS.BBS"}));
}

TEST_F(ReadSquishConfigTest, AFileIncludedTwiceIsReadTwiceAndNamelessLinesAreNoMatter) {
  board.files.AddFile("SQUISH.CFG",
                      "Include A.CFG\r\nInclude\r\nAreasBBS\r\nEchoArea MID /m\r\nInclude A.CFG\r\n");
  board.files.AddFile("A.CFG", "EchoArea TWICE /t\r\n");
  std::optional<SquishConfig> config = Read();
  ASSERT_TRUE(config);
  EXPECT_EQ(config->work_lines, "TWICE /t\nMID /m\nTWICE /t\n");
  EXPECT_EQ(config->files, (std::vector<std::string>{"SQUISH.CFG", "A.CFG", "A.CFG"}));
}

TEST_F(ReadSquishConfigTest, AnAreasBbsFileOfItsOriginLineAloneHasNoArea) {
  board.files.AddFile("SQUISH.CFG", "AreasBBS AREAS.BBS\r\nEchoArea AFTER /a\r\n");
  board.files.AddFile("AREAS.BBS", "; nothing yet\r\n$/msg/origin-like ORIGIN\r\n");
  std::optional<SquishConfig> config = Read();
  ASSERT_TRUE(config);
  EXPECT_EQ(config->work_lines, "AFTER /a\n");
}

TEST_F(ReadSquishConfigTest, AFileThatIncludesItselfStopsTheRun) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> files;
    std::string refused;
  };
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
    ::Run run(fresh.platform);
    EXPECT_THROW(ReadSquishConfig(run, "SQUISH.CFG"), ProgramStop) << c.name;
    EXPECT_EQ(fresh.Snapshot(), "\nCannot include : " + c.refused +
                                    "\n\nReason : The file includes itself, directly or through "
                                    "others\n")
        << c.name;
  }
  // Another name for a file on the chain is the same file.
  board.files.AddFile("SQUISH.CFG", "Include LINK.CFG\r\n");
  board.files.Link("SQUISH.CFG", "LINK.CFG");
  EXPECT_FALSE(Read());
  EXPECT_EQ(board.Snapshot(), "\nCannot include : LINK.CFG\n\nReason : The file includes itself, "
                              "directly or through others\n");
}

TEST_F(ReadSquishConfigTest, SixteenIncludedFilesAreReadAndASeventeenthStopsTheRun) {
  auto Chain = [](FakeBoard& board, int length) {
    board.files.AddFile("SQUISH.CFG", "Include 1.CFG\r\n");
    for (int i = 1; i <= length; ++i) {
      std::string next = i < length ? "Include " + std::to_string(i + 1) + ".CFG\r\n" : "";
      board.files.AddFile(std::to_string(i) + ".CFG",
                          "EchoArea AREA" + std::to_string(i) + " /m\r\n" + next);
    }
  };
  Chain(board, 16);
  std::optional<SquishConfig> config = Read();
  ASSERT_TRUE(config);
  EXPECT_EQ(config->files.size(), 17u);
  EXPECT_NE(config->work_lines.find("AREA16 /m\n"), std::string::npos);

  FakeBoard deeper;
  Chain(deeper, 17);
  ::Run run(deeper.platform);
  EXPECT_THROW(ReadSquishConfig(run, "SQUISH.CFG"), ProgramStop);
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
  const char* const reasons[] = {"File not found", "Path not found", "Access denied"};
  for (size_t i = 0; i < std::size(cases); ++i) {
    board.screen.Clear();
    board.files.AddFile("SQUISH.CFG", cases[i].first);
    EXPECT_FALSE(Read()) << cases[i].second;
    EXPECT_EQ(board.Snapshot(),
              "\nError accessing : " + cases[i].second + "\n\nReason : " + reasons[i] + "\n");
  }
}

}  // namespace
