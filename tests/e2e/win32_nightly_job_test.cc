// SPDX-License-Identifier: GPL-2.0-or-later
// The nightly job examples/nightly-kill.bat, run by cmd.exe on copies of
// the example board: what it keeps (a log per run, the last seven
// backups), when it puts the new control file in place, and when it must
// leave the old one alone. Each night is given its STAMP, the name that the
// job otherwise makes of the clock, so that the nights of a test are told
// apart without waiting for the clock. Wine's fc is a stub that compares
// nothing, so what the log shows of the changes is not checked here.
#include "platform/win32_windows.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/win32_text.h"
#include "tests/e2e/e2e_win32.h"

namespace {

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

std::string Backslashed(std::string path) {
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

const std::string kJob = Backslashed(std::string(SOURCE_DIR) + "/examples/nightly-kill.bat");

// A log with LF line ends throughout: tarnvel writes its screen so, and
// cmd ends the job's own lines with CR LF.
std::string Lf(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != '\r') out += c;
  return out;
}

std::vector<std::string> Sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

// The stamp of the job's Nth night (from 1).
std::string Night(int n) { return "2026-12-" + std::to_string(21 + n) + "_04-30-00-00"; }

// A copy of the example board in board\, the job's logs in log\ and its
// backups in backup\; the job is started in start\, with BOARD naming the
// board, as the Task Scheduler starts it somewhere else.
class NightlyBatchJob : public ::testing::Test {
 protected:
  void SetUp() override {
    root.MakeDirectory("board");
    const std::string board = std::string(SOURCE_DIR) + "/examples/board/";
    root.Write("board\\SQUISH.CFG", ReadFileBytes(board + "SQUISH.CFG"));
    // The board's last block, TRAVEL, closed: the blocks added below stand
    // on their own.
    root.Write("board\\MSGAREA.CTL", ReadFileBytes(board + "MSGAREA.CTL") + Dos("End MsgArea\n"));
    root.MakeDirectory("start");
  }

  // Runs the job with the test's settings and these.
  ProgramResult Run(const std::map<std::string, std::string>& settings = {},
                    const std::string& programs = ProgramsDirectory()) {
    ProgramResult result = RunJob(settings, programs);
    EXPECT_EQ(result.errors, "");
    return result;
  }

  ProgramResult RunJob(const std::map<std::string, std::string>& settings,
                       const std::string& programs) {
    const std::string system = WindowsSystemDirectory();
    ProgramOptions options;
    options.directory = root / "start";
    options.environment = {{"PATH", programs + ";" + system},
                           {"PATHEXT", ".COM;.EXE;.BAT;.CMD"},
                           {"COMSPEC", system + "\\cmd.exe"},
                           {"TEMP", temp.path()},
                           {"BOARD", root / "board"},
                           {"SQUISH", "SQUISH.CFG"},
                           {"LOGDIR", root / "log"},
                           {"BACKUPDIR", root / "backup"}};
    for (const auto& [name, value] : settings) options.environment[name] = value;
    ProgramResult result = RunProgram(system + "\\cmd.exe", {"/d", "/c", kJob}, options);
    EXPECT_EQ(temp.List(), std::vector<std::string>{}) << "the job left something in TEMP";
    return result;
  }

  // Gives the control file a block of an area the tosser does not carry,
  // for Kill mode to remove.
  void AddDroppedArea(const std::string& name) {
    root.Write("board\\MSGAREA.CTL", root.Read("board\\MSGAREA.CTL") +
                                         Dos("\nMsgArea " + name + "\n        Tag " + name +
                                             "\n        Path C:\\MAX\\MSG\\GONE\n"
                                             "End MsgArea\n"));
  }

  // What tarnvel -Kill, run by itself, makes of the board's control file.
  std::string KillOutput() {
    ScratchDir copy;
    copy.Write("MSGAREA.CTL", root.Read("board\\MSGAREA.CTL"));
    copy.Write("SQUISH.CFG", root.Read("board\\SQUISH.CFG"));
    ProgramOptions options;
    options.directory = copy.path();
    options.environment = {{"TEMP", temp.path()}};
    ProgramResult result =
        RunProgram(TarnvelBinary(), {"-Kill", "-MMSGAREA.CTL", "-TSQUISH.CFG", "-OKILL.NEW"}, options);
    EXPECT_TRUE(Contains(result.output, "Tarnvel altered ")) << result.output;
    return copy.Read("KILL.NEW");
  }

  ScratchDir root, temp;
};

TEST_F(NightlyBatchJob, KeepsALogPerRunAndTheLastSevenBackups) {
  const std::string first_output = KillOutput();
  ASSERT_FALSE(first_output.empty());
  std::vector<std::string> controls;  // the control file before each night
  for (int night = 1; night <= 8; ++night) {
    SCOPED_TRACE("night " + std::to_string(night));
    if (night > 1) AddDroppedArea("GONE" + std::to_string(night));
    controls.push_back(root.Read("board\\MSGAREA.CTL"));
    ProgramResult result = Run({{"STAMP", Night(night)}});
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(result.output, "") << "a night that went well is quiet";
    std::string control = root.Read("board\\MSGAREA.CTL");
    if (night == 1) {
      EXPECT_EQ(control, first_output) << "not the Kill output";
    }
    EXPECT_FALSE(Contains(control, "MsgArea GONE")) << "the dropped area was not removed";
    EXPECT_FALSE(Contains(control, "MsgArea KNITTING"));
    EXPECT_TRUE(Contains(control, "MsgArea COOKING"));
    EXPECT_FALSE(root.Exists("board\\MSGAREA.NEW"));
    EXPECT_FALSE(root.Exists("board\\MSGAREA.OLD"));
    EXPECT_TRUE(root.Exists("log\\KILL_" + Night(night) + ".LOG"));
    EXPECT_EQ(root.Read("backup\\MSGAREA_" + Night(night) + ".CTL"), controls.back())
        << "no backup of the control file as the night found it";
  }
  std::vector<std::string> logs, backups;
  for (int night = 1; night <= 8; ++night) {
    logs.push_back("KILL_" + Night(night) + ".LOG");
    if (night >= 2) backups.push_back("MSGAREA_" + Night(night) + ".CTL");
  }
  EXPECT_EQ(Sorted(root.List("log")), logs);
  ASSERT_EQ(Sorted(root.List("backup")), backups);
  // Each backup kept is the control file as that night found it.
  for (int night = 2; night <= 8; ++night)
    EXPECT_EQ(root.Read("backup\\" + backups[night - 2]), controls[night - 1])
        << backups[night - 2];
  std::string log = Lf(root.Read("log\\" + logs.front()));
  const std::vector<std::string> first_night = {
      "nightly-kill: run of ",
      "\nTarnvel altered 4 areas in MSGAREA.NEW\n",
      "\nnightly-kill: the warnings in the new file:\n"
      ";WARNING: This area did not have a PATH in the original file. Tarnvel has\n",
      "\nnightly-kill: MSGAREA.CTL replaced\n",
      "\nnightly-kill: old MSGAREA.CTL kept as " + root.path() + "\\backup\\MSGAREA_" + Night(1) +
          ".CTL\nnightly-kill: done\n"};
  for (const std::string& part : first_night)
    EXPECT_TRUE(Contains(log, part)) << part << " not in\n" << log;
  EXPECT_TRUE(Contains(root.Read("log\\" + logs.back()), "Tarnvel altered 1 area in MSGAREA.NEW"));

  // The ninth night finds nothing to remove; it is stamped as the eighth,
  // and still gets a log of its own.
  SCOPED_TRACE("night 9");
  InputGuard guard(root / "board");
  ProgramResult result = Run({{"STAMP", Night(8)}});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.output, "");
  guard.ExpectUnchanged();
  EXPECT_FALSE(root.Exists("board\\MSGAREA.NEW"));
  EXPECT_EQ(Sorted(root.List("backup")), backups) << "a night without a change made a backup";
  logs.push_back("KILL_" + Night(8) + "_2.LOG");
  ASSERT_EQ(Sorted(root.List("log")), Sorted(logs));
  log = Lf(root.Read("log\\" + logs.back()));
  EXPECT_TRUE(Contains(log, "\nNo areas changed, or no areas found.\n"
                            "nightly-kill: nothing to change; MSGAREA.CTL left as it was\n"))
      << log;
}

// With TARNVEL naming the program, it need not be on the PATH.
TEST_F(NightlyBatchJob, TheProgramMayBeNamedInsteadOfOnThePath) {
  const std::string first_output = KillOutput();
  ProgramResult result =
      Run({{"STAMP", Night(1)}, {"TARNVEL", Backslashed(TarnvelBinary())}}, WindowsSystemDirectory());
  EXPECT_EQ(result.status, 0) << result.output;
  EXPECT_EQ(root.Read("board\\MSGAREA.CTL"), first_output);
  // Without it, and without the program on the PATH, nothing is replaced.
  AddDroppedArea("GONE");
  InputGuard guard(root / "board");
  result = RunJob({{"STAMP", Night(2)}}, WindowsSystemDirectory());
  EXPECT_EQ(result.status, 1);
  EXPECT_TRUE(Contains(result.output, "nightly-kill: tarnvel ended with status ")) << result.output;
  guard.ExpectUnchanged();
}

// What the job can see of names that are not its own here: Wine gives
// every file the running user as owner and makes no links, so those cases
// are the POSIX job's tests' (and a real Windows' to try by hand).
TEST_F(NightlyBatchJob, AFileInPlaceOfItsFoldersStopsItAndAFolderIsNoOutput) {
  root.Write("board\\TAKEN", "not a folder");
  for (const std::string setting : {"LOGDIR", "BACKUPDIR"}) {
    SCOPED_TRACE(setting);
    InputGuard guard(root / "board");
    ProgramResult result = Run({{"STAMP", Night(1)}, {setting, root / "board\\TAKEN"}});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.output,
              "nightly-kill: " + root.path() + "\\board\\TAKEN is not a directory; nothing done\r\n");
    guard.ExpectUnchanged();
  }
  // A folder where the output should be is nothing to read or put in place.
  InputGuard guard(root / "board");
  ProgramResult result =
      Run({{"STAMP", Night(2)},
           {"STAND_IN_FOLDER", "1"},
           {"STAND_IN_SAYS", "Tarnvel altered 1 area in MSGAREA.NEW\n"}},
          Backslashed(STAND_IN_DIRECTORY));
  EXPECT_EQ(result.status, 1);
  EXPECT_TRUE(Contains(result.output, "nightly-kill: MSGAREA.NEW is not tarnvel's (a folder, a "
                                      "link, or another user's); MSGAREA.CTL left as it was\r\n"))
      << result.output;
  guard.ExpectUnchanged({"MSGAREA.NEW"});
  EXPECT_TRUE(root.List("backup").empty()) << "a backup was made";
}

TEST_F(NightlyBatchJob, LeavesTheControlFileAloneWithoutASuccessLineAndAnOutput) {
  const std::string stand_in = Backslashed(STAND_IN_DIRECTORY);
  struct Case {
    const char* what;
    std::map<std::string, std::string> settings;
    bool stand_in;  // the stand-in instead of tarnvel
    const char* said;
    std::string log;  // the log's name; "" for one named by the clock
  } cases[] = {
      // Without a STAMP, as the Task Scheduler runs it.
      {"SQUISH.CFG missing", {{"SQUISH", "NOSUCH.CFG"}}, false, "tarnvel ended with status 1", ""},
      {"a fatal I/O error",
       {{"STAMP", Night(2)},
        {"STAND_IN_WRITES", "partial"},
        {"STAND_IN_SAYS", "Fatal I/O error 112 writing MSGAREA.NEW\n"},
        {"STAND_IN_STATUS", "112"}},
       true,
       "tarnvel ended with status 112",
       "KILL_" + Night(2) + ".LOG"},
      {"a success line but no output",
       {{"STAMP", Night(3)}, {"STAND_IN_SAYS", "Tarnvel altered 2 areas in MSGAREA.NEW\n"}},
       true,
       "tarnvel wrote no MSGAREA.NEW",
       "KILL_" + Night(3) + ".LOG"},
      // Stamped as the one before, which made a log but no backup.
      {"a success line and an empty output",
       {{"STAMP", Night(3)},
        {"STAND_IN_WRITES", ""},
        {"STAND_IN_SAYS", "Tarnvel altered 2 areas in MSGAREA.NEW\n"}},
       true,
       "tarnvel wrote no MSGAREA.NEW",
       "KILL_" + Night(3) + "_2.LOG"},
      {"an output but no success line",
       {{"STAMP", Night(4)},
        {"STAND_IN_WRITES", "MsgArea X\r\n"},
        {"STAND_IN_SAYS", "Tarnvel was aborted by the user!\n"}},
       true,
       "no success line from tarnvel",
       "KILL_" + Night(4) + ".LOG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> logs = root.List("log");
    InputGuard guard(root / "board");
    SYSTEMTIME before;
    GetLocalTime(&before);
    ProgramResult result = Run(c.settings, c.stand_in ? stand_in : ProgramsDirectory());
    SYSTEMTIME after;
    GetLocalTime(&after);
    EXPECT_EQ(result.status, 1);
    guard.ExpectUnchanged();
    EXPECT_TRUE(root.List("backup").empty()) << "a backup was made";
    EXPECT_FALSE(root.Exists("board\\MSGAREA.NEW"));
    EXPECT_FALSE(root.Exists("board\\MSGAREA.OLD"));
    std::vector<std::string> now = root.List("log");
    ASSERT_EQ(now.size(), logs.size() + 1) << "no log of its own";
    std::string name;
    for (const std::string& log : now)
      if (std::find(logs.begin(), logs.end(), log) == logs.end()) name = log;
    if (!c.log.empty()) {
      EXPECT_EQ(name, c.log);
    } else {
      // The date is in the name, which holds nothing a file name may not.
      EXPECT_TRUE(Contains(name, std::to_string(before.wYear)) ||
                  Contains(name, std::to_string(after.wYear)))
          << name;
      EXPECT_EQ(name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                       "0123456789_-."),
                std::string::npos)
          << name;
    }
    std::string log = Lf(root.Read("log\\" + name));
    EXPECT_EQ(result.output, "nightly-kill: " + std::string(c.said) +
                                 "; MSGAREA.CTL left as it was\r\nnightly-kill: see " +
                                 root.path() + "\\log\\" + name + "\r\n");
    EXPECT_TRUE(Contains(log, std::string("\nnightly-kill: ") + c.said)) << log;
  }

  // A board that is not there stops the job before it has a log, and
  // before it runs tarnvel anywhere else (cmd says why on standard error).
  SCOPED_TRACE("no board");
  root.Write("start\\MSGAREA.CTL", root.Read("board\\MSGAREA.CTL"));
  root.Write("start\\SQUISH.CFG", root.Read("board\\SQUISH.CFG"));
  InputGuard guard(root.path());
  ProgramResult result = RunJob({{"BOARD", root / "nosuch"}, {"LOGDIR", root / "nolog"}},
                                ProgramsDirectory());
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.output,
            "nightly-kill: cannot change to the directory " + root.path() + "\\nosuch\r\n");
  guard.ExpectUnchanged();
  EXPECT_FALSE(root.Exists("nolog"));
  EXPECT_FALSE(root.Exists("start\\MSGAREA.NEW"));
}

TEST_F(NightlyBatchJob, AControlFileThatCannotBeRenamedIsLeftAsItWas) {
  // As the BBS may hold it: open for reading, but not to be renamed.
  InputGuard guard(root / "board");
  HANDLE held = CreateFileW(WideFromText(root / "board\\MSGAREA.CTL").c_str(), GENERIC_READ,
                            FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  // ren says why on standard error.
  ProgramResult result = RunJob({{"STAMP", Night(1)}}, ProgramsDirectory());
  CloseHandle(held);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.output,
            "nightly-kill: cannot rename MSGAREA.NEW to MSGAREA.CTL; MSGAREA.CTL left as it was\r\n"
            "nightly-kill: see " + root.path() + "\\log\\KILL_" + Night(1) + ".LOG\r\n");
  guard.ExpectUnchanged();
  EXPECT_FALSE(root.Exists("board\\MSGAREA.NEW"));
  EXPECT_FALSE(root.Exists("board\\MSGAREA.OLD"));
}

TEST_F(NightlyBatchJob, CompilesTheNewFileAndPutsTheOldOneBackWhenThatFails) {
  // The compiler sees the new file in the board.
  root.Write("compile.bat", Dos("@echo off\ncopy /y MSGAREA.CTL compiled.ctl >NUL\n"));
  ProgramResult result = Run({{"STAMP", Night(1)}, {"COMPILE", root / "compile.bat"}});
  EXPECT_EQ(result.status, 0) << result.output;
  EXPECT_EQ(root.Read("board\\compiled.ctl"), root.Read("board\\MSGAREA.CTL"));
  EXPECT_FALSE(Contains(root.Read("board\\compiled.ctl"), "MsgArea KNITTING"));

  // A compiler that rejects the new file: the old one goes back, and is
  // compiled again.
  root.Write("reject.bat", Dos("@echo off\n"
                               "find \"MsgArea GONE\" <MSGAREA.CTL >NUL\n"
                               "if errorlevel 1 exit /b 1\n"
                               "copy /y MSGAREA.CTL compiled.ctl >NUL\n"));
  AddDroppedArea("GONE");
  std::string before = root.Read("board\\MSGAREA.CTL");
  result = Run({{"STAMP", Night(2)}, {"COMPILE", root / "reject.bat"}});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.output,
            "nightly-kill: the compiler failed on the new MSGAREA.CTL; the old one is back\r\n"
            "nightly-kill: see " + root.path() + "\\log\\KILL_" + Night(2) + ".LOG\r\n");
  EXPECT_EQ(root.Read("board\\MSGAREA.CTL"), before);
  EXPECT_EQ(root.Read("board\\compiled.ctl"), before) << "the old file was not compiled again";
  EXPECT_FALSE(root.Exists("board\\MSGAREA.NEW"));
  EXPECT_FALSE(root.Exists("board\\MSGAREA.OLD"));
}

}  // namespace
