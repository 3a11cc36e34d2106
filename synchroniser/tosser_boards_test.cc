// SPDX-License-Identifier: GPL-2.0-or-later
// Boards made with every rule of the tosser's reading shuffled in, with
// include files and AREAS.BBS files (tests/tosser_boards/): each holds in
// TOSSER.TXT the areas the tosser's own reading code ended up with, its
// kind, tag, path, storage, pass-through and address, written down when the
// board was made. The areas read here from the same files must be those.
#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include "synchroniser/fake_board.h"
#include "synchroniser/squish_config.h"
#include "tests/e2e/e2e.h"
#include "tests/tosser_areas.h"

namespace tarnvel {
namespace {

namespace fs = std::filesystem;

// The areas of a TOSSER.TXT, without its comment lines.
std::string ExpectedAreas(const std::string& text) {
  std::string areas;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line[0] != '#') areas += line + "\n";
    start = end == std::string::npos ? text.size() : end + 1;
  }
  return areas;
}

TEST(TosserBoardsTest, EveryBoardGivesTheAreasTheTosserReadsFromIt) {
  std::vector<fs::path> boards;
  for (const fs::directory_entry& entry :
       fs::directory_iterator(fs::path(SOURCE_DIR) / "tests" / "tosser_boards"))
    if (entry.is_directory()) boards.push_back(entry.path());
  std::sort(boards.begin(), boards.end());
  ASSERT_GE(boards.size(), 20u);
  for (const fs::path& dir : boards) {
    FakeBoard board;
    std::string expected;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir)) {
      std::string name = fs::relative(entry.path(), dir).generic_string();
      if (entry.is_directory())
        board.files.AddDirectory(name);
      else if (name == "TOSSER.TXT")
        expected = ExpectedAreas(ReadFileBytes(entry.path().string()));
      else
        board.files.AddFile(name, ReadFileBytes(entry.path().string()));
    }
    ASSERT_FALSE(expected.empty()) << dir;
    std::unique_ptr<SquishConfig> config =
        SquishConfig::Read(board.files, board.screen, "SQUISH.CFG");
    EXPECT_EQ(AreasText(config->Areas()), expected) << dir.filename().string();
  }
}

}  // namespace
}  // namespace tarnvel
