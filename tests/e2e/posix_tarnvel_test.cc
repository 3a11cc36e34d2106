// SPDX-License-Identifier: GPL-2.0-or-later
// The real tarnvel binary on boards on disk, where the disk has symbolic
// links and a device that is always full.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include <gtest/gtest.h>

#include "tests/e2e/add_mode_board.h"
#include "tests/e2e/e2e.h"
#include "tests/e2e/e2e_posix.h"

namespace {

TEST_F(AddModeBoard, AFullDiskEndsWithTheErrorNumber) {
  ProgramResult result = run.Tarnvel({"-Mmsg/MSGAREA.CTL", "-Tmsg/SQUISH.CFG", "-O/dev/full"});
  EXPECT_EQ(result.status, 28);
  EXPECT_NE(result.output.find("Fatal I/O error 28 writing /dev/full\n(No space left on device)\n"),
            std::string::npos)
      << result.output;
  EXPECT_EQ(result.output.find("Tarnvel added"), std::string::npos);
}

// On a terminal too, --version is one line: no title, no escape sequence,
// and the terminal left as it was.
TEST(TarnvelOnATerminalTest, TheVersionIsOneLineAndNoScreen) {
  BoardRun run;
  Started started = Start(run, {"--version"}, true);
  int wstatus = WaitForEnd(started);
  ASSERT_TRUE(WIFEXITED(wstatus)) << wstatus;
  EXPECT_EQ(WEXITSTATUS(wstatus), 0);
  EXPECT_EQ(started.screen, "tarnvel 2.10\r\n");
  ExpectSaneTerminal(started);
  CloseTerminal(started);
}

TEST_F(AddModeBoard, TheOutputMayNotBeAnInputUnderAnotherName) {
  symlink("msg/SQUISH.CFG", (run.board / "squish-link").c_str());
  for (const char* output : {"-O./msg/SQUISH.CFG", "-Osquish-link", "-OBACKBONE.NA"}) {
    ProgramResult result =
        run.Tarnvel({"-Mmsg/MSGAREA.CTL", "-Tmsg/SQUISH.CFG", "-BBACKBONE.NA", output}, "");
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.output.find("Cannot have the same input and output file!!!"),
              std::string::npos)
        << output;
  }
}

TEST_F(AddModeBoard, FilesInTheWorkDirectoryAreLeftAlone) {
  // Another user's files, one of them a link under the work file's name:
  // the run works in a directory of its own and touches neither.
  const std::string planted = "SqshTmp\xFE.\xFE\xFE\xFE";
  run.temp.Write("t.t", "someone else's");
  symlink((run.board / "BACKBONE.NA").c_str(), (run.temp / planted).c_str());
  InputGuard temp_guard(run.temp.path());
  InputGuard board_guard(run.board.path());
  ProgramOptions options;
  options.directory = run.board.path();
  options.environment = run.environment;
  ProgramResult result =
      RunProgram(TarnvelBinary(), {"-Mmsg/MSGAREA.CTL", "-Tmsg/SQUISH.CFG"}, options);
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(result.output.find("Tarnvel added 3 areas"), std::string::npos);
  temp_guard.ExpectUnchanged();
  board_guard.ExpectUnchanged({"msg/MSGAREA.TRV"});
  std::vector<std::string> left = run.temp.List();
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{planted, "t.t"}));
}

}  // namespace
