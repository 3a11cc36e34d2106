// SPDX-License-Identifier: GPL-2.0-or-later
// The nightly job examples/nightly-kill on copies of the example board:
// what it keeps (a log per run, the last seven backups), when it puts the
// new control file in place, and when it must leave the old one alone. The
// job's clock is the examples' one (ExampleBin): a night later at each run.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/e2e.h"
#include "tests/e2e/e2e_posix.h"

namespace {

const std::string kJob = std::string(SOURCE_DIR) + "/examples/nightly-kill";

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

std::vector<std::string> Sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

// "2026-12-22" and so on: the date of the job's Nth run (from 1).
std::string Night(int n) {
  char stamp[16];
  snprintf(stamp, sizeof stamp, "202612%02d", 21 + n);
  return stamp;
}

// A copy of the example board in board/, the job's logs in log/; the job
// is started in `start` with CONTROL and SQUISH given as absolute paths, so
// that the backups go to board/backup/ beside the control file.
class NightlyJob : public ::testing::Test {
 protected:
  void SetUp() override {
    root.MakeDirectory("board");
    const std::string board = std::string(SOURCE_DIR) + "/examples/board/";
    root.Write("board/SQUISH.CFG", ReadFileBytes(board + "SQUISH.CFG"));
    // The board's last block, TRAVEL, closed: the blocks added below stand
    // on their own.
    root.Write("board/MSGAREA.CTL", ReadFileBytes(board + "MSGAREA.CTL") + Dos("End MsgArea\n"));
    root.MakeDirectory("start");
  }

  ProgramResult Run(const std::map<std::string, std::string>& settings = {}) {
    ProgramOptions options;
    options.directory = root / "start";
    options.environment = {{"PATH", bin.path() + ":/usr/bin:/bin"},
                           {"TEMP", temp.path()},
                           {"CONTROL", root / "board/MSGAREA.CTL"},
                           {"SQUISH", root / "board/SQUISH.CFG"},
                           {"LOGDIR", root / "log"}};
    for (const auto& [name, value] : settings) options.environment[name] = value;
    ProgramResult result = RunProgram("/bin/sh", {kJob}, options);
    EXPECT_EQ(result.errors, "");
    EXPECT_TRUE(temp.List().empty()) << "tarnvel left something in TEMP";
    return result;
  }

  // Gives the control file a block of an area the tosser does not carry,
  // for Kill mode to remove.
  void AddDroppedArea(const std::string& name) {
    root.Write("board/MSGAREA.CTL", root.Read("board/MSGAREA.CTL") +
                                        Dos("\nMsgArea " + name + "\n        Tag " + name +
                                            "\n        Path /var/spool/fido/msg/gone\n"
                                            "End MsgArea\n"));
  }

  // A stand-in for tarnvel that runs `script` (sh) instead.
  std::string FakeTarnvel(const std::string& script) {
    root.Write("fake-tarnvel", "#!/bin/sh\n" + script);
    chmod((root / "fake-tarnvel").c_str(), 0755);
    return root / "fake-tarnvel";
  }

  ScratchDir root, temp;
  ExampleBin bin;
};

TEST_F(NightlyJob, KeepsALogPerRunAndTheLastSevenBackups) {
  std::vector<std::string> controls;  // the control file before each run
  for (int night = 1; night <= 9; ++night) {
    SCOPED_TRACE("night " + std::to_string(night));
    AddDroppedArea("GONE" + std::to_string(night));
    controls.push_back(root.Read("board/MSGAREA.CTL"));
    ProgramResult result = Run();
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, "") << "a night that went well is quiet";
    std::string control = root.Read("board/MSGAREA.CTL");
    EXPECT_FALSE(Contains(control, "MsgArea GONE")) << "the dropped area was not removed";
    EXPECT_TRUE(Contains(control, "MsgArea COOKING"));
    EXPECT_FALSE(root.Exists("board/MSGAREA.NEW"));
  }
  std::vector<std::string> logs, backups;
  for (int night = 1; night <= 9; ++night) {
    logs.push_back("kill-" + Night(night) + "-043000.log");
    if (night >= 3) backups.push_back("MSGAREA.CTL." + Night(night) + "-043000");
  }
  EXPECT_EQ(Sorted(root.List("log")), logs);
  ASSERT_EQ(Sorted(root.List("board/backup")), backups);
  // Each backup is the control file as that night found it.
  for (int night = 3; night <= 9; ++night)
    EXPECT_EQ(root.Read("board/backup/" + backups[night - 3]), controls[night - 1])
        << backups[night - 3];
  std::string log = root.Read("log/" + logs.back());
  EXPECT_TRUE(Contains(log, "nightly-kill: run of 2026-12-30 04:30:00")) << log;
  EXPECT_TRUE(Contains(log, "Tarnvel altered 1 area in ")) << log;
  EXPECT_TRUE(Contains(log, "< MsgArea GONE9")) << "the log shows what changed:\n" << log;
  EXPECT_TRUE(Contains(log, "nightly-kill: old MSGAREA.CTL kept as " + root.path() +
                                "/board/backup/MSGAREA.CTL.20261230-043000"))
      << log;
}

TEST_F(NightlyJob, LeavesTheControlFileAloneWithoutASuccessLineAndAnOutput) {
  ASSERT_EQ(Run().status, 0);  // the first night removes what there is to remove
  struct Case {
    const char* what;
    std::map<std::string, std::string> settings;
    const char* fake_tarnvel;  // instead of tarnvel, when not empty
    int status;
    const char* said;  // on standard output, and in the log
  } cases[] = {
      {"nothing to change", {}, "", 0, ""},
      {"SQUISH.CFG missing", {{"SQUISH", "NOSUCH.CFG"}}, "", 1, "tarnvel ended with status 1"},
      {"a fatal I/O error",
       {},
       "echo partial >\"${4#-O}\"\necho 'Fatal I/O error 28 writing MSGAREA.NEW'\nexit 28\n",
       1,
       "tarnvel ended with status 28"},
      {"a success line but no output",
       {},
       "echo 'Tarnvel altered 2 areas in MSGAREA.NEW'\n",
       1,
       "tarnvel wrote no "},
      {"an output but no success line",
       {},
       "echo 'MsgArea X' >\"${4#-O}\"\necho 'Tarnvel was aborted by the user!'\n",
       1,
       "no success line from tarnvel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::map<std::string, std::string> settings = c.settings;
    if (*c.fake_tarnvel) settings["TARNVEL"] = FakeTarnvel(c.fake_tarnvel);
    std::vector<std::string> logs = root.List("log"), backups = root.List("board/backup");
    InputGuard guard(root / "board");
    ProgramResult result = Run(settings);
    EXPECT_EQ(result.status, c.status);
    guard.ExpectUnchanged();
    EXPECT_EQ(root.List("board/backup"), backups) << "a backup was made";
    EXPECT_FALSE(root.Exists("board/MSGAREA.NEW"));
    ASSERT_EQ(root.List("log").size(), logs.size() + 1) << "no log of its own";
    std::string log = root.Read("log/" + Sorted(root.List("log")).back());
    if (c.status == 0) {
      EXPECT_EQ(result.output, "");
      EXPECT_TRUE(Contains(log, "nightly-kill: nothing to change; MSGAREA.CTL left as it was"))
          << log;
    } else {
      EXPECT_TRUE(Contains(result.output, std::string("nightly-kill: ") + c.said)) << result.output;
      EXPECT_TRUE(Contains(result.output, "MSGAREA.CTL left as it was")) << result.output;
      EXPECT_TRUE(Contains(log, std::string("nightly-kill: ") + c.said)) << log;
      EXPECT_TRUE(Contains(result.output, "nightly-kill: see " + root.path() + "/log/kill-"))
          << result.output;
    }
  }
}

TEST_F(NightlyJob, CompilesTheNewFileAndPutsTheOldOneBackWhenThatFails) {
  // The compiler sees the new file in the control file's directory.
  ProgramResult result = Run({{"COMPILE", "cp MSGAREA.CTL compiled.ctl"}});
  EXPECT_EQ(result.status, 0) << result.output;
  EXPECT_EQ(root.Read("board/compiled.ctl"), root.Read("board/MSGAREA.CTL"));
  EXPECT_FALSE(Contains(root.Read("board/compiled.ctl"), "MsgArea KNITTING"));

  // A compiler that rejects the new file: the old one goes back, and is
  // compiled again.
  AddDroppedArea("GONE");
  std::string before = root.Read("board/MSGAREA.CTL");
  result = Run({{"COMPILE", "grep -q 'MsgArea GONE' MSGAREA.CTL && cp MSGAREA.CTL compiled.ctl"}});
  EXPECT_EQ(result.status, 1);
  EXPECT_TRUE(Contains(result.output, "the compiler failed on the new MSGAREA.CTL")) << result.output;
  EXPECT_EQ(root.Read("board/MSGAREA.CTL"), before);
  EXPECT_EQ(root.Read("board/compiled.ctl"), before) << "the old file was not compiled again";
}

TEST_F(NightlyJob, TheNewFileHasTheOwnerAndModeOfTheOld) {
  std::string control = root / "board/MSGAREA.CTL";
  ASSERT_EQ(chmod(control.c_str(), 0640), 0);
  const uid_t nobody = 65534;
  bool as_root = geteuid() == 0;
  if (as_root) {
    ASSERT_EQ(chown(control.c_str(), nobody, nobody), 0);
  }
  ASSERT_EQ(Run().status, 0);
  struct stat st;
  ASSERT_EQ(stat(control.c_str(), &st), 0);
  EXPECT_FALSE(Contains(root.Read("board/MSGAREA.CTL"), "MsgArea KNITTING")) << "not replaced";
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  if (as_root) {
    EXPECT_EQ(st.st_uid, nobody);
    EXPECT_EQ(st.st_gid, nobody);
  }
}

}  // namespace
