// SPDX-License-Identifier: GPL-2.0-or-later
// The nightly job on a Unix Maximus board: a rewrite mode's output is put
// in place of areas.toml, add mode's is appended to it. The second night,
// with the same other files, finds nothing to do, for each mode alone and
// for the three run in turn; the first night's output is the area file
// with only the mode's own edits, and the reader takes every output. (Run
// by hand over these outputs, the BBS's own loader loads every one, and
// reads each table's name, tag, path, description and style words as the
// reader does.) 24 generated boards of 20 to 120 areas, in four chunks.
#include <gtest/gtest.h>

#include "synchroniser/formats/ng_area_file.h"
#include "synchroniser/formats/sqafix_config.h"
#include "tests/expected_warnings.h"
#include "tests/support/differential_boards.h"
#include "tests/support/mode_fixture.h"
#include "tests/support/ng_boards.h"

namespace tarnvel {
namespace {

constexpr uint64_t kNgBoardsPerChunk = 6;
constexpr uint64_t kNgBoardChunks = 4;

std::optional<NgAreaFile> ReadBack(const std::string& bytes, const std::string& what) {
  NgReadError error;
  std::optional<NgAreaFile> file = NgAreaFile::Read(bytes, error);
  EXPECT_TRUE(file) << what << ": line " << error.LineNumber << ": " << error.Reason;
  return file;
}

std::string KeyOf(const std::string& line) {
  NgLineReading reading = ReadNgLine(line);
  return reading.Kind == NgLineKind::kKeyValue ? std::string(reading.Name) : std::string();
}

// Two key lines of `key` that agree up to the value.
bool SameUpToTheValue(const std::string& a, const std::string& b, const std::string& key) {
  if (KeyOf(a) != key || KeyOf(b) != key) return false;
  size_t value = ReadNgLine(a).ValueBegin;
  return a.compare(0, value, b, 0, value) == 0;
}

bool IsSqaFixComment(const std::string& line) {
  return line.starts_with("# SqaFix description = ");
}

size_t GroupAt(const Lines& lines, size_t at) {
  for (const Lines* group :
       {&kNgDescWarning, &kNgAlignWarning, &kNgNoPathWarning, &kNgPathAddedWarning}) {
    if (at + group->size() <= lines.size() &&
        std::equal(group->begin(), group->end(), lines.begin() + static_cast<long>(at)))
      return group->size();
  }
  return 0;
}

// Walks the area file and the output side by side: a line is the same, or
// one the mode may rewrite (a description or path key line, the same up to
// its value), or one it may add (a warning group, a SqaFix comment and the
// empty line that parts it from the next table, a description or path
// key line), or a table Kill mode dropped with its SqaFix comment.
void ExpectOnlyTheModesEdits(const std::string& mode, const NgAreaFile& file, const Lines& control,
                             const Lines& output, Counter warnings, const std::string& what) {
  std::map<size_t, const NgArea*> tables;
  for (const NgArea& area : file.Areas()) tables[area.Place.FirstLine] = &area;
  size_t i = 0;
  size_t o = 0;
  Counter groups = 0;
  while (i < control.size() || o < output.size()) {
    bool more_in = i < control.size();
    bool more_out = o < output.size();
    auto table = tables.find(i);
    if (size_t added = more_out ? GroupAt(output, o) : 0) {
      o += added;
      ++groups;
    } else if (mode == "-Kill" && table != tables.end()) {
      size_t lines = table->second->Place.LastLine + 1 - i;
      if (o + lines <= output.size() &&
          std::equal(control.begin() + static_cast<long>(i),
                     control.begin() + static_cast<long>(i + lines),
                     output.begin() + static_cast<long>(o))) {
        i += lines;
        o += lines;
        // The path a kept table lacked.
        if (o < output.size() && KeyOf(output[o]) == "path") ++o;
      } else {
        i += lines;
        if (i < control.size() && IsSqaFixComment(control[i])) ++i;
      }
    } else if (more_in && more_out && control[i] == output[o]) {
      ++i, ++o;
    } else if (mode == "-Desc" && more_out && IsSqaFixComment(output[o])) {
      if (more_in && IsSqaFixComment(control[i])) ++i;
      ++o;
    } else if (mode == "-Desc" && more_out && output[o].empty() && o > 0 &&
               IsSqaFixComment(output[o - 1])) {
      ++o;
    } else if (mode == "-Desc" && more_out && KeyOf(output[o]) == "description") {
      if (more_in && SameUpToTheValue(control[i], output[o], "description")) ++i;
      ++o;
    } else if (mode == "-Align" && more_in && more_out &&
               SameUpToTheValue(control[i], output[o], "path")) {
      ++i, ++o;
    } else if (mode == "-Align" && more_out && KeyOf(output[o]) == "path") {
      ++o;
    } else {
      ADD_FAILURE() << what << ": area file line " << i + 1 << " ["
                    << (more_in ? control[i] : "(end)") << "], output line " << o + 1 << " ["
                    << (more_out ? output[o] : "(end)") << "]";
      return;
    }
  }
  EXPECT_EQ(groups, warnings) << what << ": warning groups written and counted";
}

void ExpectNothingChanged(const NgNight& night, const std::string& what) {
  EXPECT_EQ(night.status, 0) << what << "\n" << night.screen;
  EXPECT_NE(night.screen.find("\nNo areas changed, or no areas found.\n"), std::string::npos)
      << what << "\n" << night.screen;
  EXPECT_FALSE(night.output_exists) << what;
}

// The output's lines end as the area file's do.
void ExpectLineEnds(const std::string& output, bool crlf, const std::string& what) {
  size_t lf = static_cast<size_t>(std::count(output.begin(), output.end(), '\n'));
  size_t cr = static_cast<size_t>(std::count(output.begin(), output.end(), '\r'));
  EXPECT_EQ(cr, crlf ? lf : 0) << what;
}

// The second night once more, the mode alone on files in memory: its
// output is the file byte for byte, and it counts nothing (a run that
// only repeated a warning would say "No areas changed" all the same).
void ExpectTheSameFileBack(const GeneratedNgBoard& board, const std::string& output,
                           const Lines& options, const std::string& what) {
  ModeFixture fixture;
  for (const auto& [name, bytes] : board.inputs) {
    fixture.files.AddFile(name, bytes);
    fixture.files.AddFile("/" + name, bytes);
  }
  for (const std::string& option : options) {
    if (option.starts_with("-B")) fixture.state.EchoListPaths.push_back(option.substr(2));
    if (option.starts_with("-R")) {
      fixture.state.SqaFixCfgPath = option.substr(2);
      WriteSqaFixWorkFile(fixture.files, fixture.state.SqaFixCfgPath, fixture.work,
                          fixture.escape);
    }
  }
  fixture.NgControlText(output, board.ng.SysPath);
  std::string mode = options[0];
  for (char& c : mode) c = UpperAscii(c);
  fixture.Start(mode);
  EXPECT_EQ(fixture.Output(), output) << what;
  EXPECT_EQ(fixture.counters.AreasChanged, 0) << what;
  EXPECT_EQ(fixture.counters.WarningsGiven, 0) << what;
}

struct NightCounts {
  int with_output = 0;
  int warnings = 0;
};

void CheckNights(const GeneratedNgBoard& board, const std::string& name, NightCounts& counts) {
  const std::string& control = board.ng.AreaFile;
  bool crlf = control.find('\r') != std::string::npos;
  std::optional<NgAreaFile> file = ReadBack(control, name + ", the area file");
  ASSERT_TRUE(file);
  Lines control_lines = SplitTextLines(control);
  auto night = [&](const std::string& area_file, const Lines& options) {
    return RunNgNight(board.inputs, board.ng.MainFile, area_file, options);
  };

  const std::vector<Lines> option_sets = {
      Join({"-Desc"}, board.list_options),
      Join({"-Desc", "-RSQAFIX.CFG"}, board.list_options),
      {"-Desc", "-RSQAFIX.CFG"},
      {"-Align"},
      {"-Kill"},
  };
  for (const Lines& options : option_sets) {
    std::string what = name + " " + testing::PrintToString(options);
    NgNight first = night(control, options);
    ASSERT_TRUE(first.completed) << what << "\n" << first.screen;
    EXPECT_NE(first.screen.find("\nMaximus NG sys_path  : " +
                                board.ng.SysPath.value_or(
                                    "None found! Relative paths are taken as they stand.") +
                                "\n"),
              std::string::npos)
        << what << "\n" << first.screen;
    if (!first.output_exists) continue;  // the second night would be the first again
    ++counts.with_output;
    counts.warnings += static_cast<int>(GivenOnScreen(first.screen));
    ExpectLineEnds(first.output, crlf, what);
    if (!ReadBack(first.output, what)) continue;
    ExpectOnlyTheModesEdits(options[0], *file, control_lines, SplitTextLines(first.output),
                            GivenOnScreen(first.screen), what);
    ExpectNothingChanged(night(first.output, options), what + ", the second night");
    ExpectTheSameFileBack(board, first.output, options, what + ", the second night alone");
  }

  // Add mode: its tables appended to the file, the next night adds none.
  NgNight add = night(control, board.list_options);
  EXPECT_NE(add.screen.find("\nTarnvel added "), std::string::npos) << name << "\n" << add.screen;
  std::string appended = control + add.output;
  ExpectLineEnds(appended, crlf, name + ", add mode");
  if (ReadBack(appended, name + ", with add mode's tables")) {
    NgNight again = night(appended, board.list_options);
    EXPECT_EQ(again.status, 0) << name << ", add mode's second night\n" << again.screen;
    EXPECT_EQ(again.screen.find("\nTarnvel added "), std::string::npos)
        << name << ", add mode's second night\n" << again.screen;
    EXPECT_FALSE(again.output_exists) << name << ", add mode's second night";
  }

  // As the nightly job does it: an output is installed only when there is
  // one, and not empty.
  const std::vector<Lines> in_turn = {Join({"-Desc", "-RSQAFIX.CFG"}, board.list_options),
                                      {"-Align"}, {"-Kill"}};
  std::string current = appended;
  for (const Lines& options : in_turn) {
    NgNight first = night(current, options);
    ASSERT_TRUE(first.completed) << name << " " << options[0] << "\n" << first.screen;
    if (first.output_exists && !first.output.empty()) current = first.output;
  }
  ASSERT_TRUE(ReadBack(current, name + ", all three in turn"));
  for (const Lines& options : in_turn) {
    std::string what = name + " " + options[0] + ", the second night of all three in turn";
    ExpectNothingChanged(night(current, options), what);
    ExpectTheSameFileBack(board, current, options, what + ", alone");
  }
}

class NgRewriteRerunTest : public testing::TestWithParam<uint64_t> {};

INSTANTIATE_TEST_SUITE_P(Chunks, NgRewriteRerunTest, testing::Range<uint64_t>(0, kNgBoardChunks));

TEST_P(NgRewriteRerunTest, TheSecondNightChangesNothing) {
  NightCounts counts;
  uint64_t first = GetParam() * kNgBoardsPerChunk + 1;
  for (uint64_t seed = first; seed < first + kNgBoardsPerChunk; ++seed)
    CheckNights(MakeNgBoard(seed), "seed " + std::to_string(seed), counts);
  // The second nights mean something only if the first ones did work.
  EXPECT_GT(counts.with_output, static_cast<int>(kNgBoardsPerChunk) * 3);
  EXPECT_GT(counts.warnings, 0);
}

}  // namespace
}  // namespace tarnvel
