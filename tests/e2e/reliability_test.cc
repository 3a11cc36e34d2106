// The real tarnvel binary where the disk works against it: outputs that are
// no files, inputs it cannot read, work directories it cannot use. Every
// run goes through BoardRun or InputGuard.
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/e2e/e2e.h"

namespace {

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

class SmallBoard : public testing::Test {
 protected:
  void SetUp() override {
    run.board.Write("SQUISH.CFG", Dos("EchoArea FOO /msg/foo -$\n"));
    run.board.Write("MSGAREA.CTL", Dos("MsgArea FOO\n  Tag foo\n  Path /msg/foo\nEnd MsgArea\n"));
  }
  BoardRun run;
};

TEST_F(SmallBoard, ADeviceAsTheOutputIsNeverErased) {
  // A copy of /dev/null: a run that changes nothing, or is aborted, erases
  // a plain output, but must leave a device where it is.
  if (mknod((run.board / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
    GTEST_SKIP() << "cannot make a device here";
  for (const std::string& keys : {std::string(), std::string("\x1b")}) {
    ProgramResult result =
        run.Tarnvel({"-Kill", "-MMSGAREA.CTL", "-TSQUISH.CFG", "-Onull"}, "null", keys);
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(Contains(result.output, keys.empty() ? "No areas changed, or no areas found."
                                                     : "Tarnvel was aborted by the user!"))
        << result.output;
    struct stat st;
    ASSERT_EQ(lstat((run.board / "null").c_str(), &st), 0) << "the device is gone";
    EXPECT_TRUE(S_ISCHR(st.st_mode));
  }
}

}  // namespace
