// SPDX-License-Identifier: GPL-2.0-or-later
// The real tarnvel binary in Update-Description, Path-Align and Kill modes,
// on the example board and on small boards of the tests' own.

#include <gtest/gtest.h>

#include "tests/e2e/e2e.h"
#include "tests/expected_warnings.h"
#include "tests/lines.h"

namespace {

Lines SplitDosLines(const std::string& text) {
  Lines lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// The control file with a mode's changes, block by block. A block is named
// by its opening line and runs to its End MsgArea line or the file's end.
class EditedControlFile {
 public:
  explicit EditedControlFile(Lines lines) : lines_(std::move(lines)) {}

  void ReplaceLine(const std::string& block, const std::string& old_line, Lines new_lines) {
    auto [first, last] = Block(block);
    for (size_t i = first; i <= last; ++i) {
      if (lines_[i] != old_line) continue;
      lines_.erase(lines_.begin() + static_cast<long>(i));
      lines_.insert(lines_.begin() + static_cast<long>(i), new_lines.begin(), new_lines.end());
      return;
    }
    ADD_FAILURE() << "no line " << old_line << " in " << block;
  }
  void BeforeLastRow(const std::string& block, const Lines& added) {
    Insert(Block(block).second, added);
  }
  void AfterBlock(const std::string& block, const Lines& added) {
    Insert(Block(block).second + 1, added);
  }
  void RemoveBlock(const std::string& block) {
    auto [first, last] = Block(block);
    lines_.erase(lines_.begin() + static_cast<long>(first),
                 lines_.begin() + static_cast<long>(last) + 1);
  }
  std::string Text() const { return DosLines(lines_); }

 private:
  std::pair<size_t, size_t> Block(const std::string& opening) {
    for (size_t i = 0; i < lines_.size(); ++i) {
      if (lines_[i] != opening) continue;
      size_t last = i + 1;
      while (last + 1 < lines_.size() && lines_[last] != "End MsgArea" &&
             lines_[last] != "end msgarea")
        ++last;
      return {i, last};
    }
    ADD_FAILURE() << "no block " << opening;
    return {0, 0};
  }
  void Insert(size_t at, const Lines& added) {
    lines_.insert(lines_.begin() + static_cast<long>(at), added.begin(), added.end());
  }
  Lines lines_;
};

class ExampleBoardTest : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"MSGAREA.CTL", "SQUISH.CFG", "SQAFIX.CFG", "BACKBONE.NA"})
      run.board.Write(name, ReadFileBytes(std::string(SOURCE_DIR) + "/examples/board/" + name));
    control = SplitDosLines(run.board.Read("MSGAREA.CTL"));
  }

  void ExpectSummary(const ProgramResult& result, const std::string& lines) {
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.errors, "");
    EXPECT_NE(result.output.find("\n\n" + lines + "\n"), std::string::npos) << result.output;
  }

  BoardRun run;
  Lines control;
};

TEST_F(ExampleBoardTest, DescUpdatesTheDescriptionsOfEchoAreas) {
  ProgramResult result = run.Tarnvel(
      {"-Desc", "-MMSGAREA.CTL", "-BBACKBONE.NA", "-RSQAFIX.CFG", "-OMSGAREA.NEW"}, "MSGAREA.NEW");
  ExpectSummary(result,
                "Output file          : MSGAREA.NEW\n"
                "\n"
                "Tarnvel altered 8 areas in MSGAREA.NEW\n"
                "and gave 3 warnings. Please see documentation!!!");

  EditedControlFile expected(control);
  // Both the echo list and SQAFIX.CFG describe it: the comment row shows
  // what SQAFIX.CFG says.
  expected.ReplaceLine("MsgArea SYSOPS_DOT_CHAT", "        Desc             Sysops talking shop",
                       {"        Desc             Sysops talking shop",
                        ";SqaFix Desc             Sysops talking shop"});
  expected.ReplaceLine("MsgArea FIDO_DOT_NEWS", "        Desc             The weekly news",
                       {"        Desc             The weekly network newsletter"});
  expected.ReplaceLine("MsgArea HAM_DOT_RADIO", "        Desc             Radio amateurs",
                       {"        Desc             Amateur radio operators"});
  expected.ReplaceLine("MsgArea COOKING", "        Desc             Recipes",
                       {"        Desc             Recipes and kitchen talk"});
  expected.ReplaceLine("MsgArea KNITTING",
                       "        Desc             Knitting (the feed stopped in spring)",
                       {"        Desc             Knitting and crochet"});
  expected.ReplaceLine("  msgarea   PHOTO", "\tdesc\tPhotos",
                       {"\tdesc\tPhotography and the darkroom", ";SqaFix desc\tPhotographers"});
  // Netmail and local areas (NETMAIL, LOCAL, USERS, NETMAIL_OUT) are not
  // looked up; blocks without a tag, or with one nobody knows, are warned
  // about.
  // The comment on its Tag line is no part of the tag.
  expected.ReplaceLine("MsgArea GARDENING", "        Desc             Gardens and allotments",
                       {"        Desc             Gardens, allotments and greenhouses"});
  expected.AfterBlock("MsgArea BOARD_NEWS", kDescWarning);
  expected.AfterBlock("MsgArea WEATHER", kDescWarning);
  expected.AfterBlock("MsgArea OLD_DOT_AREA", kDescWarning);
  // The file ends inside this block.
  expected.ReplaceLine("MsgArea TRAVEL", "        Desc   Travel",
                       {"        Desc   Travel tales and tips"});
  EXPECT_EQ(run.board.Read("MSGAREA.NEW"), expected.Text());
}

TEST_F(ExampleBoardTest, AlignGivesEveryAreaTheSquishPath) {
  ProgramResult result = run.Tarnvel({"-Align", "-MMSGAREA.CTL", "-TSQUISH.CFG"});
  ExpectSummary(result,
                "Output file          : MSGAREA.TRV\n"
                "\n"
                "Tarnvel altered 3 areas in MSGAREA.TRV\n"
                "and gave 10 warnings. Please see documentation!!!");

  EditedControlFile expected(control);
  // GARDENING's Tag line carries a comment, and its path is SQUISH.CFG's.
  for (const char* untagged :
       {"MsgArea NETMAIL", "MsgArea LOCAL", "MsgArea KNITTING", "MsgArea USERS",
        "MsgArea NETMAIL_OUT", "MsgArea BOARD_NEWS", "MsgArea WEATHER", "MsgArea OLD_DOT_AREA"})
    expected.AfterBlock(untagged, kAlignWarning);
  expected.ReplaceLine("MsgArea HAM_DOT_RADIO", "        Path             /var/spool/fido/msg/ham",
                       {"        Path             /var/spool/fido/msg/hamradio"});
  expected.BeforeLastRow("MsgArea COOKING", AddedPathWarning("/var/spool/fido/msg/cooking"));
  // PHOTO's path differs from SQUISH.CFG's only in case: it stays. TRAVEL
  // ends the file without an end line, so the path goes before its last
  // line, and keeps the case SQUISH.CFG gives it.
  expected.BeforeLastRow("MsgArea TRAVEL", AddedPathWarning("/var/spool/fido/msg/Travel"));
  EXPECT_EQ(run.board.Read("MSGAREA.TRV"), expected.Text());
}

TEST_F(ExampleBoardTest, KillRemovesEchoAreasSquishNoLongerCarries) {
  ProgramResult result = run.Tarnvel({"-Kill", "-MMSGAREA.CTL", "-TSQUISH.CFG"});
  ExpectSummary(result,
                "Output file          : MSGAREA.TRV\n"
                "\n"
                "Tarnvel altered 4 areas in MSGAREA.TRV\n"
                "and gave 2 warnings. Please see documentation!!!");

  EditedControlFile expected(control);
  expected.RemoveBlock("MsgArea KNITTING");
  // GARDENING stays: the comment on its Tag line is no part of the tag.
  expected.RemoveBlock("MsgArea OLD_DOT_AREA");
  expected.BeforeLastRow("MsgArea COOKING", AddedPathWarning("/var/spool/fido/msg/cooking"));
  expected.BeforeLastRow("MsgArea TRAVEL", AddedPathWarning("/var/spool/fido/msg/Travel"));
  // NETMAIL, LOCAL, USERS, NETMAIL_OUT and BOARD_NEWS stay as netmail or
  // local areas, and WEATHER because it has no tag that SQUISH.CFG could
  // lack.
  EXPECT_EQ(run.board.Read("MSGAREA.TRV"), expected.Text());
}

// A board of the test's own.
class SmallBoardTest : public testing::Test {
 protected:
  BoardRun run;
};

TEST_F(SmallBoardTest, ARunThatChangesNothingLeavesNoOutput) {
  run.board.Write("SQUISH.CFG", Dos("EchoArea FOO /msg/foo -$\n"));
  run.board.Write("MSGAREA.CTL", Dos("; nothing to do\n"
                                     "MsgArea FOO\n"
                                     "  Tag foo\n"
                                     "  Path /MSG/FOO\n"
                                     "End MsgArea\n"));
  run.board.Write("BACKBONE.NA", Dos("OTHER               Another area\n"));
  for (const Lines& arguments : {Lines{"-Kill", "-MMSGAREA.CTL", "-TSQUISH.CFG"},
                                 Lines{"-Align", "-MMSGAREA.CTL", "-TSQUISH.CFG"}}) {
    ProgramResult result = run.Tarnvel(arguments);
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.output.find("\nNo areas changed, or no areas found.\n"), std::string::npos)
        << result.output;
    EXPECT_FALSE(run.board.Exists("MSGAREA.TRV")) << arguments[0];
  }
  // A warning alone changes no area either.
  ProgramResult result = run.Tarnvel({"-Desc", "-MMSGAREA.CTL", "-BBACKBONE.NA"});
  EXPECT_NE(result.output.find("\nNo areas changed, or no areas found.\n"), std::string::npos);
  EXPECT_FALSE(run.board.Exists("MSGAREA.TRV"));
}

// The nightly job of TARNVEL.DOC: each mode in turn, its output installed
// in place of the control file when it exists. The first night changes
// the file; every night after it finds nothing to do.
TEST_F(SmallBoardTest, ANightlyJobThatInstallsTheOutputChangesNothingAfterTheFirstNight) {
  run.board.Write("SQUISH.CFG", Dos("EchoArea BOTH /msg/Both -$\n"
                                    "EchoArea NOPATH /msg/nopath -$\n"
                                    "EchoArea LAST /msg/Last -$\n"));
  run.board.Write("SQAFIX.CFG", Dos("EchoArea BOTH /msg/both \"Sqa text\"\n"
                                    "EchoArea LAST /msg/last \"Last sqa\"\n"));
  run.board.Write("BACKBONE.NA", Dos("BOTH                 List text\n"
                                     "LAST                Last text\n"));
  run.board.Write("MSGAREA.CTL", Dos("MsgArea BOTH\n"
                                     "  Desc old\n"
                                     "  Path /msg/both\n"
                                     "  Tag both\n"
                                     "End MsgArea\n"
                                     "MsgArea NOPATH\n"
                                     "  Tag nopath\n"
                                     "End MsgArea\n"
                                     "MsgArea GONE\n"
                                     "  Path /msg/gone\n"
                                     "  Tag gone\n"
                                     "End MsgArea\n"
                                     "MsgArea NET\n"
                                     "  Style Pvt Net\n"
                                     "End MsgArea\n"
                                     // The file ends inside this block.
                                     "MsgArea LAST\n"
                                     "  Tag last\n"
                                     "  Desc old"));
  const std::vector<Lines> modes = {
      {"-Desc", "-MMSGAREA.CTL", "-BBACKBONE.NA", "-RSQAFIX.CFG"},
      {"-Align", "-MMSGAREA.CTL", "-TSQUISH.CFG"},
      {"-Kill", "-MMSGAREA.CTL", "-TSQUISH.CFG"},
  };
  for (const Lines& arguments : modes) {
    ProgramResult result = run.Tarnvel(arguments);
    ASSERT_TRUE(run.board.Exists("MSGAREA.TRV")) << arguments[0] << "\n" << result.output;
    run.board.Write("MSGAREA.CTL", run.board.Read("MSGAREA.TRV"));
  }
  const std::string after_the_first_night = Dos(
      "MsgArea BOTH\n"
      "  Desc List text\n"
      ";SqaFix Desc Sqa text\n"
      "  Path /msg/both\n"
      "  Tag both\n"
      "End MsgArea\n"
      "MsgArea NOPATH\n"
      "  Tag nopath\n"
      "\n"
      "Path     /msg/nopath\n"
      "\n"
      ";WARNING: This area did not have a PATH in the original file. Tarnvel has\n"
      ";added the path from SQUISH. Please check!\n"
      "\n"
      "End MsgArea\n"
      "\n"
      ";WARNING: The above area does NOT have a 'TAG <areatag>' line, or the line may\n"
      ";be incorrect. Tarnvel may not correctly process this area as a result!\n"
      ";Please fix this! (SEE DOCUMENTATION)\n"
      "\n"
      // What Kill mode leaves of GONE: the warnings that followed it.
      "\n"
      ";WARNING: The above area does NOT have a 'TAG <areatag>' line, or the line is\n"
      ";incorrect. Tarnvel cannot correctly process this area as a result!\n"
      ";Please fix this!\n"
      "\n"
      "\n"
      ";WARNING: The above area does NOT have a 'TAG <areatag>' line, or the line may\n"
      ";be incorrect. Tarnvel may not correctly process this area as a result!\n"
      ";Please fix this! (SEE DOCUMENTATION)\n"
      "\n"
      "MsgArea NET\n"
      "  Style Pvt Net\n"
      "\n"
      ";WARNING: This area does NOT have a path statement and Tarnvel could not get\n"
      ";the path from SQUISH.CFG!!!\n"
      "\n"
      "End MsgArea\n"
      "\n"
      ";WARNING: The above area does NOT have a 'TAG <areatag>' line, or the line is\n"
      ";incorrect. Tarnvel cannot correctly process this area as a result!\n"
      ";Please fix this!\n"
      "\n"
      // The Path line goes in front of the file's last line, and of the
      // SqaFix comment row that belongs to it.
      "MsgArea LAST\n"
      "  Tag last\n"
      "\n"
      "Path     /msg/Last\n"
      "\n"
      ";WARNING: This area did not have a PATH in the original file. Tarnvel has\n"
      ";added the path from SQUISH. Please check!\n"
      "\n"
      "  Desc Last text\n"
      ";SqaFix Desc Last sqa\n");
  EXPECT_EQ(run.board.Read("MSGAREA.CTL"), after_the_first_night);
  for (int night = 2; night <= 3; ++night) {
    for (const Lines& arguments : modes) {
      ProgramResult result = run.Tarnvel(arguments);
      EXPECT_NE(result.output.find("\nNo areas changed, or no areas found.\n"), std::string::npos)
          << "night " << night << " " << arguments[0] << "\n" << result.output;
      EXPECT_FALSE(run.board.Exists("MSGAREA.TRV")) << "night " << night << " " << arguments[0];
    }
  }
  EXPECT_EQ(run.board.Read("MSGAREA.CTL"), after_the_first_night);
}

// Each night's output installed in place of the control file, as the
// nightly job does; the summary of each night.
class NightAfterNight : public SmallBoardTest {
 protected:
  std::string Night(const Lines& arguments) {
    ProgramResult result = run.Tarnvel(arguments);
    EXPECT_EQ(result.status, 0) << result.output;
    if (run.board.Exists("MSGAREA.TRV"))
      run.board.Write("MSGAREA.CTL", run.board.Read("MSGAREA.TRV"));
    size_t summary = result.output.find("\nTarnvel altered ");
    if (summary == std::string::npos) summary = result.output.find("\nNo areas changed");
    return summary == std::string::npos
               ? result.output
               : result.output.substr(summary + 1, result.output.find('\n', summary + 1) - summary - 1);
  }
};

// A value is never cut, whatever column it starts in and however long it
// is: the first night writes it whole, the second finds nothing to do.
TEST_F(NightAfterNight, ValuesPastColumn100ComeThroughWholeAndSettleInOneNight) {
  const std::string indent(104, ' ');
  const std::string long_text = "A description of " + std::string(90, 'x') + " characters";
  const std::string long_path = "/var/spool/fido/" + std::string(100, 'p');
  run.board.Write("SQUISH.CFG", Dos("EchoArea FAR " + long_path + " -$\n"));
  run.board.Write("BACKBONE.NA", Dos("FAR                 " + long_text + "\n"));
  run.board.Write("SQAFIX.CFG", Dos("EchoArea FAR /x \"The SqaFix text\"\n"));
  run.board.Write("MSGAREA.CTL", Dos("MsgArea FAR\n"
                                     "  Tag far\n" +
                                     indent + "Desc     Old text\n" +
                                     indent + "Path     /msg/old\n"
                                     "End MsgArea\n"));
  const Lines desc = {"-Desc", "-MMSGAREA.CTL", "-BBACKBONE.NA", "-RSQAFIX.CFG"};
  const Lines align = {"-Align", "-MMSGAREA.CTL", "-TSQUISH.CFG"};
  EXPECT_EQ(Night(desc), "Tarnvel altered 1 area in MSGAREA.TRV");
  EXPECT_EQ(Night(align), "Tarnvel altered 1 area in MSGAREA.TRV");
  const std::string settled = Dos("MsgArea FAR\n"
                                  "  Tag far\n" +
                                  indent + "Desc     " + long_text + "\n"
                                  ";SqaFix Desc     The SqaFix text\n" +
                                  indent + "Path     " + long_path + "\n"
                                  "End MsgArea\n");
  EXPECT_EQ(run.board.Read("MSGAREA.CTL"), settled);
  for (const Lines& arguments : {desc, align})
    EXPECT_EQ(Night(arguments), "No areas changed, or no areas found.") << arguments[0];
  EXPECT_EQ(run.board.Read("MSGAREA.CTL"), settled);
}

// A file that ends inside its last block: Update-Description mode adds a
// Desc row after the block's Tag line between two Path-Align nights, so
// that the no-path group written the first night no longer stands right
// before the block's last line. It is written once all the same.
TEST_F(NightAfterNight, ThePathGroupOfABlockWithoutAnEndLineIsWrittenOnce) {
  // The tosser carries the area, but gives it no path.
  run.board.Write("SQUISH.CFG", Dos("EchoArea LAST\n"));
  run.board.Write("BACKBONE.NA", Dos("LAST                The last area\n"));
  run.board.Write("MSGAREA.CTL", Dos("MsgArea LAST\n"
                                     "  Tag last"));
  const Lines align = {"-Align", "-MMSGAREA.CTL", "-TSQUISH.CFG"};
  EXPECT_EQ(Night(align), "Tarnvel altered 1 area in MSGAREA.TRV");
  EXPECT_EQ(Night({"-Desc", "-MMSGAREA.CTL", "-BBACKBONE.NA"}),
            "Tarnvel altered 1 area in MSGAREA.TRV");
  EXPECT_EQ(Night(align), "No areas changed, or no areas found.");
  EXPECT_EQ(Night({"-Kill", "-MMSGAREA.CTL", "-TSQUISH.CFG"}),
            "No areas changed, or no areas found.");
  EXPECT_EQ(run.board.Read("MSGAREA.CTL"),
            Dos("MsgArea LAST\n"
                "\n"
                ";WARNING: This area does NOT have a path statement and Tarnvel could not get\n"
                ";the path from SQUISH.CFG!!!\n"
                "\n"
                "  Tag last\n"
                "  Desc The last area\n"));
}

TEST_F(SmallBoardTest, LongLinesAndLongBlocksComeThroughWhole) {
  std::string long_comment = "  ; " + std::string(200, 'c');
  std::string control = "MsgArea BIG\n  Tag big\n" + long_comment + "\n";
  for (int i = 0; i < 300; ++i) control += "  ; line " + std::to_string(i) + "\n";
  control += "End MsgArea\n";
  run.board.Write("SQUISH.CFG", Dos("EchoArea BIG /msg/Big -$\n"));
  run.board.Write("MSGAREA.CTL", Dos(control));
  ProgramResult result = run.Tarnvel({"-Align", "-MMSGAREA.CTL", "-TSQUISH.CFG", "-ONEW.CTL"},
                                     "NEW.CTL");
  EXPECT_NE(result.output.find("Tarnvel altered 1 area in NEW.CTL\n"
                               "and gave 1 warning. Please see documentation!!!\n"),
            std::string::npos)
      << result.output;
  std::string body = control.substr(0, control.size() - std::string("End MsgArea\n").size());
  EXPECT_EQ(run.board.Read("NEW.CTL"),
            Dos(body + "\n" + "Path     /msg/Big\n" + "\n" +
                ";WARNING: This area did not have a PATH in the original file. Tarnvel has\n"
                ";added the path from SQUISH. Please check!\n"
                "\n"
                "End MsgArea\n"));
}

TEST_F(SmallBoardTest, EscapeDuringAModeAbortsTheRunAndDiscardsTheOutput) {
  run.board.Write("SQUISH.CFG", Dos("EchoArea FOO /msg/foo -$\n"));
  run.board.Write("MSGAREA.CTL", Dos("; one\n; two\nMsgArea GONE\n  Tag gone\nEnd MsgArea\n"));
  // Poll 1 is the extraction's, for the one EchoArea line; 2 and 3 the
  // scan's, for the comment lines; 4 the scan's for the block; 5 the
  // lookup's.
  for (const std::string& keys : {std::string("\x1b"), std::string("xx\x1b"),
                                  std::string("xxxx\x1b")}) {
    ProgramResult result = run.Tarnvel({"-Kill", "-MMSGAREA.CTL", "-TSQUISH.CFG"}, "MSGAREA.TRV",
                                       keys);
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.output.find("\nTarnvel was aborted by the user!\n"), std::string::npos)
        << keys.size() << "\n" << result.output;
    EXPECT_EQ(result.output.find("Input Files"), std::string::npos);
    EXPECT_FALSE(run.board.Exists("MSGAREA.TRV"));
  }
  ProgramResult result = run.Tarnvel({"-Kill", "-MMSGAREA.CTL", "-TSQUISH.CFG"}, "MSGAREA.TRV",
                                     "xxxxx");
  EXPECT_NE(result.output.find("Tarnvel altered 1 area in MSGAREA.TRV\n"), std::string::npos)
      << result.output;
  EXPECT_EQ(run.board.Read("MSGAREA.TRV"), Dos("; one\n; two\n"));
}

}  // namespace

// Keys typed ahead are taken one per poll, and the lookup among the Squish
// entries polls before each entry it would read from the top: up to the
// match, or all of them; none when there is no entry.
TEST_F(SmallBoardTest, KeysTypedAheadAreTakenAsTheLookupReadsTheEntries) {
  run.board.Write("MSGAREA.CTL", Dos("MsgArea C\n  Path /msg/c\n  Tag c\nEnd MsgArea\n"));
  struct Case {
    std::string squish_cfg, keys;
    bool aborted;
  };
  // Three extraction polls, one for the block, then the lookup's.
  const std::string three = Dos("EchoArea A /msg/a -$\nEchoArea B /msg/b -$\nEchoArea C /msg/c -$\n");
  const Case cases[] = {
      {three, "abcdef\x1b", true},     // ESC at the lookup's third poll, for C
      {three, "abcdefg\x1b", false},   // the run polls seven times only
      {Dos("; none\n"), "x\x1b", false},  // no entry, no poll in the lookup
  };
  for (const Lines& mode : {Lines{"-Kill"}, Lines{"-Align"}}) {
    for (const Case& c : cases) {
      run.board.Write("SQUISH.CFG", c.squish_cfg);
      ProgramResult result =
          run.Tarnvel({mode[0], "-MMSGAREA.CTL", "-TSQUISH.CFG"}, "MSGAREA.TRV", c.keys);
      std::string what = mode[0] + " with " + std::to_string(c.keys.size()) + " keys";
      EXPECT_EQ(result.status, 0) << what;
      EXPECT_EQ(result.output.find("Tarnvel was aborted by the user!") != std::string::npos,
                c.aborted)
          << what << "\n" << result.output;
      EXPECT_EQ(result.output.find("Input Files :") != std::string::npos, !c.aborted) << what;
    }
  }
}

// A control file with LF line ends gets an output with LF line ends: the
// copy differs from it only where the mode changed it, and new blocks can
// be appended to it as they are.
TEST_F(SmallBoardTest, TheOutputsLinesEndAsTheControlFilesDo) {
  run.board.Write("SQUISH.CFG", Dos("EchoArea FOO /msg/foo -$\nEchoArea NEW /msg/new -$\n"));
  run.board.Write("MSGAREA.CTL",
                  "; one\nMsgArea GONE\n  Tag gone\nEnd MsgArea\n"
                  "MsgArea FOO\n  Tag foo\n  Path /msg/foo\nEnd MsgArea\n");
  ProgramResult result = run.Tarnvel({"-Kill", "-MMSGAREA.CTL", "-TSQUISH.CFG"});
  EXPECT_EQ(result.status, 0) << result.output;
  EXPECT_EQ(run.board.Read("MSGAREA.TRV"),
            "; one\nMsgArea FOO\n  Tag foo\n  Path /msg/foo\nEnd MsgArea\n");
  result = run.Tarnvel({"-MMSGAREA.CTL", "-TSQUISH.CFG"});
  EXPECT_EQ(result.status, 0) << result.output;
  EXPECT_EQ(run.board.Read("MSGAREA.TRV"),
            "MsgArea NEW\n"
            "       Acs              Normal\n"
            "       Desc             NEW\n"
            "       Path             /msg/new\n"
            "       Style            Pub Echo RealName Squish\n"
            "       Tag              NEW\n"
            "\n"
            "       Origin           .  .  Your Origin Line\n"
            "End MsgArea\n"
            "\n");
}
