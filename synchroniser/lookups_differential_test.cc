// The program's indexed lookups against the straightforward ones, over many
// generated and mutated boards, in every mode and with every option set:
// the output file, the screen and the exit status must be the same.
#include <gtest/gtest.h>

#include "synchroniser/differential_boards.h"
#include "synchroniser/fake_board.h"
#include "tests/reference/lookup_kinds.h"

namespace {

// Each seed gives one generated board, which goes through 16 argument lists: eight option sets,
// with and without the list options. For each list RunOnBoard runs the program twice on fresh fake
// boards that differ only in the lookups handed to RunTarnvel, and packs what came out into a
// RunOutcome. The test compares the two outcomes field by field, and the first difference ends the
// chunk.
struct RunOutcome {
  int status = 0;
  bool output_exists = false;
  std::string output;
  std::string screen;
};

// Board and lookups are built anew for every run, so nothing indexed or written by one run can
// reach the next.
RunOutcome RunOnBoard(const GeneratedBoard& board, const std::vector<std::string>& arguments,
                      LookupKind kind) {
  FakeBoard fake;
  fake.files.AddFile("MSGAREA.CTL", board.msgarea_ctl);
  for (const auto& [name, bytes] : BoardInputsButControlFile(board)) fake.files.AddFile(name, bytes);
  std::unique_ptr<AreaLookups> lookups = MakeLookups(kind);
  RunOutcome outcome;
  outcome.status = RunTarnvel(fake.platform, arguments, *lookups);
  // Kept beside the bytes so that a run that leaves no OUT differs from one that leaves it empty.
  outcome.output_exists = fake.files.Exists("OUT");
  outcome.output = fake.files.Contents("OUT");
  for (int row = 1; row <= fake.screen.Rows(); ++row) outcome.screen += fake.screen.RowText(row) + "\n";
  return outcome;
}

class LookupsDifferentialTest : public testing::TestWithParam<uint64_t> {};

INSTANTIATE_TEST_SUITE_P(Chunks, LookupsDifferentialTest, testing::Range<uint64_t>(0, kBoardChunks));

TEST_P(LookupsDifferentialTest, IndexedAndStraightforwardRunsAgree) {
  int compared = 0;
  int with_output = 0;
  uint64_t first = FirstSeedOfChunk(GetParam());
  for (uint64_t seed = first; seed < first + kBoardsPerChunk; ++seed) {
    DifferentialBoard generated = MakeDifferentialBoard(seed);
    const GeneratedBoard& board = generated.files;
    const std::vector<std::string>& lists = generated.list_options;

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
        RunOutcome indexed = RunOnBoard(board, arguments, LookupKind::kIndexed);
        RunOutcome reference = RunOnBoard(board, arguments, LookupKind::kReference);
        // The seed and the arguments are enough to repeat a failing run.
        std::string what = "seed " + std::to_string(seed) + " " + testing::PrintToString(arguments);
        ASSERT_EQ(indexed.status, reference.status) << what;
        ASSERT_EQ(indexed.output_exists, reference.output_exists) << what;
        ASSERT_EQ(indexed.output, reference.output) << what;
        ASSERT_EQ(indexed.screen, reference.screen) << what;
        ++compared;
        // Counting the indexed run is enough, since the assertions have shown the other equal. One
        // board gives 16 comparisons, so at least 5 must have written OUT.
        if (indexed.output_exists) ++with_output;
      }
    }
  }
  // The comparison means something only if the runs did work.
  EXPECT_GT(with_output, compared / 4);
}

}  // namespace
