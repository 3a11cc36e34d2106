// SPDX-License-Identifier: GPL-2.0-or-later
// The program's indexed lookups against the straightforward ones, over many
// generated and mutated boards, in every mode and with every option set,
// with keys typed during the run and ESC among them: the output file, the
// screen, the exit status and the polls of the keyboard must be the same.
#include <map>

#include <gtest/gtest.h>

#include "tests/reference/lookup_kinds.h"
#include "tests/support/differential_boards.h"
#include "tests/support/fake_board.h"

namespace tarnvel {
namespace {

// Keys by the poll that takes them.
using Keys = std::map<int64_t, int>;

BoardOutcome RunOnBoard(const GeneratedBoard& board, const std::vector<std::string>& arguments,
                      const Keys& keys, LookupKind kind) {
  FakeBoard fake;
  for (const auto& [poll, key] : keys) fake.keyboard.KeyAtPoll(poll, key);
  fake.files.AddFile("MSGAREA.CTL", board.msgarea_ctl);
  for (const auto& [name, bytes] : BoardInputsButControlFile(board)) fake.files.AddFile(name, bytes);
  BoardOutcome outcome;
  outcome.status = RunTarnvel(fake.platform, arguments, LookupsOfKind(kind));
  outcome.output_exists = fake.files.Exists("OUT");
  outcome.output = fake.files.Contents("OUT");
  for (int row = 1; row <= fake.screen.Rows(); ++row) outcome.screen += fake.screen.RowText(row) + "\n";
  outcome.polls = fake.keyboard.Polls();
  return outcome;
}

// Both ways on one board: the same outcome. Returns the polls the run made.
int64_t CompareRuns(const GeneratedBoard& board, const std::vector<std::string>& arguments,
                    const Keys& keys, const std::string& what, bool* output_exists) {
  BoardOutcome indexed = RunOnBoard(board, arguments, keys, LookupKind::kIndexed);
  BoardOutcome reference = RunOnBoard(board, arguments, keys, LookupKind::kReference);
  EXPECT_EQ(indexed.status, reference.status) << what;
  EXPECT_EQ(indexed.output_exists, reference.output_exists) << what;
  EXPECT_EQ(indexed.output, reference.output) << what;
  EXPECT_EQ(indexed.screen, reference.screen) << what;
  EXPECT_EQ(indexed.polls, reference.polls) << what;
  *output_exists = indexed.output_exists;
  return reference.polls;
}

class LookupsDifferentialTest : public testing::TestWithParam<uint64_t> {};

INSTANTIATE_TEST_SUITE_P(Chunks, LookupsDifferentialTest, testing::Range<uint64_t>(0, kBoardChunks));

TEST_P(LookupsDifferentialTest, IndexedAndStraightforwardRunsAgree) {
  int compared = 0;
  int with_output = 0;
  int split_compared = 0;
  int split_with_output = 0;
  int aborted = 0;
  uint64_t first = FirstSeedOfChunk(GetParam());
  for (uint64_t seed = first; seed < first + kBoardsPerChunk; ++seed) {
    DifferentialBoard generated = MakeDifferentialBoard(seed);
    const BoardShape& shape = generated.shape;
    const GeneratedBoard& board = generated.files;
    const std::vector<std::string>& lists = generated.list_options;
    std::mt19937_64& random = generated.random;

    const std::vector<std::vector<std::string>> option_sets = {
        {},
        {"-Pass"},
        {"-RSQAFIX.CFG"},
        {"-Pass", "-RSQAFIX.CFG"},
        {"-Desc"},
        {"-Desc", "-RSQAFIX.CFG"},
        {"-Align"},
        {"-Kill"},
    };
    for (const auto& options : option_sets) {
      for (bool with_lists : {true, false}) {
        std::vector<std::string> arguments = {"-MMSGAREA.CTL", "-TSQUISH.CFG", "-OOUT"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        if (with_lists) arguments.insert(arguments.end(), lists.begin(), lists.end());
        std::string what = "seed " + std::to_string(seed) + " " + testing::PrintToString(arguments);
        // Keys other than ESC, taken and discarded wherever they fall.
        Keys keys;
        auto poll = std::uniform_int_distribution<int64_t>(1, 4 * shape.areas);
        for (int k = std::uniform_int_distribution<int>(0, 6)(random); k > 0; --k)
          keys[poll(random)] = std::uniform_int_distribution<int>(0, 1)(random) ? 'x' : 0;
        bool output_exists = false;
        int64_t polls = CompareRuns(board, arguments, keys, what, &output_exists);
        ++compared;
        if (output_exists) ++with_output;
        if (shape.split_config) {
          ++split_compared;
          if (output_exists) ++split_with_output;
        }
        if (HasFailure()) return;
        // Now and then the same run with ESC at one of its polls.
        if (polls > 0 && std::uniform_int_distribution<int>(0, 2)(random) == 0) {
          int64_t escape = std::uniform_int_distribution<int64_t>(1, polls)(random);
          keys[escape] = Keyboard::kEscape;
          CompareRuns(board, arguments, keys, what + " ESC at poll " + std::to_string(escape),
                      &output_exists);
          EXPECT_FALSE(output_exists) << what;
          ++aborted;
          if (HasFailure()) return;
        }
      }
    }
  }
  // The comparison means something only if the runs did work, also those
  // whose SQUISH.CFG keeps its areas in other files.
  EXPECT_GT(with_output, compared / 4);
  EXPECT_GT(split_with_output, split_compared / 4);
  EXPECT_GT(aborted, 0);
}

}  // namespace
}  // namespace tarnvel
