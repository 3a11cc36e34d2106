// SPDX-License-Identifier: GPL-2.0-or-later
// Every mode and the converter on the example board write exactly the
// bytes kept in tests/e2e/example_outputs/, which the Linux build wrote: a
// build for another system writes the same files.
#include <gtest/gtest.h>

#include "tests/e2e/e2e.h"

namespace {

// Copies the example board's files into a scratch directory, runs a program there and compares
// what it wrote, byte for byte, with a kept file. The first test does this with tarnvel for a
// table of command lines, the second with naconv for one configuration. Each run gets its own copy
// of the board, so no run sees another's output.
const char* const kBoardFiles[] = {"BACKBONE.NA", "HUBAREAS.TXT", "MSGAREA.CTL",
                                   "NACONV.CFG",  "SQAFIX.CFG",   "SQUISH.CFG"};

TEST(ExampleBoardOutputsTest, EveryModeWritesTheKeptBytes) {
  const struct {
    std::vector<std::string> arguments;
    // No command line here gives -O, so every run writes MSGAREA.TRV; only the kept copies need
    // names of their own.
    const char* kept;
  } runs[] = {
      {{"-MMSGAREA.CTL", "-TSQUISH.CFG", "-BBACKBONE.NA", "-RSQAFIX.CFG"}, "ADD.TRV"},
      {{"-MMSGAREA.CTL", "-TSQUISH.CFG", "-BBACKBONE.NA", "-RSQAFIX.CFG", "-Pass"}, "PASS.TRV"},
      {{"-Desc", "-MMSGAREA.CTL", "-BBACKBONE.NA", "-RSQAFIX.CFG"}, "DESC.TRV"},
      {{"-Align", "-MMSGAREA.CTL", "-TSQUISH.CFG"}, "ALIGN.TRV"},
      {{"-Kill", "-MMSGAREA.CTL", "-TSQUISH.CFG"}, "KILL.TRV"},
  };
  for (const auto& r : runs) {
    SCOPED_TRACE(r.kept);
    BoardRun run;
    for (const char* name : kBoardFiles)
      run.board.Write(name, ReadFileBytes(std::string(SOURCE_DIR) + "/examples/board/" + name));
    ProgramResult result = run.Tarnvel(r.arguments);
    EXPECT_EQ(result.status, 0) << result.output;
    std::string kept = ReadFileBytes(std::string(SOURCE_DIR) + "/tests/e2e/example_outputs/" + r.kept);
    // An empty kept file would match an empty output, so the test stops before such a comparison
    // can pass.
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(run.board.Read("MSGAREA.TRV"), kept);
  }
}

TEST(ExampleBoardOutputsTest, TheConverterWritesTheKeptBytes) {
  ScratchDir board;
  for (const char* name : kBoardFiles)
    board.Write(name, ReadFileBytes(std::string(SOURCE_DIR) + "/examples/board/" + name));
  ProgramOptions options;
  options.directory = board.path();
  ProgramResult result = RunProgram(NaconvBinary(), {"NACONV.CFG"}, options);
  EXPECT_EQ(result.status, 0) << result.output;
  // NACONV.DAT is the log of refused lines: comparing it too covers what the converter left out of
  // HUBAREAS.NA.
  for (const char* name : {"HUBAREAS.NA", "NACONV.DAT"}) {
    std::string kept = ReadFileBytes(std::string(SOURCE_DIR) + "/tests/e2e/example_outputs/" + name);
    ASSERT_FALSE(kept.empty()) << name;
    EXPECT_EQ(board.Read(name), kept) << name;
  }
}

}  // namespace
