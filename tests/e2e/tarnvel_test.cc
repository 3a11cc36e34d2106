// The real tarnvel binary on boards on disk.
#include <gtest/gtest.h>

#include "tests/e2e/e2e.h"

namespace {

TEST(TarnvelProgramTest, NoArgumentsPrintTheUsageScreenAsTheLog) {
  BoardRun run;
  ProgramResult result = run.Tarnvel({});
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(result.output.find("│            Tarnvel v 2.10            │\n"), std::string::npos);
  EXPECT_NE(result.output.find("\nSee TARNVEL.DOC for more information.\n"), std::string::npos);
  EXPECT_EQ(result.output.back(), '\n');
  EXPECT_EQ(result.output.find('\a'), std::string::npos);
  EXPECT_EQ(result.errors, "");
}

}  // namespace
