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

struct BothNights {
  std::string ctl_screen;
  bool ctl_output = false;
  std::string ctl_bytes;  // the output, or the control file run on when none
  NgNight ng;
  std::string ng_bytes;
};

// One mode on both forms of the board, each on its control file; the areas
// each leaves compared, and its counts.
BothNights CompareNights(const GeneratedNgBoard& board, const std::string& msgarea_ctl,
                         const std::string& area_file, const Lines& options,
                         const std::string& what, Totals& totals) {
  BothNights both;
  FakeBoard ctl;
  for (const auto& [name, bytes] : board.inputs) ctl.files.AddFile(name, bytes);
  ctl.files.AddFile("MSGAREA.CTL", msgarea_ctl);
  int ctl_status = ctl.Run(Join({"-MMSGAREA.CTL", "-TSQUISH.CFG", "-OOUT"}, options));
  both.ctl_screen = ctl.Snapshot();
  both.ng = RunNgNight(board.inputs, board.ng.MainFile, area_file, options);
  EXPECT_EQ(ctl_status, 0) << what << "\n" << both.ctl_screen;
  EXPECT_EQ(both.ng.status, 0) << what << "\n" << both.ng.screen;

  bool add = options[0] != "-Desc" && options[0] != "-Align" && options[0] != "-Kill";
  both.ctl_output = ctl.files.Exists("OUT");
  both.ctl_bytes = both.ctl_output ? ctl.files.Contents("OUT") : msgarea_ctl;
  both.ng_bytes = both.ng.output_exists ? both.ng.output : area_file;
  ExpectSameAreas(CtlAreas(both.ctl_bytes, add), NgAreas(both.ng_bytes, board.ng.SysPath, add),
                  what);

  Counter case_only = options[0] == "-Align" && both.ng.output_exists
                          ? CaseOnlyRewrites(area_file, both.ng.output, board.ng.SysPath)
                          : 0;
  totals.case_only += case_only;
  Counter ctl_changed = ChangedOnScreen(both.ctl_screen);
  EXPECT_EQ(ChangedOnScreen(both.ng.screen), ctl_changed + case_only) << what;
  EXPECT_EQ(GivenOnScreen(both.ng.screen), GivenOnScreen(both.ctl_screen)) << what;
  if (case_only == 0) {
    EXPECT_EQ(both.ng.output_exists, both.ctl_output) << what;
  }
  if (add) {
    size_t at = both.ctl_screen.find("\nTarnvel added ");
    EXPECT_NE(at, std::string::npos) << what << "\n" << both.ctl_screen;
    if (at != std::string::npos) {
      EXPECT_NE(both.ng.screen.find(
                    both.ctl_screen.substr(at, both.ctl_screen.find('\n', at + 1) - at)),
                std::string::npos)
          << what << "\n" << both.ng.screen;
    }
  }
  totals.changed += ctl_changed;
  totals.warnings += GivenOnScreen(both.ctl_screen);
  return both;
}

void CompareBoards(uint64_t seed, Totals& totals) {
  GeneratedNgBoard board = MakeNgBoard(seed);
  const Lines& lists = board.list_options;
  std::string name = "seed " + std::to_string(seed) + " ";
  const std::vector<Lines> option_sets = {
      Join({"-RSQAFIX.CFG"}, lists),
      Join({"-Desc", "-RSQAFIX.CFG"}, lists),
      Join({"-Desc"}, lists),
      {"-Align"},
      {"-Kill"},
  };
  for (const Lines& options : option_sets)
    CompareNights(board, board.msgarea_ctl, board.ng.AreaFile, options,
                  name + testing::PrintToString(options), totals);

  // The three in turn, each output put in place as the nightly job does:
  // Kill then drops tables that carry what the others wrote.
  std::string ctl_current = board.msgarea_ctl;
  std::string ng_current = board.ng.AreaFile;
  for (const Lines& options :
       {Join({"-Desc", "-RSQAFIX.CFG"}, lists), Lines{"-Align"}, Lines{"-Kill"}}) {
    BothNights both = CompareNights(board, ctl_current, ng_current, options,
                                    name + options[0] + " in turn", totals);
    if (!both.ctl_bytes.empty()) ctl_current = both.ctl_bytes;
    if (!both.ng_bytes.empty()) ng_current = both.ng_bytes;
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
