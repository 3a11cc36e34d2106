// SPDX-License-Identifier: GPL-2.0-or-later
// The areas read from each board of tests/tosser_boards must be those its
// TOSSER.TXT lists: the ones the tosser reads from it.
#include <gtest/gtest.h>

#include "synchroniser/formats/squish_config.h"
#include "tests/support/fake_board.h"
#include "tests/tosser_areas.h"
#include "tests/tosser_boards.h"

namespace tarnvel {
namespace {

TEST(TosserBoardsTest, EveryBoardGivesTheAreasTheTosserReadsFromIt) {
  std::vector<tosser_boards::fs::path> boards = tosser_boards::Boards();
  ASSERT_GE(boards.size(), 20u);
  for (const tosser_boards::fs::path& dir : boards) {
    FakeBoard board;
    std::string listed =
        tosser_boards::VisitBoard(dir, [&board](const std::string& name, const std::string* bytes) {
          if (bytes)
            board.files.AddFile(name, *bytes);
          else
            board.files.AddDirectory(name);
        });
    ASSERT_FALSE(listed.empty()) << dir;
    std::unique_ptr<SquishConfig> config =
        SquishConfig::Read(board.files, board.screen, "SQUISH.CFG");
    EXPECT_EQ(AreasText(config->Areas()), listed) << dir.filename().string();
  }
}

}  // namespace
}  // namespace tarnvel
