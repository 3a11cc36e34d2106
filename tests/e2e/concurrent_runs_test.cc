// SPDX-License-Identifier: GPL-2.0-or-later
// The real tarnvel binary, eight runs side by side in one TEMP.
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "bench/board_generator.h"
#include "tests/e2e/e2e.h"

namespace {

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Each board is run twice with the same arguments, first alone to record its OUT, then beside the
// seven others, and both outputs must match exactly.
TEST(TemporaryFilesTest, EightRunsInOneTempEachGetTheirOwnOutput) {
  constexpr int kRuns = 8;
  const std::vector<std::string> modes[] = {
      {}, {"-Kill"}, {"-Align"}, {"-RSQAFIX.CFG"}, {"-Pass", "-RSQAFIX.CFG"}};
  ScratchDir temp;
  std::vector<std::unique_ptr<ScratchDir>> boards;
  std::vector<std::vector<std::string>> arguments;
  std::vector<std::string> alone;
  for (int i = 0; i < kRuns; ++i) {
    BoardShape shape;
    shape.areas = 3000;
    // Seeds 1 to 8 give each run its own input, so output mixed up between runs would show in the
    // comparison.
    shape.seed = static_cast<uint64_t>(i + 1);
    shape.hostile = i % 2 == 1;
    boards.push_back(std::make_unique<ScratchDir>());
    ASSERT_TRUE(WriteBoard(GenerateBoard(shape), boards.back()->path()));
    arguments.push_back({"-MMSGAREA.CTL", "-TSQUISH.CFG", "-BBACKBONE.NA", "-OOUT"});
    // Five modes for eight runs: runs 5, 6 and 7 wrap round to modes 0, 1 and 2, this time with
    // the opposite hostile setting.
    const auto& mode = modes[i % std::size(modes)];
    arguments.back().insert(arguments.back().end(), mode.begin(), mode.end());
  }
  std::vector<std::unique_ptr<InputGuard>> guards;
  // Taken before the first run, so the check at the end covers both runs of a board.
  for (const auto& board : boards) guards.push_back(std::make_unique<InputGuard>(board->path()));
  ProgramOptions options;
  options.environment = {{"PATH", "/usr/bin:/bin"}, {"TEMP", temp.path()}};
  // Each alone first, for the output it must give.
  for (int i = 0; i < kRuns; ++i) {
    options.directory = boards[static_cast<size_t>(i)]->path();
    ProgramResult result = RunProgram(TarnvelBinary(), arguments[static_cast<size_t>(i)], options);
    ASSERT_EQ(result.status, 0) << result.output;
    ASSERT_TRUE(Contains(result.output, "Tarnvel a")) << result.output;
    alone.push_back(boards[static_cast<size_t>(i)]->Read("OUT"));
  }
  // Sized before the threads start: each writes only its own element, so no lock is needed and
  // nothing reallocates.
  std::vector<ProgramResult> results(kRuns);
  std::vector<std::thread> threads;
  // The index is captured by value because the loop goes on changing it while threads run.
  for (int i = 0; i < kRuns; ++i)
    threads.emplace_back([&, i] {
      // A copy for each thread, since the directory differs and a shared one would be a data race.
      ProgramOptions mine = options;
      mine.directory = boards[static_cast<size_t>(i)]->path();
      results[static_cast<size_t>(i)] =
          RunProgram(TarnvelBinary(), arguments[static_cast<size_t>(i)], mine);
    });
  for (std::thread& thread : threads) thread.join();
  for (int i = 0; i < kRuns; ++i) {
    SCOPED_TRACE("run " + std::to_string(i));
    EXPECT_EQ(results[static_cast<size_t>(i)].status, 0);
    EXPECT_EQ(boards[static_cast<size_t>(i)]->Read("OUT"), alone[static_cast<size_t>(i)]);
    guards[static_cast<size_t>(i)]->ExpectUnchanged({"OUT"});
  }
  // Checked only after every join, when no run can still have work files open.
  EXPECT_TRUE(temp.List().empty()) << "the runs left something in TEMP";
}

}  // namespace
