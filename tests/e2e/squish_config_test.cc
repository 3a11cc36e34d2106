// SPDX-License-Identifier: GPL-2.0-or-later
// The real tarnvel binary on a board whose echo areas live where the tosser
// finds them: in SQUISH.CFG, in files it includes (one of them nested), and
// in an AREAS.BBS file, with their flags in the orders the tosser allows.
#include <gtest/gtest.h>

#include "tests/e2e/e2e.h"
#include "tests/e2e/new_blocks.h"
#include "tests/e2e/split_config_board.h"

namespace {

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

using namespace new_blocks;
using namespace split_config_board;

// Seven echo areas come out of the four files, but SYSOPS, ORDER and CHESS already have blocks in
// MSGAREA.CTL, so four are added. An Include is expanded where it stands: nested DEEP comes before
// the areas of AREAS.BBS, which SQUISH.CFG names last.
TEST_F(SplitConfigBoard, AddModeAddsTheAreasOfEveryFileInTheTossersOrder) {
  ProgramResult result = run.Tarnvel({"-MMSGAREA.CTL", "-TSQUISH.CFG"});
  EXPECT_EQ(result.status, 0);
  // The input list names SQUISH.CFG alone, as before.
  EXPECT_TRUE(Contains(result.output, "Input Files :\n"
                                      "Maximus MSGAREA.CTL  : MSGAREA.CTL\n"
                                      "Squish SQUISH.CFG    : SQUISH.CFG\n"
                                      "\n"
                                      "Output file          : MSGAREA.TRV\n"
                                      "\n"
                                      "Tarnvel added 4 areas to MSGAREA.TRV\n"))
      << result.output;
  // The flags choose the style: -$m100 makes DEEP Squish, a leading # makes RELAY PASSTHROUGH, and
  // neither leaves *.MSG. The dot in IMEX.R82 becomes _DOT_ in the block name but stays in the
  // tag, and its -p address fills both address places.
  EXPECT_EQ(run.board.Read("MSGAREA.TRV"),
            NewBlock("IMEX_DOT_R82", "IMEX.R82", "/msg/ImexR82", "*.MSG",
                     "89:487/106  89:487/106") +
                NewBlock("DEEP", "DEEP", "/msg/deep", "Squish", kNoAddress) +
                NewBlock("RELAY", "RELAY", "/msg/relay", "PASSTHROUGH", kNoAddress) +
                NewBlock("PASCAL", "PASCAL", "/msg/pascal", "*.MSG", kNoAddress));

  result = run.Tarnvel({"-MMSGAREA.CTL", "-TSQUISH.CFG", "-Pass"});
  EXPECT_TRUE(Contains(result.output, "Tarnvel added 3 areas to MSGAREA.TRV\n"
                                      "Tarnvel skipped 1 passthrough area\n"))
      << result.output;
  // The first run wrote RELAY to this same file, so its absence also shows that a second run
  // replaces the output and does not append to it.
  EXPECT_FALSE(Contains(run.board.Read("MSGAREA.TRV"), "RELAY"));
}

// ORDER takes /msg/order from etc/echoes.cfg in place of its old path, and CHESS, which has no
// Path line, gains /msg/chess from AREAS.BBS. SYSOPS already agrees with SQUISH.CFG. GONE is in
// none of the files, so it stays and the warning text follows it.
TEST_F(SplitConfigBoard, AlignTakesThePathsOfIncludedAndAreasBbsAreas) {
  ProgramResult result = run.Tarnvel({"-Align", "-MMSGAREA.CTL", "-TSQUISH.CFG"});
  EXPECT_TRUE(Contains(result.output, "Tarnvel altered 2 areas in MSGAREA.TRV\n"
                                      "and gave 2 warnings. Please see documentation!!!\n"))
      << result.output;
  EXPECT_EQ(run.board.Read("MSGAREA.TRV"),
            Dos(kSysops + Order("/msg/order") + kChessWithPath + kGone + "\n" +
                ";WARNING: The above area does NOT have a 'TAG <areatag>' line, or the line is\n"
                ";incorrect. Tarnvel cannot correctly process this area as a result!\n"
                ";Please fix this!\n"
                "\n"));
}

// The two altered areas are GONE, which is dropped because no file defines it, and CHESS, which
// gains its missing path. ORDER keeps /msg/old-order although etc/echoes.cfg says otherwise: this
// mode does not correct a path that is already there.
TEST_F(SplitConfigBoard, KillKeepsTheAreasOfIncludedAndAreasBbsFiles) {
  ProgramResult result = run.Tarnvel({"-Kill", "-MMSGAREA.CTL", "-TSQUISH.CFG"});
  EXPECT_TRUE(Contains(result.output, "Tarnvel altered 2 areas in MSGAREA.TRV\n"
                                      "and gave 1 warning. Please see documentation!!!\n"))
      << result.output;
  // ORDER lives in an included file and CHESS in AREAS.BBS: both stay.
  EXPECT_EQ(run.board.Read("MSGAREA.TRV"),
            Dos(kSysops + Order("/msg/old-order") + kChessWithPath));
}

TEST_F(SplitConfigBoard, UpdateDescriptionReadsNoneOfThem) {
  // In the other modes an Include of a missing file ends the run with status 1, so a run that gets
  // through to its report cannot have followed this one.
  run.board.Write("BROKEN.CFG", Dos("Include etc/nowhere.cfg\n"));
  run.board.Write("BACKBONE.NA", Dos("ORDER               Orders and deliveries\n"));
  ProgramResult result =
      run.Tarnvel({"-Desc", "-MMSGAREA.CTL", "-TBROKEN.CFG", "-BBACKBONE.NA"});
  EXPECT_TRUE(Contains(result.output, "Tarnvel altered 1 area in MSGAREA.TRV\n")) << result.output;
  // The label is fixed text whatever file -T names, so this check works with BROKEN.CFG too.
  EXPECT_FALSE(Contains(result.output, "Squish SQUISH.CFG"));
}

TEST_F(SplitConfigBoard, AFileThatCannotBeReadStopsTheRunBeforeTheOutputIsMade) {
  run.board.Write("MSGAREA.TRV", "an older output\r\n");
  struct Case {
    std::string squish_cfg;
    std::string screen;
  };
  // The folder etc exists on the board and nowhere does not, which is what separates "File not
  // found" from "Path not found". The loop runs from SQUISH.CFG to etc/loop.cfg and back, and the
  // message names the file that would be opened a second time.
  const Case cases[] = {
      {"Include etc/nowhere.cfg\n",
       "\nError accessing : etc/nowhere.cfg\n\nReason : File not found\n"},
      {"AreasBBS nowhere/AREAS.BBS\n",
       "\nError accessing : nowhere/AREAS.BBS\n\nReason : Path not found\n"},
      {"EchoArea A /a\nInclude etc/loop.cfg\n",
       "\nCannot include : SQUISH.CFG\n\nReason : The file includes itself, directly or through "
       "others\n"},
  };
  run.board.Write("etc/loop.cfg", Dos("Include SQUISH.CFG\n"));
  for (const Case& c : cases) {
    run.board.Write("SQUISH.CFG", Dos(c.squish_cfg));
    for (const char* mode : {"-Align", "-Kill", "-Pass"}) {
      // The older output is an input of nobody's: the guard sees it kept.
      ProgramResult result = run.Tarnvel({mode, "-MMSGAREA.CTL", "-TSQUISH.CFG"}, "");
      EXPECT_EQ(result.status, 1);
      EXPECT_TRUE(Contains(result.output, "Processing command line\n\n" + c.screen))
          << mode << "\n" << result.output;
      // The input list comes after the configuration has been read, so a failed read must end the
      // run before it.
      EXPECT_FALSE(Contains(result.output, "Input Files"));
    }
  }
  // Checked once after all nine runs, three cases in three modes: a single run that touched the
  // file would show here.
  EXPECT_EQ(run.board.Read("MSGAREA.TRV"), "an older output\r\n");
}

// A device where a file of areas belongs: the host's endless reader.
#ifdef _WIN32
const char* const kDevice = "NUL";
#else
// Reading this never reaches an end, so the program has to refuse it before trying to read it
// whole.
const char* const kDevice = "/dev/zero";
#endif

TEST(IncludeBoundsTest, ADeviceIncludedOrNamedAsAreasBbsIsRefused) {
  BoardRun run;
  run.board.Write("MSGAREA.CTL", Dos("MsgArea A\n  Tag A\nEnd MsgArea\n"));
  for (const char* keyword : {"Include", "AreasBBS"}) {
    // The valid area before the device line must not rescue the run: a configuration that is only
    // partly readable gives no output at all.
    run.board.Write("SQUISH.CFG", Dos("EchoArea A /msg/a\n" + std::string(keyword) + " " + kDevice + "\n"));
    ProgramResult result = run.Tarnvel({"-Kill", "-MMSGAREA.CTL", "-TSQUISH.CFG"}, "");
    EXPECT_TRUE(Contains(result.output, "Processing command line\n\n\nError accessing : " +
                                            std::string(kDevice) + "\n\nReason : Access denied\n"))
        << keyword << "\n" << result.output;
    EXPECT_FALSE(run.board.Exists("MSGAREA.TRV"));
  }
}

}  // namespace
