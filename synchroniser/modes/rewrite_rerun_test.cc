// SPDX-License-Identifier: GPL-2.0-or-later
// A sysop who runs a rewrite mode every night puts its output in place of
// MSGAREA.CTL. The second night, with the same other files, must find
// nothing to do: "No areas changed, or no areas found." and no output
// file, for each mode alone and for all three run in turn. The first
// night's output must be the control file with only the mode's own edits:
// every other line kept, in its order, and every warning group written
// counted once.
#include <map>

#include <gtest/gtest.h>

#include "synchroniser/formats/msgarea_ctl.h"
#include "synchroniser/model/run_limits.h"
#include "tests/e2e/e2e.h"
#include "tests/reference/plain_lines.h"
#include "tests/support/differential_boards.h"
#include "tests/support/fake_board.h"
#include "tests/support/mode_fixture.h"

namespace tarnvel {
namespace {

using Files = std::map<std::string, std::string>;

struct Night {
  bool output_exists = false;
  std::string output;
  std::string screen;
  // The run got as far as its summary: a mutated board may name an
  // included file that is not there, and then no mode runs on it.
  bool completed = false;
};

Night RunNight(const Files& files, const std::string& control, const Lines& options) {
  FakeBoard fake;
  for (const auto& [name, bytes] : files) fake.files.AddFile(name, bytes);
  fake.files.AddFile("MSGAREA.CTL", control);
  Lines arguments = Join({"-MMSGAREA.CTL", "-TSQUISH.CFG", "-OOUT"}, options);
  int status = fake.Run(arguments);
  Night night;
  night.output_exists = fake.files.Exists("OUT");
  night.output = fake.files.Contents("OUT");
  night.screen = fake.Snapshot();
  night.completed = night.screen.find("\nOutput file          : OUT\n") != std::string::npos;
  // A run that stops short of its summary was refused.
  EXPECT_EQ(status, night.completed ? 0 : 1) << night.screen;
  return night;
}

// The lines as the program reads them.
Lines ReadLines(const std::string& bytes) {
  MemoryFileSystem files;
  files.AddFile("F", bytes);
  TextReader reader(files.OpenForReading("F", nullptr), "F");
  return ReadAllLines(reader, kMaxLineLength);
}

Counter WarningsOnScreen(const std::string& screen) {
  size_t at = screen.find("\nand gave ");
  return at == std::string::npos ? 0 : std::stoll(screen.substr(at + 10));
}

bool StartsWith(const std::string& text, std::string_view start) {
  return text.compare(0, start.size(), start) == 0;
}

// The keyword a line begins with, after its blanks, in upper case.
bool Carries(const std::string& line, std::string_view keyword) {
  std::string storage;
  return CarriesKeyword(MakeTestCopy(line, storage), keyword) != std::string_view::npos;
}

// Two rows that agree up to and including their keyword.
bool SameUpToTheValue(const std::string& a, const std::string& b, std::string_view keyword) {
  if (!Carries(a, keyword) || !Carries(b, keyword)) return false;
  size_t end = a.find_first_not_of(" \t") + keyword.size();
  return a.compare(0, end, b, 0, end) == 0;
}

bool IsSqaFixRow(const std::string& line) { return StartsWith(line, ";SqaFix "); }

// The length of a group the mode writes that begins at `at`, or 0.
size_t AddedGroupAt(const std::string& mode, const Lines& lines, size_t at) {
  auto stands = [&](const Lines& group) {
    return at + group.size() <= lines.size() &&
           std::equal(group.begin(), group.end(), lines.begin() + static_cast<long>(at));
  };
  if (mode == "-Desc") return stands(kDescWarning) ? kDescWarning.size() : 0;
  if (mode == "-Align" && stands(kAlignWarning)) return kAlignWarning.size();
  if (stands(kNoPathWarning)) return kNoPathWarning.size();
  if (at + 1 < lines.size() && StartsWith(lines[at + 1], "Path     ")) {
    Lines added = AddedPathWarning(lines[at + 1].substr(9));
    if (stands(added)) return added.size();
  }
  return 0;
}

// The rows of the block that opens at `at`, as the scan gathers them.
size_t BlockEnd(const Lines& lines, size_t at) {
  size_t end = at + 1;
  std::string storage;
  while (end < lines.size() && !EndsBlock(MakeTestCopy(lines[end], storage))) ++end;
  return std::min(end + 1, lines.size());
}

bool OpensABlock(const std::string& line) {
  std::string storage;
  return !IsCopiedWithoutALook(line) && OpensBlock(MakeTestCopy(line, storage));
}

// Walks the control file and the output side by side: a line is the same,
// or one the mode may rewrite (a Desc or Path row, the same up to its
// value), or one it may add (a warning group, a SqaFix comment row, a Desc
// row), or the control file's lines are a block Kill mode removed.
void ExpectOnlyTheModesEdits(const std::string& mode, const Lines& control, const Lines& output,
                             Counter warnings, const std::string& what) {
  size_t i = 0;
  size_t o = 0;
  Counter groups = 0;
  while (i < control.size() || o < output.size()) {
    bool more_in = i < control.size();
    bool more_out = o < output.size();
    if (size_t added = more_out ? AddedGroupAt(mode, output, o) : 0) {
      o += added;
      ++groups;
    } else if (more_in && more_out && control[i] == output[o]) {
      ++i, ++o;
    } else if (mode == "-Desc" && more_out && IsSqaFixRow(output[o])) {
      if (more_in && IsSqaFixRow(control[i])) ++i;
      ++o;
    } else if (mode == "-Desc" && more_out && Carries(output[o], "DESC")) {
      if (more_in && SameUpToTheValue(control[i], output[o], "DESC")) ++i;
      ++o;
    } else if (mode == "-Align" && more_in && more_out &&
               SameUpToTheValue(control[i], output[o], "PATH")) {
      ++i, ++o;
    } else if (mode == "-Kill" && more_in && OpensABlock(control[i])) {
      i = BlockEnd(control, i);
    } else {
      ADD_FAILURE() << what << ": control line " << i + 1 << " ["
                    << (more_in ? control[i] : "(end)") << "], output line " << o + 1 << " ["
                    << (more_out ? output[o] : "(end)") << "]";
      return;
    }
  }
  EXPECT_EQ(groups, warnings) << what << ": warning groups written and counted";
}

void ExpectNothingChanged(const Night& night, const std::string& what) {
  EXPECT_NE(night.screen.find("\nNo areas changed, or no areas found.\n"), std::string::npos)
      << what << "\n" << night.screen;
  EXPECT_FALSE(night.output_exists) << what;
}

struct NightCounts {
  int first_nights = 0;
  int with_output = 0;
};

// Every mode alone, then all three in turn, for two nights each.
void CheckNights(const Files& files, const std::string& control, const Lines& list_options,
                 const std::string& board, NightCounts& counts) {
  const std::vector<Lines> option_sets = {
      Join({"-Desc"}, list_options),
      Join({"-Desc", "-RSQAFIX.CFG"}, list_options),
      {"-Desc", "-RSQAFIX.CFG"},
      {"-Align"},
      {"-Kill"},
  };
  Lines control_lines = ReadLines(control);
  for (const Lines& options : option_sets) {
    std::string what = board + " " + testing::PrintToString(options);
    Night first = RunNight(files, control, options);
    if (!first.completed) continue;
    ++counts.first_nights;
    if (!first.output_exists) continue;  // the second night would be the first again
    ++counts.with_output;
    ExpectOnlyTheModesEdits(options[0], control_lines, ReadLines(first.output),
                            WarningsOnScreen(first.screen), what);
    ExpectNothingChanged(RunNight(files, first.output, options), what + ", the second night");
  }

  const std::vector<Lines> in_turn = {Join({"-Desc", "-RSQAFIX.CFG"}, list_options), {"-Align"},
                                      {"-Kill"}};
  // As the nightly job of TARNVEL.DOC does it: an output is installed only
  // when there is one, and not empty.
  std::string current = control;
  std::vector<bool> completed;
  for (const Lines& options : in_turn) {
    Night night = RunNight(files, current, options);
    completed.push_back(night.completed);
    if (night.completed && !night.output.empty()) current = night.output;
  }
  for (size_t i = 0; i < in_turn.size(); ++i)
    if (completed[i])
      ExpectNothingChanged(RunNight(files, current, in_turn[i]),
                           board + " " + in_turn[i][0] + ", the second night of all three in turn");
}

class RewriteRerunTest : public testing::TestWithParam<uint64_t> {};

INSTANTIATE_TEST_SUITE_P(Chunks, RewriteRerunTest, testing::Range<uint64_t>(0, kBoardChunks));

TEST_P(RewriteRerunTest, TheSecondNightChangesNothing) {
  NightCounts counts;
  uint64_t first = FirstSeedOfChunk(GetParam());
  for (uint64_t seed = first; seed < first + kBoardsPerChunk; ++seed) {
    DifferentialBoard board = MakeDifferentialBoard(seed);
    CheckNights(BoardInputsButControlFile(board.files), board.files.msgarea_ctl,
                board.list_options, "seed " + std::to_string(seed), counts);
  }
  // The second nights mean something only if the first ones did work.
  EXPECT_GT(counts.with_output, counts.first_nights / 2);
}

std::string ExampleFile(const std::string& name) {
  return ReadFileBytes(std::string(SOURCE_DIR) + "/examples/board/" + name);
}

TEST(RewriteRerunExampleTest, TheSecondNightChangesNothingOnTheExampleBoard) {
  Files inputs;
  for (const char* name : {"SQUISH.CFG", "SQAFIX.CFG", "BACKBONE.NA"})
    inputs[name] = ExampleFile(name);
  NightCounts counts;
  CheckNights(inputs, ExampleFile("MSGAREA.CTL"), {"-BBACKBONE.NA"}, "the example board", counts);
  EXPECT_EQ(counts.with_output, 5);
}

}  // namespace
}  // namespace tarnvel
