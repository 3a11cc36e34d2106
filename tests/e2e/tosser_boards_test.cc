// SPDX-License-Identifier: GPL-2.0-or-later
// The real tarnvel binary on the boards of tests/tosser_boards, made with
// every rule of the tosser's reading shuffled in: add mode must add the
// echo areas their TOSSER.TXT lists (the areas the tosser reads from them),
// in its order, each with its path, storage and address, and -Align must
// find every area listed there, of any kind, and give its block the path
// listed, and no other area. 30 boards, two runs each; on Windows, where
// a run under Wine takes a quarter of a second, every fifth board (its
// files are opened there, and read by the same code as here).
#include <sstream>

#include <gtest/gtest.h>

#include "tests/e2e/e2e.h"
#include "tests/e2e/new_blocks.h"
#include "tests/tosser_boards.h"

namespace {

using new_blocks::NewBlock;

struct ListedArea {
  std::string kind, tag, path, storage, pass_through, address;
};

std::vector<ListedArea> ListedAreas(const std::string& text) {
  std::vector<ListedArea> areas;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::vector<std::string> fields;
    std::istringstream split(line);
    for (std::string field; std::getline(split, field, '\t');) fields.push_back(field);
    fields.resize(6);  // an empty address ends the line
    areas.push_back({fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]});
  }
  return areas;
}

std::string BlockName(std::string tag) {
  for (size_t dot; (dot = tag.find('.')) != std::string::npos;) tag.replace(dot, 1, "_DOT_");
  return tag;
}

std::string Counted(size_t count, const std::string& what) {
  return std::to_string(count) + " " + what + (count == 1 ? "" : "s");
}

void CheckAddMode(BoardRun& run, const std::vector<ListedArea>& areas, const std::string& board) {
  run.board.Write("MSGAREA.CTL", "; no areas yet\r\n");
  std::string added;
  size_t count = 0;
  for (const ListedArea& area : areas) {
    if (area.kind != "EchoArea" || area.path.empty()) continue;
    std::string style = area.pass_through == "passthru" ? "PASSTHROUGH" : area.storage;
    std::string origin = area.address.empty() ? new_blocks::kNoAddress
                                              : area.address + "  " + area.address;
    added += NewBlock(BlockName(area.tag), area.tag, area.path, style, origin);
    ++count;
  }
  ProgramResult result = run.Tarnvel({"-MMSGAREA.CTL", "-TSQUISH.CFG"});
  EXPECT_EQ(result.status, 0) << board;
  if (count == 0) {
    EXPECT_FALSE(run.board.Exists("MSGAREA.TRV")) << board;
    return;
  }
  EXPECT_NE(result.output.find("Tarnvel added " + Counted(count, "area") + " to MSGAREA.TRV\n"),
            std::string::npos)
      << board << "\n" << result.output;
  EXPECT_EQ(run.board.Read("MSGAREA.TRV"), added) << board;
}

void CheckAlign(BoardRun& run, const std::vector<ListedArea>& areas, const std::string& board) {
  std::string control, aligned;
  size_t changed = 0;
  for (size_t i = 0; i < areas.size(); ++i) {
    std::string number = std::to_string(i);
    std::string block = "MsgArea A" + number + "\n   Tag " + areas[i].tag + "\n   Path ";
    control += Dos(block + "/nowhere/" + number + "\nEnd MsgArea\n");
    // An area whose path is empty leaves the Path line as it is.
    std::string path = areas[i].path.empty() ? "/nowhere/" + number : areas[i].path;
    aligned += Dos(block + path + "\nEnd MsgArea\n");
    changed += areas[i].path.empty() ? 0 : 1;
  }
  const std::string undeclared = Dos("MsgArea NONE\n   Tag UNDECLARED\n   Path /none\nEnd MsgArea\n");
  run.board.Write("MSGAREA.CTL", control + undeclared);
  ProgramResult result = run.Tarnvel({"-Align", "-MMSGAREA.CTL", "-TSQUISH.CFG"});
  EXPECT_EQ(result.status, 0) << board;
  EXPECT_NE(result.output.find("Tarnvel altered " + Counted(changed, "area") +
                               " in MSGAREA.TRV\nand gave 1 warning."),
            std::string::npos)
      << board << "\n" << result.output;
  EXPECT_EQ(run.board.Read("MSGAREA.TRV"),
            aligned + undeclared +
                Dos("\n;WARNING: The above area does NOT have a 'TAG <areatag>' line, or the line is\n"
                    ";incorrect. Tarnvel cannot correctly process this area as a result!\n"
                    ";Please fix this!\n\n"))
      << board;
}

TEST(TosserBoardsProgramTest, AddModeAndAlignWorkFromTheAreasTheTosserReads) {
  std::vector<tosser_boards::fs::path> boards = tosser_boards::Boards();
  ASSERT_GE(boards.size(), 20u);
#ifdef _WIN32
  const size_t step = 5;
#else
  const size_t step = 1;
#endif
  for (size_t i = 0; i < boards.size(); i += step) {
    const tosser_boards::fs::path& dir = boards[i];
    BoardRun run;
    std::vector<ListedArea> areas = ListedAreas(tosser_boards::VisitBoard(
        dir, [&run](const std::string& name, const std::string* bytes) {
          if (bytes)
            run.board.Write(name, *bytes);
          else
            run.board.MakeDirectory(name);
        }));
    ASSERT_FALSE(areas.empty()) << dir;
    std::string board = dir.filename().string();
    CheckAddMode(run, areas, board);
    CheckAlign(run, areas, board);
  }
}

}  // namespace
