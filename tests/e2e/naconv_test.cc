// SPDX-License-Identifier: GPL-2.0-or-later
// The real naconv binary on lists on disk.
#include <gtest/gtest.h>

#include "tests/e2e/converter_dir.h"
#include "tests/e2e/e2e.h"

namespace {

using namespace converter_test;

// Runs the real naconv in a fresh ConverterDir for each case and compares its exit status, screen
// text, converted list and log with exact expected text. The cases go from a wrong argument count
// and a missing configuration, through the shipped sample, to lists with refused lines and with
// none. Each test writes its configuration and list before the run, as the program finds them on
// disk.
TEST(NaconvProgramTest, NotExactlyOneArgumentPrintsTheUsageAndMakesNoFile) {
  // None asks for the usage; two are refused.
  for (const auto& [arguments, status] :
       {std::pair{std::vector<std::string>{}, 0},
        std::pair{std::vector<std::string>{"a.cfg", "b.cfg"}, 1}}) {
    ConverterDir run;
    ProgramResult result = run.Naconv(arguments);
    EXPECT_EQ(result.status, status);
    EXPECT_TRUE(Contains(result.output, "│     Tarnvel Companion      │\n"));
    EXPECT_TRUE(Contains(result.output, "\n\nNACONV <config file>\n\n"
                                        "Read NACONV.CFG/NACONV.DOC for more info\n"));
    EXPECT_TRUE(run.dir.List().empty());
  }
}

// Nothing is written to the directory first, so the name cannot be found; the screen must repeat
// it as it was given.
TEST(NaconvProgramTest, AMissingConfigurationFileIsReported) {
  ConverterDir run;
  ProgramResult result = run.Naconv({"nothere.cfg"});
  EXPECT_EQ(result.status, 1);
  EXPECT_TRUE(Contains(result.output, "\nError accessing : nothere.cfg\n\nReason : File not found\n"))
      << result.output;
}

TEST(NaconvProgramTest, TheShippedSampleConvertsIntoAnEchoList) {
  ConverterDir run;
  run.dir.Write("NACONV.CFG", ReadSourceFile("examples/board/NACONV.CFG"));
  run.dir.Write("HUBAREAS.TXT", ReadSourceFile("examples/board/HUBAREAS.TXT"));
  // Guards the test itself: with an empty sample the comparisons below would fail for a reason
  // that has nothing to do with the conversion.
  ASSERT_NE(run.dir.Read("HUBAREAS.TXT"), "");
  ProgramResult result = run.Naconv({"NACONV.CFG"}, {"HUBAREAS.NA", kLog}, true);
  EXPECT_EQ(result.status, 0);
  // The two counts do not overlap: the 7 are the lines written to HUBAREAS.NA below, and the 1 is
  // the line that went to the log.
  EXPECT_TRUE(Contains(result.output, "\nProcessing files\n\nNACONV found 7 line(s) to process and\n"
                                      "skipped 1.\n"))
      << result.output;
  EXPECT_TRUE(Contains(result.output, "were skipped.\n\nNACONV run completed!\n")) << result.output;
  // The titles, the ruler and the note fail the line identifier; the
  // tabbed line is converted from after its leading blanks.
  EXPECT_EQ(run.dir.Read("HUBAREAS.NA"),
            Dos(Padded20("SYSOPS.CHAT") + "Sysops of the region talk shop\n" +
                Padded20("PASCAL") + "Pascal and Modula programming\n" +
                Padded20("RETRO.COMPUTING") + "Old computers, new parts\n" +
                Padded20("BBS.SOFTWARE") + "Bulletin board software and doors\n" +
                Padded20("NET.HUBS") + "For hub coordinators only\n" +
                Padded20("R25.CHAT") + "Regional chit-chat\n" +
                Padded20("TEST.ECHO") + "Test messages; expect them to vanish\n"));
  // A log entry is the line's number with the reason, the refused line itself and a blank line.
  // COMP.LANG.PASCAL.BORLAND has 24 characters, too many for a tag.
  EXPECT_EQ(run.dir.Read(kLog), Dos("Line # 12 Reason : Tag to long\n"
                                    "EC  COMP.LANG.PASCAL.BORLAND The Borland dialects of Pascal\n"
                                    "\n"));
}

TEST(NaconvProgramTest, RefusedLinesAreLoggedWhateverTheLineEnds) {
  ConverterDir run;
  run.Configure("list.txt", "out.na");
  std::string long_line = Padded20("LONG.LINE") + std::string(979, 'd') + "END" + std::string(600, 'z');
  // The lines end in LF, a lone CR and CRLF in turn. Each counts as one line end, so the refused
  // ones must be numbered 2 and 4 in the log.
  run.dir.Write("list.txt", Padded20("FIDO.SYSOP") + "Sysops\n" +   // LF only
                                "TWO WORDS IN THE TAG\r" +            // a lone CR
                                long_line + "\r\n" +
                                "A.TAG.OF.TWENTY.CHRS  too long\r\n" +
                                Padded20("LAST") + "before Ctrl-Z\x1A" + "AFTER  ignored\r\n");
  ProgramResult result = run.Naconv({"NACONV.CFG"}, {"out.na"}, true);
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(Contains(result.output, "NACONV found 3 line(s) to process and\nskipped 2.\n"))
      << result.output;
  EXPECT_TRUE(Contains(result.output, "were skipped.\n\nNACONV run completed!\n"));
  EXPECT_FALSE(Contains(result.output, "\a")) << "no bell in the log of the screen";
  // A long description is cut to 255 characters: of the 979 d's the first 255 stay, and neither
  // END nor the z's reach the output.
  std::string description = std::string(255, 'd');
  EXPECT_EQ(run.dir.Read("out.na"), Dos(Padded20("FIDO.SYSOP") + "Sysops\n" +
                                        Padded20("LONG.LINE") + description + "\n" +
                                        Padded20("LAST") + "before Ctrl-Z\n"));
  // A.TAG.OF.TWENTY.CHRS is exactly 20 characters long and already refused, so the longest tag
  // accepted is shorter than that.
  EXPECT_EQ(run.dir.Read(kLog), Dos("Line # 2 Reason : Space character within tag\n"
                                    "TWO WORDS IN THE TAG\n"
                                    "\n"
                                    "Line # 4 Reason : Tag to long\n"
                                    "A.TAG.OF.TWENTY.CHRS  too long\n"
                                    "\n"));
}

TEST(NaconvProgramTest, ARunThatRefusesNothingRemovesAnOldLog) {
  ConverterDir run;
  run.Configure("list.txt", "out.na");
  run.dir.Write("list.txt", Dos(Padded20("FIDO.SYSOP") + "Sysops\n"));
  run.dir.Write(kLog, Dos("Line # 9 Reason : Tag to long\nold\n\n"));
  ProgramResult result = run.Naconv({"NACONV.CFG"}, {"out.na", kLog}, false);
  EXPECT_EQ(result.status, 0);
  // With nothing refused the sentence ends after the count, without the "and skipped" part.
  EXPECT_TRUE(Contains(result.output, "NACONV found 1 line(s) to process.\n"));
}

}  // namespace
