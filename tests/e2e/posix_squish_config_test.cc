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
    EXPECT_EQ(result.status, 0);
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

}  // namespace
