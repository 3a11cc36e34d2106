// SPDX-License-Identifier: GPL-2.0-or-later
// The real tarnvel binary on a board with its SQUISH.CFG in several files,
// where the disk has symbolic and hard links.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/e2e/e2e.h"
#include "tests/e2e/split_config_board.h"

namespace {

using namespace split_config_board;

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST_F(SplitConfigBoard, NoIncludedOrAreasBbsFileIsEverTheOutput) {
  symlink("etc/AREAS.BBS", (run.board / "areas-link").c_str());
  link((run.board / "etc/nested.cfg").c_str(), (run.board / "nested-hard-link").c_str());
  for (const char* output : {"-Oetc/echoes.cfg", "-Oetc/nested.cfg", "-O./etc/AREAS.BBS",
                             "-Oareas-link", "-Onested-hard-link"}) {
    ProgramResult result = run.Tarnvel({"-Kill", "-MMSGAREA.CTL", "-TSQUISH.CFG", output}, "");
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(Contains(result.output, "Cannot have the same input and output file!!!"))
        << output << "\n" << result.output;
  }
}

TEST(IncludedFileTest, OnlyARegularFileIsReadForAnIncludeOrAreasBbs) {
  // An endless file, a full one, a FIFO nobody writes to, and a link to
  // each: the run must neither wait nor read for ever.
  BoardRun run;
  run.board.Write("MSGAREA.CTL", Dos("MsgArea A\n  Tag A\nEnd MsgArea\n"));
  ASSERT_EQ(mkfifo((run.board / "areas.fifo").c_str(), 0644), 0);
  ASSERT_EQ(symlink("/dev/zero", (run.board / "zero.lnk").c_str()), 0);
  ASSERT_EQ(symlink("areas.fifo", (run.board / "fifo.lnk").c_str()), 0);
  for (const char* name : {"/dev/zero", "/dev/full", "areas.fifo", "zero.lnk", "fifo.lnk"}) {
    for (const char* keyword : {"Include", "AreasBBS"}) {
      run.board.Write("SQUISH.CFG", Dos(std::string(keyword) + " " + name + "\n"));
      ProgramResult result = run.Tarnvel({"-Align", "-MMSGAREA.CTL", "-TSQUISH.CFG"}, "");
      EXPECT_TRUE(Contains(result.output, "\nError accessing : " + std::string(name) +
                                              "\n\nReason : Access denied\n"))
          << keyword << " " << name << "\n" << result.output;
      EXPECT_FALSE(run.board.Exists("MSGAREA.TRV"));
    }
  }
}

TEST(IncludedFileTest, TenIncludesALevelSevenDeepEndWithAReportBeforeAnyOutput) {
  // Ten million files to read through the Include lines: the run stops at
  // the 10,001st, before the output is made. (Here only: under Wine the
  // 10,000 opens take half a minute, and the bound is the same code.)
  BoardRun run;
  run.board.Write("MSGAREA.CTL", Dos("MsgArea LEAF\n  Tag LEAF\nEnd MsgArea\n"));
  auto TenIncludesOf = [](const std::string& name) {
    std::string lines;
    for (int i = 0; i < 10; ++i) lines += "Include " + name + "\n";
    return Dos(lines);
  };
  run.board.Write("SQUISH.CFG", TenIncludesOf("L1.CFG"));
  for (int level = 1; level < 7; ++level)
    run.board.Write("L" + std::to_string(level) + ".CFG",
                    TenIncludesOf("L" + std::to_string(level + 1) + ".CFG"));
  run.board.Write("L7.CFG", Dos("EchoArea LEAF /msg/leaf\n"));
  ProgramResult result = run.Tarnvel({"-Kill", "-MMSGAREA.CTL", "-TSQUISH.CFG"}, "");
  // Depth first, most files opened are the leaves, and so is the 10,001st.
  EXPECT_TRUE(Contains(result.output, "Processing command line\n\n\nCannot include : L7.CFG\n\n"
                                      "Reason : More than 10000 files to read for SQUISH.CFG\n"))
      << result.output;
  EXPECT_FALSE(Contains(result.output, "Input Files"));
  EXPECT_FALSE(run.board.Exists("MSGAREA.TRV"));
}

}  // namespace
