// SPDX-License-Identifier: GPL-2.0-or-later
// The nightly job examples/nightly-kill on copies of the example board:
// what it keeps (a log per run, the last seven backups), when it puts the
// new control file in place, and when it must leave the old one alone. The
// job's clock is the examples' one (ExampleBin): a night later at each run.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <sstream>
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
      {"a refusal, and its status",
       {},
       "echo 'Error accessing : NOSUCH.CFG'\nexit 1\n",
       1,
       "tarnvel ended with status 1"},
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

// The attacker: a user other than the job's, who may add names to the
// board's directory (sticky and writable by all, as door programs want it)
// but not to the job's own. Nobody's uid, as in the other attack tests;
// without root there is no other user to be, and the tests are skipped.
constexpr uid_t kAttacker = 65534;

// Runs `act` in a process of the attacker's; false when it failed.
bool AsAttacker(const std::function<bool()>& act) {
  pid_t pid = fork();
  if (pid == 0) {
    if (setgid(kAttacker) != 0 || setuid(kAttacker) != 0) _exit(2);
    _exit(act() ? 0 : 1);
  }
  int status = 0;
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class NightlyJobAttack : public NightlyJob {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "needs root, to have another user attack the job";
    NightlyJob::SetUp();
    // The attacker reaches the board and may add names to it; what stands
    // for the system's files is root's.
    ASSERT_EQ(chmod(root.path().c_str(), 0755), 0);
    ASSERT_EQ(chmod((root / "board").c_str(), 01777), 0);
    root.MakeDirectory("etc");
    root.Write("etc/passwd", "root:x:0:0:root:/root:/bin/sh\n");
    passwd = root.Read("etc/passwd");
    control = root.Read("board/MSGAREA.CTL");
  }

  // The attacker's directory `name` with links, named as the job's files
  // of the coming nights' seconds, to the stand-in for /etc/passwd and to
  // a file that is not there yet.
  void PlantDirectoryWithLinks(const std::string& name, const std::string& prefix,
                               const std::string& suffix) {
    std::string directory = root / name;
    std::string passwd_path = root / "etc/passwd", created = root / "etc/created";
    ASSERT_TRUE(AsAttacker([&] {
      if (mkdir(directory.c_str(), 0777) != 0) return false;
      // 3 nights of the examples' clock, 5 seconds each: 15 links.
      for (int night = 1; night <= 3; ++night) {
        for (int second = 0; second < 5; ++second) {
          std::string stamp = Night(night) + "-04300" + std::to_string(second);
          std::string target = second % 2 == 0 ? passwd_path : created;
          if (symlink(target.c_str(), (directory + "/" + prefix + stamp + suffix).c_str()) != 0)
            return false;
        }
      }
      return true;
    }));
  }

  void ExpectNothingTouched() {
    EXPECT_EQ(root.Read("etc/passwd"), passwd) << "the stand-in for /etc/passwd was written";
    EXPECT_FALSE(root.Exists("etc/created")) << "a file was made where the attacker chose";
    EXPECT_EQ(root.Read("board/MSGAREA.CTL"), control);
    EXPECT_FALSE(root.Exists("board/MSGAREA.NEW"));
  }

  std::string passwd, control;
};

TEST_F(NightlyJobAttack, ABackupDirectoryOfTheAttackersStopsTheJob) {
  PlantDirectoryWithLinks("board/backup", "MSGAREA.CTL.", "");
  ProgramResult result = Run();
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.output, "nightly-kill: " + root.path() +
                               "/board/backup belongs to another user; nothing done\n");
  ExpectNothingTouched();
  EXPECT_FALSE(root.Exists("log")) << "the job went on to its log";
}

TEST_F(NightlyJobAttack, ALogDirectoryOfTheAttackersStopsTheJob) {
  PlantDirectoryWithLinks("board/log", "kill-", ".log");
  ProgramResult result = Run({{"LOGDIR", root / "board/log"}});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.output,
            "nightly-kill: " + root.path() + "/board/log belongs to another user; nothing done\n");
  ExpectNothingTouched();
}

// Names the attacker can put in the way of the job's directories, and the
// line that stops it.
TEST_F(NightlyJobAttack, ALinkOrAnOpenDirectoryInPlaceOfTheJobsStopsIt) {
  struct Case {
    const char* what;
    std::function<bool(const std::string&)> plant;  // as the attacker, at the name
    bool as_root;  // planted by root instead, but open to all
    const char* said;
  };
  const std::string etc = root / "etc";
  const Case cases[] = {
      {"a link to a directory of root's",
       [&](const std::string& at) { return symlink(etc.c_str(), at.c_str()) == 0; }, false,
       " is a link, not a directory of its own; nothing done\n"},
      {"a link to nowhere",
       [&](const std::string& at) { return symlink((etc + "/made").c_str(), at.c_str()) == 0; },
       false, " is a link, not a directory of its own; nothing done\n"},
      {"a file", [&](const std::string& at) { return creat(at.c_str(), 0644) >= 0; }, false,
       " is not a directory; nothing done\n"},
      {"root's own directory that all may write",
       [&](const std::string& at) { return mkdir(at.c_str(), 0777) == 0 && chmod(at.c_str(), 0777) == 0; },
       true, " other users may write it"},
  };
  for (const Case& c : cases) {
    for (const std::string setting : {"BACKUPDIR", "LOGDIR"}) {
      SCOPED_TRACE(std::string(c.what) + " as " + setting);
      std::string at = root / ("board/" + setting);
      ASSERT_TRUE(c.as_root ? c.plant(at) : AsAttacker([&] { return c.plant(at); }));
      ProgramResult result = Run({{setting, at}});
      EXPECT_EQ(result.status, 1);
      std::string said = c.said;
      if (said == " other users may write it") said = "other users may write " + at + "; nothing done\n";
      else said = at + said;
      EXPECT_EQ(result.output, "nightly-kill: " + said);
      ExpectNothingTouched();
      EXPECT_FALSE(root.Exists("etc/made"));
      EXPECT_EQ(ListDirectory(etc), std::vector<std::string>{"passwd"});
      unlink(at.c_str());
      rmdir(at.c_str());
    }
  }
}

// After tarnvel has ended, and before the job looks, the attacker puts a
// name of theirs where the new control file should be: a link to a file
// that only root may read, or a file of their own. The job reads neither
// (the root-only file must not reach its log, which the diff fills) and
// puts neither in place.
TEST_F(NightlyJobAttack, AnOutputThatIsNotTheRunsOwnIsNeitherReadNorInstalled) {
  root.Write("etc/shadow", "root:$6$secret-hash:19000:0:99999:7:::\n");
  ASSERT_EQ(chmod((root / "etc/shadow").c_str(), 0600), 0);
  struct Case {
    const char* what;
    std::string make;  // shell commands, run as root, that plant it as the attacker's
  } cases[] = {
      {"a link to a root-only file", "ln -s '" + root / "etc/shadow" + "' \"$out\" && chown -h " +
                                         std::to_string(kAttacker) + " \"$out\""},
      {"a file of the attacker's", "printf 'MsgArea EVIL\\r\\n' >\"$out\" && chown " +
                                       std::to_string(kAttacker) + " \"$out\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // What tarnvel does, and then the attacker: the success line, and in
    // place of the output a name of the attacker's.
    std::string fake = FakeTarnvel("out=${4#-O}\nrm -f \"$out\"\n" + c.make +
                                   "\necho 'Tarnvel altered 1 area in MSGAREA.NEW'\n");
    std::vector<std::string> logs = root.List("log");
    ProgramResult result = Run({{"TARNVEL", fake}});
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(Contains(result.output, "nightly-kill: " + root.path() +
                                            "/board/MSGAREA.NEW is not tarnvel's (a link, or not "
                                            "the running user's); MSGAREA.CTL left as it was\n"))
        << result.output;
    EXPECT_EQ(root.Read("board/MSGAREA.CTL"), control);
    EXPECT_EQ(root.Read("etc/passwd"), passwd);
    EXPECT_FALSE(root.Exists("board/backup") && !root.List("board/backup").empty())
        << "a backup was made";
    ASSERT_EQ(root.List("log").size(), logs.size() + 1);
    std::string log = root.Read("log/" + Sorted(root.List("log")).back());
    EXPECT_FALSE(Contains(log, "secret-hash")) << "the root-only file reached the log:\n" << log;
    EXPECT_FALSE(Contains(log, "MsgArea EVIL")) << log;
    unlink((root / "board/MSGAREA.NEW").c_str());
  }
}

// The short job of TARNVEL.DOC section 14, sync-areas, as the manual
// prints it, with its directories moved into the test's: the board's, the
// tosser's and root's own for the backups.
class SyncAreasJob : public NightlyJobAttack {
 protected:
  void SetUp() override {
    NightlyJobAttack::SetUp();
    if (IsSkipped()) return;
    const std::string board = std::string(SOURCE_DIR) + "/examples/board/";
    for (const char* name : {"BACKBONE.NA", "SQAFIX.CFG"})
      root.Write(std::string("board/") + name, ReadFileBytes(board + name));
    std::string doc = ReadFileBytes(std::string(SOURCE_DIR) + "/doc/TARNVEL.DOC");
    size_t start = doc.find("      #!/bin/sh\r\n      # Descriptions and paths");
    size_t end = doc.find("      exit 0\r\n", start);
    ASSERT_NE(start, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    std::string script;
    std::istringstream lines(doc.substr(start, end + 14 - start));
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      script += (line.size() >= 6 ? line.substr(6) : "") + "\n";
    }
    for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
             {"/var/backups/bbs", root / "keep"},
             {"/var/lib/bbs", root / "board"},
             {"/etc/fido/", root / "board/"}}) {
      for (size_t at = script.find(from); at != std::string::npos; at = script.find(from, at))
        script.replace(at, from.size(), to);
    }
    root.Write("sync-areas", script);
  }

  ProgramResult Night() {
    ProgramOptions options;
    options.directory = root.path();
    options.environment = {{"PATH", bin.path() + ":/usr/bin:/bin"}, {"TEMP", temp.path()}};
    return RunProgram("/bin/sh", {root / "sync-areas"}, options);
  }
};

TEST_F(SyncAreasJob, InstallsEachNightsOutputAndKeepsABackupAndALog) {
  ProgramResult result = Night();
  EXPECT_EQ(result.status, 0) << result.output << result.errors;
  EXPECT_EQ(result.output, "");
  std::string installed = root.Read("board/MSGAREA.CTL");
  EXPECT_NE(installed, control);
  EXPECT_TRUE(Contains(installed, "Desc             The weekly network newsletter"));
  std::vector<std::string> kept = Sorted(root.List("keep"));
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(root.Read("keep/" + kept[0]), control) << kept[0];
  EXPECT_TRUE(Contains(root.Read("keep/" + kept[1]), "Tarnvel altered ")) << kept[1];
  struct stat st;
  ASSERT_EQ(stat((root / "keep").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  // The next night finds nothing to change.
  result = Night();
  EXPECT_EQ(result.status, 0) << result.output;
  EXPECT_EQ(root.Read("board/MSGAREA.CTL"), installed);
  EXPECT_EQ(root.List("keep").size(), 4u);
}

TEST_F(SyncAreasJob, WritesNothingThroughTheAttackersNames) {
  // A directory of the attacker's where the backups go (had the sysop
  // chosen a place open to all for them): the job stops.
  ASSERT_EQ(chmod(root.path().c_str(), 01777), 0);
  ASSERT_TRUE(AsAttacker([&] { return mkdir((root / "keep").c_str(), 0777) == 0; }));
  ASSERT_EQ(chmod(root.path().c_str(), 0755), 0);
  ProgramResult result = Night();
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.output,
            "sync-areas: " + root.path() + "/keep is not a directory of this user's alone\n");
  ExpectNothingTouched();
  ASSERT_EQ(rmdir((root / "keep").c_str()), 0);
  // A link of the attacker's under the output name: written through by no
  // run, and never put in place of the control file.
  std::string link = root / "board/MSGAREA.NEW", passwd_path = root / "etc/passwd";
  ASSERT_TRUE(AsAttacker([&] { return symlink(passwd_path.c_str(), link.c_str()) == 0; }));
  result = Night();
  EXPECT_EQ(root.Read("etc/passwd"), passwd);
  struct stat st;
  ASSERT_EQ(lstat((root / "board/MSGAREA.CTL").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode)) << "the control file is no longer a file";
  EXPECT_FALSE(Contains(root.Read("board/MSGAREA.CTL"), "root:x:0:0"));
  // tarnvel refuses a link that another user put under its output name,
  // and the job stops at that refusal with the link left where it was.
  EXPECT_EQ(result.status, 1);
  EXPECT_TRUE(Contains(result.output, "sync-areas: tarnvel -Desc ended with status 1"))
      << result.output;
  ASSERT_EQ(lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
}

}  // namespace
