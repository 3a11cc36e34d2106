// SPDX-License-Identifier: GPL-2.0-or-later
// The WORKFLOW steps of the manual page tarnvel(1), run one after the other
// in a copy of the example board as a sysop would type them: the first
// command of each step, the Linux one (the Windows zip carries no manual
// page). The examples' clock (ExampleBin) moves a day at every call of
// date, and is called once first: the steps must hold on any day, not only
// on the one the page was written on. And the Unix Maximus board's example,
// which README.md shows too, in a copy of examples/ng-board.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/e2e.h"
#include "tests/lines.h"

namespace {

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// A line of an example as a shell gets it: the roff escapes the page uses
// in its examples turned into what they print.
std::string Unroff(std::string line) {
  for (const char* font : {"\\fI", "\\fB", "\\fR", "\\fP"}) line = Replaced(line, font, "");
  line = Replaced(line, "\\(aq", "'");
  line = Replaced(line, "\\-", "-");
  return Replaced(line, "\\e", "\\");
}

// The Linux commands of the numbered steps of the WORKFLOW section (up to
// the paragraph after them): of each example block the lines before its
// empty line, or its first line (the second is cmd's).
Lines WorkflowCommands() {
  Lines page;
  {
    std::string text = ReadFileBytes(std::string(SOURCE_DIR) + "/doc/tarnvel.1");
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
      page.push_back(text.substr(start, end - start));
  }
  auto section = std::find(page.begin(), page.end(), ".SH WORKFLOW");
  EXPECT_NE(section, page.end());
  Lines commands;
  Lines block;
  bool in_block = false;
  for (auto it = section; it != page.end(); ++it) {
    if (it != section && it->rfind(".SH ", 0) == 0) break;
    if (*it == ".PP" && !commands.empty()) break;
    if (*it == ".EX") {
      in_block = true;
      block.clear();
    } else if (*it == ".EE") {
      in_block = false;
      auto blank = std::find(block.begin(), block.end(), "");
      if (blank == block.end() && !block.empty()) blank = block.begin() + 1;
      for (auto line = block.begin(); line != blank; ++line) commands.push_back(Unroff(*line));
    } else if (in_block) {
      block.push_back(*it);
    }
  }
  return commands;
}

bool StartsWith(const std::string& text, const std::string& start) {
  return text.compare(0, start.size(), start) == 0;
}

// Lines without their LF ends.
Lines SplitText(const std::string& text) {
  Lines lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

TEST(ManPageTest, TheWorkflowStepsWorkOnTheExampleBoardOnAnyDay) {
  Lines commands = WorkflowCommands();
  ASSERT_GE(commands.size(), 8u);
  ScratchDir board, temp;
  const std::string source = std::string(SOURCE_DIR) + "/examples/board/";
  for (const std::string& name : ListDirectory(source))
    board.Write(name, ReadFileBytes(source + name));
  const std::string original = board.Read("MSGAREA.CTL");
  ManualShell shell;
  ProgramOptions options;
  options.directory = board.path();
  options.environment = {{"PATH", "/usr/bin:/bin"}, {"TEMP", temp.path()}};
  // A day after the one the examples start on.
  ASSERT_EQ(shell.Run("date >/dev/null", options).status, 0);

  bool appended = false;
  for (const std::string& command : commands) {
    SCOPED_TRACE(command);
    ProgramResult result = shell.Run(command, options);
    // diff ends with 1 when the files differ, as they do here.
    EXPECT_EQ(result.status, StartsWith(command, "diff ") ? 1 : 0) << result.output << result.errors;
    EXPECT_TRUE(temp.List().empty()) << "work files left behind";
    if (command != "cat MSGAREA.TRV >>MSGAREA.CTL") continue;
    // The new blocks stand after the whole last block of the control file,
    // not inside it.
    appended = true;
    std::string added = board.Read("MSGAREA.TRV");
    std::string control = board.Read("MSGAREA.CTL");
    ASSERT_FALSE(added.empty());
    ASSERT_GT(control.size(), added.size());
    EXPECT_EQ(control.substr(control.size() - added.size()), added);
    std::string before = control.substr(0, control.size() - added.size());
    EXPECT_TRUE(before.size() >= 15 && before.substr(before.size() - 15) == "End MsgArea\r\n\r\n")
        << "the block in front of the new ones is not closed:\n"
        << before.substr(before.size() > 200 ? before.size() - 200 : 0);
  }
  EXPECT_TRUE(appended) << "no step appends add mode's output";
  // The last step, the undo, puts back the control file as it was.
  EXPECT_EQ(board.Read("MSGAREA.CTL"), original);
}

// The lines of the first example block of the manual page's section
// `heading`, as a shell gets them.
Lines ManPageExample(const std::string& heading) {
  Lines page = SplitText(ReadFileBytes(std::string(SOURCE_DIR) + "/doc/tarnvel.1"));
  auto it = std::find(page.begin(), page.end(), ".SH " + heading);
  EXPECT_NE(it, page.end()) << heading;
  it = std::find(it, page.end(), ".EX");
  Lines lines;
  for (++it; it < page.end() && *it != ".EE"; ++it) lines.push_back(Unroff(*it));
  return lines;
}

// The blocks between ``` fences of README.md's section `heading`.
std::vector<Lines> ReadmeBlocks(const std::string& heading) {
  Lines readme = SplitText(ReadFileBytes(std::string(SOURCE_DIR) + "/README.md"));
  auto it = std::find(readme.begin(), readme.end(), "## " + heading);
  EXPECT_NE(it, readme.end()) << heading;
  std::vector<Lines> blocks;
  bool in_block = false;
  for (++it; it < readme.end() && !StartsWith(*it, "## "); ++it) {
    if (*it == "```") {
      in_block = !in_block;
      if (in_block) blocks.emplace_back();
    } else if (in_block) {
      blocks.back().push_back(*it);
    }
  }
  return blocks;
}

TEST(ManPageTest, TheUnixBoardExampleOfThePageAndTheReadmeWorksAsShown) {
  // The README shows the page's commands, and the screen of the first run.
  Lines commands = ManPageExample("MAXIMUS NG BOARDS");
  std::vector<Lines> readme = ReadmeBlocks("A Unix Maximus board");
  ASSERT_EQ(readme.size(), 2u);
  EXPECT_EQ(readme[0], commands);
  ASSERT_EQ(commands.size(), 6u);
  const std::string copy = "cp -r /usr/share/doc/tarnvel/examples/ng-board ~/ng-board && cd ~/ng-board";
  ASSERT_EQ(commands[0], copy);

  ScratchDir home, temp;
  ManualShell shell;
  ProgramOptions options;
  options.directory = home.path();
  options.environment = {{"PATH", "/usr/bin:/bin"}, {"TEMP", temp.path()}, {"HOME", home.path()}};
  ProgramResult result = shell.Run(
      Replaced(copy, "/usr/share/doc/tarnvel/examples/", std::string(SOURCE_DIR) + "/examples/"),
      options);
  ASSERT_EQ(result.status, 0) << result.errors;
  // The rest in the copy's top directory, where the first line went.
  options.directory = home.path() + "/ng-board";
  const std::string areas = "ng-board/config/areas/msg/areas.toml";
  const std::string output = "ng-board/config/areas/msg/MSGAREA.TRV";
  const std::string original = home.Read(areas);
  ASSERT_FALSE(original.empty());
  std::string added;
  for (size_t i = 1; i < commands.size(); ++i) {
    SCOPED_TRACE(commands[i]);
    result = shell.Run(commands[i], options);
    // diff ends with 1 when the files differ, as they do here.
    EXPECT_EQ(result.status, StartsWith(commands[i], "diff ") ? 1 : 0)
        << result.output << result.errors;
    EXPECT_TRUE(temp.List().empty()) << "work files left behind";
    if (i == 1) {
      Lines screen = SplitText(result.output);
      EXPECT_TRUE(std::search(screen.begin(), screen.end(), readme[1].begin(), readme[1].end()) !=
                  screen.end())
          << result.output;
      added = home.Read(output);
    }
  }
  // Put in place: the new tables after the file as it was, and the Kill
  // run's diff shows the dropped tables going.
  EXPECT_EQ(home.Read(areas), original + added);
  EXPECT_NE(added.find("tag = \"RETRO.COMPUTING\""), std::string::npos);
  EXPECT_NE(result.output.find("\n-name = \"KNITTING\"\n"), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("\n-name = \"OLD_DOT_AREA\"\n"), std::string::npos);
}

}  // namespace
