// SPDX-License-Identifier: GPL-2.0-or-later
// The real tarnvel and naconv binaries on inputs no sysop means to give
// them: binary garbage, a line of 100 MB, a million empty lines, Ctrl-Z in
// the middle, no final line end, a block of 100,000 lines, tags of 255
// characters, descriptions of code page 437's upper half. Every run must
// end on its own, with the output such lines give when read as any others
// (cut to their length, ended at CR, LF or Ctrl-Z), in bounded memory, with
// its inputs unchanged (BoardRun checks that and an empty TEMP).
#include <random>

#include <gtest/gtest.h>

#include "tests/e2e/e2e.h"

namespace {

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Far less than any of the big inputs: a run that held one whole would
// need more than this.
constexpr long kMemoryBoundKb = 80 * 1024;

std::string Garbage(size_t size, uint64_t seed) {
  std::mt19937_64 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

// The same without Ctrl-Z, which would end the text at once.
std::string GarbageToTheEnd(size_t size, uint64_t seed) {
  std::string bytes = Garbage(size, seed);
  for (char& c : bytes)
    if (c == '\x1a') c = 'z';
  return bytes;
}

const std::string kPathGroup1 = "\r\nPath     ";
const std::string kPathGroup2 =
    "\r\n\r\n;WARNING: This area did not have a PATH in the original file. Tarnvel has\r\n"
    ";added the path from SQUISH. Please check!\r\n\r\n";

class HostileInputTest : public testing::Test {
 protected:
  BoardRun run;
};

TEST_F(HostileInputTest, BinaryGarbageInEveryFileAndEveryMode) {
  for (const char* name : {"MSGAREA.CTL", "SQUISH.CFG", "SQAFIX.CFG", "BACKBONE.NA"})
    run.board.Write(name, Garbage(1 << 20, std::hash<std::string>()(name)));
  const std::vector<std::string> modes[] = {
      {"-MMSGAREA.CTL", "-TSQUISH.CFG", "-RSQAFIX.CFG", "-BBACKBONE.NA"},
      {"-Desc", "-MMSGAREA.CTL", "-RSQAFIX.CFG", "-BBACKBONE.NA"},
      {"-Align", "-MMSGAREA.CTL", "-TSQUISH.CFG"},
      {"-Kill", "-MMSGAREA.CTL", "-TSQUISH.CFG"},
  };
  for (const auto& arguments : modes) {
    SCOPED_TRACE(arguments[0]);
    ProgramResult result = run.Tarnvel(arguments);
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_TRUE(Contains(result.output, "Output file          : MSGAREA.TRV")) << result.output;
    EXPECT_LT(result.max_rss_kb, kMemoryBoundKb);
  }
  // The garbage holds no EchoArea line, so add mode finds nothing to add.
  ProgramResult result = run.Tarnvel(modes[0]);
  EXPECT_FALSE(Contains(result.output, "Tarnvel added"));
  EXPECT_FALSE(run.board.Exists("MSGAREA.TRV"));
}

TEST_F(HostileInputTest, ALineOf100MegabytesIsCutAndPassedOver) {
  // One line of 100 MB in the control file; lines of 8 MB in the files that
  // are read for every area.
  std::string long_line(100 << 20, 'x');
  long_line.replace(0, 4, ";big");
  run.board.Write("MSGAREA.CTL", long_line + "\r\nMsgArea FOO\r\n  Tag foo\r\nEnd MsgArea\r\n");
  long_line.resize(8 << 20);
  run.board.Write("SQUISH.CFG", "EchoArea FOO /msg/foo -$ " + long_line + "\r\n");
  run.board.Write("BACKBONE.NA", "FOO                 " + long_line + "\r\n");
  long_line.clear();
  long_line.shrink_to_fit();

  ProgramResult result = run.Tarnvel({"-Align", "-MMSGAREA.CTL", "-TSQUISH.CFG"});
  EXPECT_EQ(result.status, 0) << result.output;
  EXPECT_GT(result.max_rss_kb, 0) << "the run's memory was never seen";
  EXPECT_LT(result.max_rss_kb, kMemoryBoundKb);
  EXPECT_EQ(run.board.Read("MSGAREA.TRV"),
            ";big" + std::string(251, 'x') + "\r\nMsgArea FOO\r\n  Tag foo\r\n" + kPathGroup1 +
                "/msg/foo" + kPathGroup2 + "End MsgArea\r\n");

  run.board.Write("EMPTY.CTL", "");
  result = run.Tarnvel({"-MEMPTY.CTL", "-TSQUISH.CFG", "-BBACKBONE.NA", "-OADDED"}, "ADDED");
  EXPECT_LT(result.max_rss_kb, kMemoryBoundKb);
  EXPECT_TRUE(Contains(result.output, "Tarnvel added 1 area to ADDED")) << result.output;
  // The echo list's line is cut to the tag field and 255 characters.
  EXPECT_TRUE(Contains(run.board.Read("ADDED"),
                       "       Desc             ;big" + std::string(251, 'x') + "\r\n"));
}

TEST_F(HostileInputTest, AMillionEmptyLinesWithEveryLineEnd) {
  std::string empty_lines;
  for (int i = 0; i < 1000000; ++i) empty_lines += i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\n" : "\r";
  run.board.Write("MSGAREA.CTL", empty_lines + "MsgArea GONE\r\n  Tag gone\r\nEnd MsgArea\r\n");
  run.board.Write("SQUISH.CFG", empty_lines + "EchoArea FOO /msg/foo -$\r\n");
  ProgramResult result = run.Tarnvel({"-Kill", "-MMSGAREA.CTL", "-TSQUISH.CFG"});
  EXPECT_TRUE(Contains(result.output, "Tarnvel altered 1 area in MSGAREA.TRV")) << result.output;
  std::string expected;
  for (int i = 0; i < 1000000; ++i) expected += "\r\n";
  EXPECT_EQ(run.board.Read("MSGAREA.TRV"), expected);
  EXPECT_LT(result.max_rss_kb, kMemoryBoundKb);
  result = run.Tarnvel({"-MMSGAREA.CTL", "-TSQUISH.CFG"});
  EXPECT_TRUE(Contains(result.output, "Tarnvel added 1 area to MSGAREA.TRV")) << result.output;
}

TEST_F(HostileInputTest, CtrlZEndsTheTextAndAMissingLastLineEndIsNoMatter) {
  run.board.Write("SQUISH.CFG",
                  "EchoArea FOO /msg/foo -$\r\nEchoArea BAR /msg/bar -$\x1a"
                  "EchoArea AFTER /msg/after -$\r\n");
  run.board.Write("MSGAREA.CTL",
                  "MsgArea FOO\r\n  Tag foo\r\nEnd MsgArea\r\nMsgArea BAR\r\n  Tag bar\r\n"
                  "  Path /msg/bar\r\nEnd MsgArea");  // no line end at the end
  ProgramResult result = run.Tarnvel({"-Align", "-MMSGAREA.CTL", "-TSQUISH.CFG"});
  EXPECT_TRUE(Contains(result.output, "Tarnvel altered 1 area in MSGAREA.TRV")) << result.output;
  EXPECT_EQ(run.board.Read("MSGAREA.TRV"),
            "MsgArea FOO\r\n  Tag foo\r\n" + kPathGroup1 + "/msg/foo" + kPathGroup2 +
                "End MsgArea\r\nMsgArea BAR\r\n  Tag bar\r\n  Path /msg/bar\r\nEnd MsgArea\r\n");

  // Ctrl-Z in the middle of the control file: the blocks after it are not
  // there, so BAR is new and AFTER was never in SQUISH.CFG.
  run.board.Write("MSGAREA.CTL", "MsgArea FOO\r\n  Tag foo\r\nEnd MsgArea\r\n\x1a"
                                 "MsgArea BAR\r\n  Tag bar\r\nEnd MsgArea\r\n");
  result = run.Tarnvel({"-MMSGAREA.CTL", "-TSQUISH.CFG"});
  EXPECT_TRUE(Contains(result.output, "Tarnvel added 1 area to MSGAREA.TRV")) << result.output;
  EXPECT_TRUE(Contains(run.board.Read("MSGAREA.TRV"), "MsgArea BAR\r\n"));
  EXPECT_FALSE(Contains(run.board.Read("MSGAREA.TRV"), "AFTER"));
}

TEST_F(HostileInputTest, ABlockOf100000LinesComesThroughWhole) {
  std::string body = "MsgArea BIG\r\n  Tag big\r\n";
  for (int i = 0; i < 100000; ++i) body += "  ; line " + std::to_string(i) + "\r\n";
  run.board.Write("MSGAREA.CTL", body + "End MsgArea\r\n");
  run.board.Write("SQUISH.CFG", "EchoArea BIG /msg/big -$\r\n");
  ProgramResult result = run.Tarnvel({"-Align", "-MMSGAREA.CTL", "-TSQUISH.CFG"});
  EXPECT_TRUE(Contains(result.output, "Tarnvel altered 1 area in MSGAREA.TRV")) << result.output;
  EXPECT_EQ(run.board.Read("MSGAREA.TRV"),
            body + kPathGroup1 + "/msg/big" + kPathGroup2 + "End MsgArea\r\n");
  EXPECT_LT(result.max_rss_kb, kMemoryBoundKb);
}

TEST_F(HostileInputTest, LongTags) {
  // A line of SQUISH.CFG holds 4096 characters: tags of 240 and 3,000
  // leave room for the keyword and a path, and stay whole; one of 4,090
  // does not, and an area without a path is passed over.
  const std::string long_tag(240, 'L'), longer_tag(3000, 'M'), longest_tag(4090, 'Z');
  run.board.Write("SQUISH.CFG", "EchoArea " + long_tag + " /p -$\r\nEchoArea " + longer_tag +
                                    " /m -$\r\nEchoArea " + longest_tag + " /z -$\r\n");
  run.board.Write("MSGAREA.CTL", "");
  ProgramResult result = run.Tarnvel({"-MMSGAREA.CTL", "-TSQUISH.CFG"});
  EXPECT_TRUE(Contains(result.output, "Tarnvel added 2 areas to MSGAREA.TRV")) << result.output;
  std::string added = run.board.Read("MSGAREA.TRV");
  EXPECT_TRUE(Contains(added, "MsgArea " + long_tag + "\r\n")) << added.substr(0, 300);
  EXPECT_TRUE(Contains(added, "       Tag              " + long_tag + "\r\n"));
  EXPECT_TRUE(Contains(added, "       Tag              " + longer_tag + "\r\n"));
  EXPECT_FALSE(Contains(added, "ZZZ"));

  // Kill mode keeps the block of the long tag and drops the one whose Tag
  // line, cut to 255 characters, names no area.
  run.board.Write("MSGAREA.CTL", "MsgArea A\r\n  Tag " + long_tag +
                                     "\r\n  Path /p\r\nEnd MsgArea\r\nMsgArea B\r\n  Tag " +
                                     longest_tag + "\r\n  Path /z\r\nEnd MsgArea\r\n");
  result = run.Tarnvel({"-Kill", "-MMSGAREA.CTL", "-TSQUISH.CFG"});
  EXPECT_TRUE(Contains(result.output, "Tarnvel altered 1 area in MSGAREA.TRV")) << result.output;
  EXPECT_EQ(run.board.Read("MSGAREA.TRV"),
            "MsgArea A\r\n  Tag " + long_tag + "\r\n  Path /p\r\nEnd MsgArea\r\n");
}

TEST_F(HostileInputTest, DescriptionsOfHighBytesArriveUnchanged) {
  std::string high;
  for (int c = 0x80; c <= 0xFF; ++c) high += static_cast<char>(c);
  run.board.Write("SQUISH.CFG", "EchoArea FOO /msg/foo -$\r\nEchoArea BAR /msg/bar -$\r\n");
  run.board.Write("MSGAREA.CTL", "");
  run.board.Write("BACKBONE.NA", "FOO                 " + high + "\r\n");
  run.board.Write("SQAFIX.CFG", "EchoArea BAR /msg/bar \"" + high + "\"\r\n");
  ProgramResult result =
      run.Tarnvel({"-MMSGAREA.CTL", "-TSQUISH.CFG", "-BBACKBONE.NA", "-RSQAFIX.CFG"});
  EXPECT_TRUE(Contains(result.output, "Tarnvel added 2 areas")) << result.output;
  std::string added = run.board.Read("MSGAREA.TRV");
  EXPECT_TRUE(Contains(added, "MsgArea FOO\r\n       Acs              Normal\r\n"
                              "       Desc             " + high + "\r\n"));
  EXPECT_TRUE(Contains(added, "MsgArea BAR\r\n       Acs              Normal\r\n"
                              "       Desc             " + high + "\r\n"));
}

TEST(HostileConverterInputTest, GarbageAndAHugeLineAreConvertedOrRefusedLineByLine) {
  ScratchDir dir;
  dir.Write("NACONV.CFG", "AREATAG 1:20\r\nDESC 21:END\r\nSOURCEFILE list.txt\r\nOUTPUTFILE out.na\r\n");
  dir.Write("list.txt", GarbageToTheEnd(1 << 20, 7) + "\r\nFIDO                " +
                            std::string(50 << 20, 'd') + "\r\nLAST                end");
  InputGuard guard(dir.path());
  ProgramOptions options;
  options.directory = dir.path();
  options.environment = {{"PATH", "/usr/bin:/bin"}};
  ProgramResult result = RunProgram(NaconvBinary(), {"NACONV.CFG"}, options);
  guard.ExpectUnchanged({"out.na", "NACONV.DAT"});
  EXPECT_EQ(result.status, 0) << result.output;
  EXPECT_TRUE(Contains(result.output, "NACONV run completed!")) << result.output;
  EXPECT_LT(result.max_rss_kb, kMemoryBoundKb);
  std::string out = dir.Read("out.na");
  EXPECT_TRUE(Contains(out, "\r\nFIDO                " + std::string(255, 'd') + "\r\n"));
  EXPECT_EQ(out.substr(out.size() - 27), "\r\nLAST                end\r\n");
}

}  // namespace
