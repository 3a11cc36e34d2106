// SPDX-License-Identifier: GPL-2.0-or-later
// A board kept in MSGAREA.CTL and the same board kept in a Unix Maximus
// areas.toml: every mode adds, describes, aligns and kills the same areas,
// with the same values and the same warnings, counted alike. 24 generated
// boards of 20 to 120 areas, in four chunks.
//
// The boards are the generator's plain ones, converted (ng_boards.h): none
// has the marks MSGAREA.CTL alone can carry (a ";LOCAL" line in a block, a
// Style line with ";Net" after its words, a Desc naming "lifestyle"),
// which make an echo area local there and have no counterpart in the area
// file. A ";" after a Path value is a comment in both.
//
// Where the two formats part, the test says so and checks the difference:
// MSGAREA.CTL compares paths in upper case and without blanks, the area
// file as the BBS resolves them, with their case. A path that differs from
// the tosser's only in case is rewritten in the area file alone.
#include <gtest/gtest.h>

#include "synchroniser/formats/ng_area_file.h"
#include "tests/support/differential_boards.h"
#include "tests/support/ng_boards.h"

namespace tarnvel {
namespace {

using Files = std::map<std::string, std::string>;

constexpr uint64_t kBoardsPerChunk = 6;
constexpr uint64_t kChunks = 4;

std::string Upper(std::string_view text) {
  std::string upper;
  for (char c : text)
    if (c != ' ' && c != '\t') upper += UpperAscii(c);
  return upper;
}

// What a mode leaves of an area, in one line: its tag, name, description,
// SqaFix description, path (resolved, in upper case, without blanks), what
// add mode writes besides, and the first line of each warning after it.
std::string AreaLine(std::string_view tag, std::string_view name, std::string_view description,
                     std::string_view sqafix, std::string_view path, std::string_view rest,
                     const std::vector<std::string>& warnings) {
  std::string line = Upper(tag) + "|" + std::string(name) + "|" + std::string(description) + "|" +
                     std::string(sqafix) + "|" + Upper(path) + "|" + std::string(rest);
  for (const std::string& warning : warnings) line += "|" + warning;
  return line;
}

std::vector<std::string> CtlAreas(const std::string& bytes, bool added) {
  std::vector<std::string> areas;
  for (const CtlBlock& block : ReadCtlBlocks(bytes).Blocks) {
    std::string path = block.Path.value_or("");
    // A Path row Path-Align and Kill modes add stands after the block.
    for (const std::string& line : block.After) {
      auto [keyword, value] = KeywordAndValue(line);
      if (keyword == "PATH") path = value;
    }
    std::string rest;
    if (added) {
      rest = block.Acs + "|" + block.Origin + "|";
      for (const std::string& word : block.Style) rest += word + " ";
    }
    areas.push_back(AreaLine(block.Tag.value_or(""), block.Name,
                             block.Description.value_or(""), block.SqaFix, path, rest,
                             block.Warnings));
  }
  return areas;
}

std::vector<std::string> NgAreas(const std::string& bytes, const std::optional<std::string>& sys_path,
                                 bool added) {
  NgReadError error;
  std::optional<NgAreaFile> file = NgAreaFile::Read(bytes, error);
  EXPECT_TRUE(file) << "line " << error.LineNumber << ": " << error.Reason;
  std::vector<std::string> areas;
  if (!file) return areas;
  for (const NgArea& area : file->Areas()) {
    std::vector<std::string> warnings;
    for (size_t line = area.Place.LastLine + 1; line < area.Place.NextTableLine; ++line)
      if (file->Text(line).starts_with("#WARNING")) warnings.emplace_back(file->Text(line).substr(1));
    std::string sqafix;
    size_t description = area.KeyLine[static_cast<size_t>(NgAreaKey::kDescription)];
    if (description != kNoNgLine && description + 1 < file->LineCount()) {
      std::string_view next = file->Text(description + 1);
      constexpr std::string_view kComment = "# SqaFix ";
      if (next.starts_with(kComment)) sqafix = ReadNgLine(next.substr(kComment.size())).Value.Text;
    }
    std::string path =
        area.Has(NgAreaKey::kPath) ? ResolveNgPath(area.Get(NgAreaKey::kPath), sys_path) : "";
    std::string rest;
    if (added) {
      rest = area.Get(NgAreaKey::kAcs) + "|" + area.Get(NgAreaKey::kOrigin) + "|";
      for (const std::string& word : area.Style) rest += word + " ";
    }
    areas.push_back(AreaLine(area.Get(NgAreaKey::kTag), area.Get(NgAreaKey::kName),
                             area.Get(NgAreaKey::kDescription), sqafix, path, rest, warnings));
  }
  return areas;
}

// The first area where the two part, or the count.
void ExpectSameAreas(const std::vector<std::string>& ctl, const std::vector<std::string>& ng,
                     const std::string& what) {
  for (size_t i = 0; i < std::min(ctl.size(), ng.size()); ++i) {
    if (ctl[i] != ng[i]) {
      ADD_FAILURE() << what << ", area " << i + 1 << ":\nMSGAREA.CTL " << ctl[i]
                    << "\nareas.toml  " << ng[i];
      return;
    }
  }
  EXPECT_EQ(ctl.size(), ng.size()) << what;
}

// Areas whose path the area file's Path-Align mode rewrote to one that
// differs only in case: MSGAREA.CTL's keeps them.
Counter CaseOnlyRewrites(const std::string& before, const std::string& after,
                         const std::optional<std::string>& sys_path) {
  NgReadError error;
  std::optional<NgAreaFile> in = NgAreaFile::Read(before, error);
  std::optional<NgAreaFile> out = NgAreaFile::Read(after, error);
  if (!in || !out || in->Areas().size() != out->Areas().size()) {
    ADD_FAILURE() << "Path-Align mode keeps every table";
    return 0;
  }
  Counter count = 0;
  for (size_t i = 0; i < in->Areas().size(); ++i) {
    std::string old_path = ResolveNgPath(in->Areas()[i].Get(NgAreaKey::kPath), sys_path);
    std::string new_path = ResolveNgPath(out->Areas()[i].Get(NgAreaKey::kPath), sys_path);
    if (in->Areas()[i].Has(NgAreaKey::kPath) && old_path != new_path &&
        Upper(old_path) == Upper(new_path))
      ++count;
  }
  return count;
}

struct Totals {
  Counter changed = 0;
  Counter warnings = 0;
  Counter case_only = 0;
};

void CompareBoards(uint64_t seed, Totals& totals) {
  GeneratedNgBoard board = MakeNgBoard(seed);
  const Files& inputs = board.inputs;
  const Lines& lists = board.list_options;
  const NgBoard& ng = board.ng;

  const std::vector<Lines> option_sets = {
      Join({"-RSQAFIX.CFG"}, lists),
      Join({"-Desc", "-RSQAFIX.CFG"}, lists),
      Join({"-Desc"}, lists),
      {"-Align"},
      {"-Kill"},
  };
  for (const Lines& options : option_sets) {
    std::string what = "seed " + std::to_string(seed) + " " + testing::PrintToString(options);
    FakeBoard ctl;
    for (const auto& [name, bytes] : inputs) ctl.files.AddFile(name, bytes);
    ctl.files.AddFile("MSGAREA.CTL", board.msgarea_ctl);
    int ctl_status = ctl.Run(Join({"-MMSGAREA.CTL", "-TSQUISH.CFG", "-OOUT"}, options));
    std::string ctl_screen = ctl.Snapshot();
    NgNight night = RunNgNight(inputs, ng.MainFile, ng.AreaFile, options);
    ASSERT_EQ(ctl_status, 0) << what << "\n" << ctl_screen;
    ASSERT_EQ(night.status, 0) << what << "\n" << night.screen;

    bool add = options[0] != "-Desc" && options[0] != "-Align" && options[0] != "-Kill";
    bool ctl_output = ctl.files.Exists("OUT");
    std::string ctl_bytes = ctl_output ? ctl.files.Contents("OUT") : board.msgarea_ctl;
    std::string ng_bytes = night.output_exists ? night.output : ng.AreaFile;
    ExpectSameAreas(CtlAreas(ctl_bytes, add), NgAreas(ng_bytes, ng.SysPath, add), what);

    Counter case_only = options[0] == "-Align" && night.output_exists
                            ? CaseOnlyRewrites(ng.AreaFile, night.output, ng.SysPath)
                            : 0;
    totals.case_only += case_only;
    Counter ctl_changed = ChangedOnScreen(ctl_screen);
    EXPECT_EQ(ChangedOnScreen(night.screen), ctl_changed + case_only) << what;
    EXPECT_EQ(GivenOnScreen(night.screen), GivenOnScreen(ctl_screen)) << what;
    if (case_only == 0) {
      EXPECT_EQ(night.output_exists, ctl_output) << what;
    }
    if (add) {
      size_t at = ctl_screen.find("\nTarnvel added ");
      ASSERT_NE(at, std::string::npos) << what << "\n" << ctl_screen;
      EXPECT_NE(night.screen.find(ctl_screen.substr(at, ctl_screen.find('\n', at + 1) - at)),
                std::string::npos)
          << what << "\n" << night.screen;
    }
    totals.changed += ctl_changed;
    totals.warnings += GivenOnScreen(ctl_screen);
  }
}

class NgDifferentialTest : public testing::TestWithParam<uint64_t> {};

INSTANTIATE_TEST_SUITE_P(Chunks, NgDifferentialTest, testing::Range<uint64_t>(0, kChunks));

TEST_P(NgDifferentialTest, BothFormatsChangeTheSameAreas) {
  Totals totals;
  for (uint64_t seed = GetParam() * kBoardsPerChunk + 1; seed <= (GetParam() + 1) * kBoardsPerChunk;
       ++seed)
    CompareBoards(seed, totals);
  // The comparison means something only if the modes did work.
  EXPECT_GT(totals.changed, static_cast<Counter>(kBoardsPerChunk) * 10);
  EXPECT_GT(totals.warnings, 0);
}

}  // namespace
}  // namespace tarnvel
