// SPDX-License-Identifier: GPL-2.0-or-later
// Every mode on the example Unix board (examples/ng-board, copied with its
// layout, so that config/areas/msg/areas.toml finds ../../maximus.toml and
// its sys_path) writes exactly the bytes kept in tests/e2e/ng_board_outputs/,
// which the Linux build wrote and the board's own loader read back (the
// add-mode output appended to areas.toml), and ends with the summary shown
// here. A rewrite mode run once more on its output, put in place of
// areas.toml, finds nothing to change and writes nothing; a line the loader
// cannot read stops every mode before an output exists.
#include <algorithm>

#include <gtest/gtest.h>

#include "tests/e2e/e2e.h"
#include "tests/e2e/ng_board.h"
#include "tests/support/fake_board.h"

namespace {

const std::string kAreas = kNgAreas;
const std::string kOutput = "config/areas/msg/MSGAREA.TRV";

std::vector<std::string> WithAreas(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "-M" + kAreas);
  return arguments;
}

const std::string kInput = "Input Files :\n"
                           "Maximus NG area file : config/areas/msg/areas.toml\n"
                           "Maximus NG sys_path  : /var/spool/fido\n";

// Add mode's files and output, and the blank line before its summary.
const std::string kAddInput = kInput +
                              "Squish SQUISH.CFG    : SQUISH.CFG\n"
                              "SqaFix SQAFIX.CFG    : SQAFIX.CFG\n"
                              "BACKBONE.NA-type     : BACKBONE.NA\n"
                              "\n"
                              "Output file          : config/areas/msg/MSGAREA.TRV\n"
                              "\n";

struct ModeRun {
  const char* kept;  // the output's bytes, in tests/e2e/ng_board_outputs/
  bool rewrite;      // -Desc, -Align or -Kill: the output is the whole file
  std::vector<std::string> arguments;
  std::string screen;  // after the title box
};

const ModeRun kModes[] = {
    {"ADD.TRV", false,
     {"-TSQUISH.CFG", "-BBACKBONE.NA", "-RSQAFIX.CFG"},
     kAddInput + "Tarnvel added 7 areas to config/areas/msg/MSGAREA.TRV\n"},
    {"PASS.TRV", false,
     {"-TSQUISH.CFG", "-BBACKBONE.NA", "-RSQAFIX.CFG", "-Pass"},
     kAddInput + "Tarnvel added 5 areas to config/areas/msg/MSGAREA.TRV\n"
                 "Tarnvel skipped 2 passthrough areas\n"},
    {"DESC.TRV", true,
     {"-Desc", "-BBACKBONE.NA", "-RSQAFIX.CFG"},
     kInput + "SqaFix SQAFIX.CFG    : SQAFIX.CFG\n"
              "BACKBONE.NA-type     : BACKBONE.NA\n"
              "\n"
              "Output file          : config/areas/msg/MSGAREA.TRV\n"
              "\n"
              "Tarnvel altered 9 areas in config/areas/msg/MSGAREA.TRV\n"
              "and gave 3 warnings. Please see documentation!!!\n"},
    {"ALIGN.TRV", true,
     {"-Align", "-TSQUISH.CFG"},
     kInput + "Squish SQUISH.CFG    : SQUISH.CFG\n"
              "\n"
              "Output file          : config/areas/msg/MSGAREA.TRV\n"
              "\n"
              "Tarnvel altered 5 areas in config/areas/msg/MSGAREA.TRV\n"
              "and gave 10 warnings. Please see documentation!!!\n"},
    {"KILL.TRV", true,
     {"-Kill", "-TSQUISH.CFG"},
     kInput + "Squish SQUISH.CFG    : SQUISH.CFG\n"
              "\n"
              "Output file          : config/areas/msg/MSGAREA.TRV\n"
              "\n"
              "Tarnvel altered 4 areas in config/areas/msg/MSGAREA.TRV\n"
              "and gave 2 warnings. Please see documentation!!!\n"},
};

std::string Kept(const char* name) {
  return ReadFileBytes(std::string(SOURCE_DIR) + "/tests/e2e/ng_board_outputs/" + name);
}

TEST(NgBoardOutputsTest, EveryModeWritesTheKeptBytesAndSummary) {
  for (const ModeRun& mode : kModes) {
    SCOPED_TRACE(mode.kept);
    BoardRun run;
    CopyNgBoard(run.board);
    ProgramResult result = run.Tarnvel(WithAreas(mode.arguments), kOutput);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, tarnvel::BannerText() + mode.screen);
    std::string kept = Kept(mode.kept);
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(run.board.Read(kOutput), kept);
  }
}

TEST(NgBoardOutputsTest, ARewriteModeOnItsOwnOutputChangesNothing) {
  // The output put in place of areas.toml, the mode run again: nothing to
  // do, and no output file.
  for (const ModeRun& mode : kModes) {
    if (!mode.rewrite) continue;
    SCOPED_TRACE(mode.kept);
    BoardRun run;
    std::string kept = Kept(mode.kept);
    ASSERT_FALSE(kept.empty());
    CopyNgBoard(run.board, kept);
    ProgramResult result = run.Tarnvel(WithAreas(mode.arguments), kOutput);
    EXPECT_EQ(result.status, 0);
    std::string screen = mode.screen.substr(0, mode.screen.rfind("Tarnvel altered"));
    EXPECT_EQ(result.output,
              tarnvel::BannerText() + screen + "No areas changed, or no areas found.\n");
    EXPECT_FALSE(run.board.Exists(kOutput));
    EXPECT_EQ(run.board.Read(kAreas), kept);
  }
}

TEST(NgBoardOutputsTest, AddModeOnTheFileWithItsOutputAppendedAddsNothing) {
  // The install step: the new tables appended to areas.toml. A second run
  // finds every area there, writes nothing, and its screen ends with the
  // output's name, as for MSGAREA.CTL.
  BoardRun run;
  std::string appended = NgBoardFile(kAreas) + Kept("ADD.TRV");
  CopyNgBoard(run.board, appended);
  ProgramResult result = run.Tarnvel(WithAreas(kModes[0].arguments), kOutput);
  EXPECT_EQ(result.status, 0);
  const std::string& screen = kModes[0].screen;
  EXPECT_EQ(result.output,
            tarnvel::BannerText() + screen.substr(0, screen.rfind("\nTarnvel added")));
  EXPECT_FALSE(run.board.Exists(kOutput));
}

TEST(NgBoardOutputsTest, ALineTheLoaderCannotReadStopsEveryModeWithItsFileAndLine) {
  // Line 144 of the example's areas.toml is TRAVEL's description; single
  // quotes are what the BBS refuses.
  std::string areas = NgBoardFile(kAreas);
  const std::string good = "\ndescription   = \"Travel\"\n";
  size_t at = areas.find(good);
  ASSERT_NE(at, std::string::npos);
  ASSERT_EQ(std::count(areas.begin(), areas.begin() + static_cast<long>(at) + 1, '\n'), 143);
  areas.replace(at, good.size(), "\ndescription   = 'Travel'\n");
  for (const ModeRun& mode : kModes) {
    SCOPED_TRACE(mode.kept);
    BoardRun run;
    CopyNgBoard(run.board, areas);
    ProgramResult result = run.Tarnvel(WithAreas(mode.arguments), kOutput);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.output, tarnvel::BannerText() +
                                 "Processing command line\n"
                                 "\n"
                                 "Error reading : config/areas/msg/areas.toml line 144\n"
                                 "\n"
                                 "Reason : A single-quoted string (the BBS reads double quotes "
                                 "only)\n");
    EXPECT_FALSE(run.board.Exists(kOutput));
  }
}

}  // namespace
