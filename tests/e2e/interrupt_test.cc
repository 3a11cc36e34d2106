// SPDX-License-Identifier: GPL-2.0-or-later
// The real tarnvel binary interrupted from its terminal or console while it
// works (Ctrl-C): it takes its work files and its unfinished output away,
// and leaves the output of an earlier run as it was.
#include <gtest/gtest.h>

#include "bench/board_generator.h"
#include "tests/e2e/e2e.h"

namespace {

TEST(InterruptTest, AnInterruptWhileTheRunWorksLeavesNoWorkFileAndTheOldOutput) {
  BoardRun run;
  BoardShape shape;
  shape.areas = 50000;
  ASSERT_TRUE(WriteBoard(GenerateBoard(shape), run.board.path()));
  run.board.Write("OUT", "the output of an earlier run\r\n");
  std::vector<std::string> names = run.board.List();
  InputGuard guard(run.board.path());
  ProgramOptions options;
  options.directory = run.board.path();
  options.environment = run.environment;
  // Its private directory in TEMP: the run is under way.
  options.interrupt_when = [&] { return !run.temp.List().empty(); };
  ProgramResult result = RunProgram(
      TarnvelBinary(), {"-MMSGAREA.CTL", "-TSQUISH.CFG", "-BBACKBONE.NA", "-OOUT"}, options);
  EXPECT_TRUE(EndedByInterrupt(result)) << "status " << result.status << "\n" << result.output;
  EXPECT_TRUE(run.temp.List().empty()) << "the run left something in TEMP";
  EXPECT_EQ(run.board.List().size(), names.size()) << "the run left a new file of its output";
  guard.ExpectUnchanged();
}

}  // namespace
