// SPDX-License-Identifier: GPL-2.0-or-later
// The real tarnvel binary on a board with its SQUISH.CFG in several files,
// where the disk has symbolic and hard links.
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

}  // namespace
