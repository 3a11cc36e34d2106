// SPDX-License-Identifier: GPL-2.0-or-later
// The real programs against a hostile local user: one who may write TEMP,
// the output's directory or the converter's, and who renames, links and
// removes there while a run goes on; and against a sysop's own Ctrl-Z and
// early signals. Races are run a bounded number of times, and each test
// says how many runs it made.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "tests/e2e/e2e.h"
#include "tests/e2e/e2e_posix.h"

namespace {

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

bool IsSymbolicLink(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

const std::string kSquish = Dos("EchoArea FOO /msg/foo -$\nEchoArea BAR /msg/bar -$\n");
const std::string kControl = Dos("MsgArea BAR\n  Tag bar\n  Path /msg/bar\nEnd MsgArea\n");

// The name of the new file an output is written to, in `dir`, while a run
// writes it.
std::string NewFileOf(const ScratchDir& dir, const std::string& sub = "") {
  for (const std::string& name : dir.List(sub))
    if (name.rfind("tarnvel.", 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == ".new")
      return name;
  return "";
}

// TEMP as a shared group directory may be: anyone may rename in it, and it
// has no sticky bit to stop them.
void ShareWithEveryone(const ScratchDir& dir) { chmod(dir.path().c_str(), 0777); }

TEST(AttackTest, AWorkDirectorySwappedForALinkTouchesNothingOutsideIt) {
  // The attacker's directory holds a link, under the work file's name, to a
  // file of the sysop's that the run must neither read nor overwrite.
  ScratchDir elsewhere;
  elsewhere.Write("victim", Dos("EchoArea SECRET /very/secret -$\n"));
  const std::string victim = elsewhere / "victim";
  BoardRun run;
  ShareWithEveryone(run.temp);
  run.board.Write("MSGAREA.CTL", kControl);
  run.board.Write("SQUISH.CFG", kSquish);
  PacedInput sqafix(run.board / "SQAFIX.CFG");
  InputGuard victim_guard(elsewhere.path());
  Started started = Start(run, {"-MMSGAREA.CTL", "-TSQUISH.CFG", "-RSQAFIX.CFG", "-ONEW.CTL"}, false);
  sqafix.Send(Dos("EchoArea FOO /msg/foo \"Foo talk\"\n"));
  std::string dir = WaitForWorkFile(run.temp);
  ASSERT_NE(dir, "") << "the run never made its work file";
  ASSERT_TRUE(sqafix.WaitUntilRead());
  // The moves another user of TEMP can make.
  ASSERT_EQ(rename((run.temp / dir).c_str(), (run.temp / "moved").c_str()), 0);
  run.temp.MakeDirectory("trap");
  for (const std::string& name : {kSquishWorkName, kSqaFixWorkName})
    ASSERT_EQ(symlink(victim.c_str(), (run.temp / ("trap/" + name)).c_str()), 0);
  ASSERT_EQ(symlink("trap", (run.temp / dir).c_str()), 0);
  sqafix.End();
  int wstatus = WaitForEnd(started);

  victim_guard.ExpectUnchanged();
  EXPECT_FALSE(Contains(run.board.Read("NEW.CTL"), "SECRET")) << "the run read the victim";
  // The run ends with the fatal report, not a summary.
  ASSERT_TRUE(WIFEXITED(wstatus));
  EXPECT_NE(WEXITSTATUS(wstatus), 0) << started.screen;
  EXPECT_TRUE(Contains(started.screen, "Fatal I/O error ")) << started.screen;
  EXPECT_FALSE(Contains(started.screen, "Tarnvel added")) << started.screen;
  // The attacker's files are left as they were; the run's own directory,
  // where the attacker put it, is empty.
  EXPECT_TRUE(IsSymbolicLink(run.temp / dir));
  for (const std::string& name : {kSquishWorkName, kSqaFixWorkName})
    EXPECT_TRUE(IsSymbolicLink(run.temp / ("trap/" + name)));
  EXPECT_TRUE(run.temp.List("moved").empty());
}

// Flips a name between a link to an input (symbolic or hard) and a plain
// file of its own, each put in place by one rename. The link stands only
// for a moment at a time: a run that sees it when it checks the name is
// refused, and the converter then sounds its tone for most of a second.
class NameFlipper {
 public:
  NameFlipper(std::string name, std::string input, bool hard)
      : name_(std::move(name)), input_(std::move(input)), hard_(hard), thread_([this] { Flip(); }) {}
  ~NameFlipper() {
    stop_ = true;
    thread_.join();
    for (const std::string& name : {name_, name_ + ".flip", name_ + ".flip2"}) unlink(name.c_str());
  }

 private:
  void Flip() {
    const std::string spare = name_ + ".flip";
    while (!stop_) {
      unlink(spare.c_str());
      if (hard_ ? link(input_.c_str(), spare.c_str()) : symlink(input_.c_str(), spare.c_str())) continue;
      int fd = open((spare + "2").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd >= 0) close(fd);
      rename(spare.c_str(), name_.c_str());
      rename((spare + "2").c_str(), name_.c_str());
      std::this_thread::sleep_for(std::chrono::microseconds(150));
    }
  }

  std::string name_;
  std::string input_;
  bool hard_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// How the runs of a race ended, for the test's message.
std::string Tally(const std::map<std::string, int>& endings) {
  std::string text;
  for (const auto& [ending, count] : endings) text += " " + ending + ": " + std::to_string(count);
  return text;
}

std::string Ending(const ProgramResult& result) {
  for (const char* text : {"Tarnvel added", "Cannot have the same input and output file!!!",
                           "Error accessing", "Fatal I/O error", "NACONV run completed!",
                           "Error in CFG file"})
    if (Contains(result.output, text)) return text;
  return "other";
}

TEST(AttackTest, AnOutputNameFlippedToAnInputNeverEmptiesIt) {
  constexpr int kRuns = 300;
  for (bool hard : {false, true}) {
    SCOPED_TRACE(hard ? "hard links" : "symbolic links");
    BoardRun run;
    run.board.Write("SQUISH.CFG", kSquish);
    run.board.Write("MSGAREA.CTL", kControl);
    std::map<std::string, int> endings;
    int runs = 0;
    {
      NameFlipper flipper(run.board / "OUT", run.board / "MSGAREA.CTL", hard);
      ProgramOptions options;
      options.directory = run.board.path();
      options.environment = run.environment;
      for (; runs < kRuns; ++runs) {
        ProgramResult result =
            RunProgram(TarnvelBinary(), {"-MMSGAREA.CTL", "-TSQUISH.CFG", "-OOUT"}, options);
        ++endings[Ending(result)];
        if (run.board.Read("MSGAREA.CTL") != kControl) break;
      }
    }
    EXPECT_EQ(run.board.Read("MSGAREA.CTL"), kControl)
        << "MSGAREA.CTL overwritten in run " << runs + 1 << " of " << kRuns << ";" << Tally(endings);
    EXPECT_EQ(run.board.Read("SQUISH.CFG"), kSquish);
    std::printf("%d runs against a flipped output name:%s\n", runs, Tally(endings).c_str());
  }
}

// Runs the converter in `dir`; a run that sounds a tone (it refused the
// configuration, and would wait most of a second) is ended there, its
// refusal made: that is told by the ending "refused".
std::string RunConverterToItsEnd(const ScratchDir& dir) {
  ScratchDir io;
  pid_t pid = fork();
  if (pid == 0) {
    int null = open("/dev/null", O_RDWR);
    int out = open((io / "log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(null, 0);
    dup2(out, 1);
    dup2(out, 2);
    if (chdir(dir.path().c_str()) != 0) _exit(126);
    std::string binary = NaconvBinary();
    char* argv[] = {binary.data(), const_cast<char*>("NACONV.CFG"), nullptr};
    char* env[] = {const_cast<char*>("PATH=/usr/bin:/bin"), nullptr};
    execve(argv[0], argv, env);
    _exit(127);
  }
  const std::string wchan = "/proc/" + std::to_string(pid) + "/wchan";
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  int wstatus = 0;
  while (waitpid(pid, &wstatus, WNOHANG) != pid) {
    if (Contains(ReadFileBytes(wchan), "nanosleep") || std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &wstatus, 0);
      return "refused";
    }
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  ProgramResult result;
  result.output = ReadFileBytes(io / "log");
  return Ending(result);
}

TEST(AttackTest, ConverterOutputsFlippedToTheSourceNeverEmptyIt) {
  constexpr int kRuns = 300;
  const std::string source = Dos("FIDO.SYSOP          Sysops\n");
  // The output follows symbolic links; the log follows none to a file, so
  // for the log the flipping is by hard links.
  const std::pair<std::string, bool> flipped[] = {{"out.na", false}, {"out.na", true},
                                                  {"NACONV.DAT", true}};
  for (const auto& [name, hard] : flipped) {
    SCOPED_TRACE(name + (hard ? " by hard links" : " by symbolic links"));
    ScratchDir dir;
    dir.Write("list.txt", source);
    const std::string config =
        Dos("AREATAG 1:20\nDESC 21:END\nSOURCEFILE list.txt\nOUTPUTFILE out.na\n");
    dir.Write("NACONV.CFG", config);
    std::map<std::string, int> endings;
    int runs = 0;
    {
      NameFlipper flipper(dir / name, dir / "list.txt", hard);
      for (; runs < kRuns; ++runs) {
        ++endings[RunConverterToItsEnd(dir)];
        if (dir.Read("list.txt") != source) break;
      }
    }
    EXPECT_EQ(dir.Read("list.txt"), source)
        << "the source emptied in run " << runs + 1 << " of " << kRuns << ";" << Tally(endings);
    EXPECT_EQ(dir.Read("NACONV.CFG"), config);
    std::printf("%d runs against a flipped %s:%s\n", runs, name.c_str(), Tally(endings).c_str());
  }
}

TEST(AttackTest, AnOutputNamedByALinkIsReplacedNeverFollowed) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::string keys;
    bool replaced;  // else the link stays as it is
  };
  const Case cases[] = {
      {"Kill mode that removes nothing", {"-Kill", "-MMSGAREA.CTL", "-TSQUISH.CFG"}, "", false},
      {"add mode aborted with ESC", {"-MMSGAREA.CTL", "-TSQUISH.CFG"}, "\x1b", false},
      {"add mode that adds an area", {"-MMSGAREA.CTL", "-TSQUISH.CFG"}, "", true},
  };
  for (const Case& c : cases) {
    for (const char* target : {"kept.txt", "nowhere.txt"}) {
      SCOPED_TRACE(std::string(c.name) + ", a link to " + target);
      BoardRun run;
      run.board.Write("SQUISH.CFG", kSquish);
      run.board.Write("MSGAREA.CTL", kControl);
      run.board.Write("kept.txt", "precious\r\n");
      ASSERT_EQ(symlink(target, (run.board / "OUT.LNK").c_str()), 0);
      std::vector<std::string> arguments = c.arguments;
      arguments.push_back("-OOUT.LNK");
      ProgramResult result = run.Tarnvel(arguments, "OUT.LNK", c.keys);
      EXPECT_EQ(result.status, 0) << result.output;
      EXPECT_EQ(IsSymbolicLink(run.board / "OUT.LNK"), !c.replaced);
      if (c.replaced) {
        EXPECT_TRUE(Contains(result.output, "Tarnvel added 1 area to OUT.LNK")) << result.output;
        EXPECT_TRUE(Contains(run.board.Read("OUT.LNK"), "MsgArea FOO\r\n"));
      }
      EXPECT_EQ(run.board.Read("kept.txt"), "precious\r\n");
      EXPECT_FALSE(run.board.Exists("nowhere.txt"));
    }
  }
  // A link to a device is its owner's way to write there: the run goes
  // through it.
  BoardRun run;
  run.board.Write("SQUISH.CFG", kSquish);
  run.board.Write("MSGAREA.CTL", kControl);
  ASSERT_EQ(symlink("/dev/null", (run.board / "null.lnk").c_str()), 0);
  ProgramResult result = run.Tarnvel({"-MMSGAREA.CTL", "-TSQUISH.CFG", "-Onull.lnk"}, "");
  EXPECT_TRUE(Contains(result.output, "Tarnvel added 1 area to null.lnk")) << result.output;
  EXPECT_TRUE(IsSymbolicLink(run.board / "null.lnk"));
}

TEST(AttackTest, ALogNamedByALinkIsReplacedNeverFollowed) {
  ScratchDir elsewhere;
  elsewhere.Write("victim", "precious\r\n");
  // A list with a line to refuse, and one without.
  for (const char* list : {"FIDO.SYSOP          Sysops\r\n", "TWO TAGS            x\r\n"}) {
    SCOPED_TRACE(list);
    ScratchDir dir;
    dir.Write("list.txt", list);
    dir.Write("NACONV.CFG",
              Dos("AREATAG 1:20\nDESC 21:END\nSOURCEFILE list.txt\nOUTPUTFILE out.na\n"));
    ASSERT_EQ(symlink((elsewhere / "victim").c_str(), (dir / "NACONV.DAT").c_str()), 0);
    ProgramOptions options;
    options.directory = dir.path();
    options.environment = {{"PATH", "/usr/bin:/bin"}};
    ProgramResult result = RunProgram(NaconvBinary(), {"NACONV.CFG"}, options);
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(Contains(result.output, "NACONV run completed!")) << result.output;
    EXPECT_EQ(elsewhere.Read("victim"), "precious\r\n");
    // A log is put in its place; a link is no log of the running user's to
    // take away.
    bool skipped = list[3] == ' ';
    EXPECT_EQ(IsSymbolicLink(dir / "NACONV.DAT"), !skipped);
    if (skipped) {
      EXPECT_TRUE(Contains(dir.Read("NACONV.DAT"), "Space character within tag"));
    }
  }
  // A link to a device, to keep no log, stays what it was.
  ScratchDir dir;
  dir.Write("list.txt", "TWO TAGS            x\r\n");
  dir.Write("NACONV.CFG", Dos("AREATAG 1:20\nDESC 21:END\nSOURCEFILE list.txt\nOUTPUTFILE out.na\n"));
  ASSERT_EQ(symlink("/dev/null", (dir / "NACONV.DAT").c_str()), 0);
  ProgramOptions options;
  options.directory = dir.path();
  options.environment = {{"PATH", "/usr/bin:/bin"}};
  ProgramResult result = RunProgram(NaconvBinary(), {"NACONV.CFG"}, options);
  EXPECT_TRUE(Contains(result.output, "NACONV run completed!")) << result.output;
  EXPECT_TRUE(IsSymbolicLink(dir / "NACONV.DAT"));
}

// The run in a session of its own on a terminal, in a process group that
// the terminal has in the foreground and whose parent is in the same
// session (so that a stop signal stops it, as under a shell). `pid` is that
// parent's, which ends with the run's status; `run` is the run's.
struct ForegroundRun {
  Started started;
  pid_t run = -1;
};

ForegroundRun StartInTheForeground(const BoardRun& board, const std::vector<std::string>& arguments) {
  ForegroundRun fg;
  Started& started = fg.started;
  std::string slave_name = OpenTerminal(started);
  TarnvelExec exec(board, arguments);

  int pid_pipe[2];
  EXPECT_EQ(pipe(pid_pipe), 0);
  started.pid = fork();
  if (started.pid == 0) {
    setsid();
    int terminal = open(slave_name.c_str(), O_RDWR);  // the controlling terminal
    // This process runs no program: it would hold the test's descriptors
    // (a FIFO's writing end among them) for as long as the run lasts.
    for (int fd = 3; fd < 1024; ++fd)
      if (fd != terminal && fd != pid_pipe[1]) close(fd);
    pid_t child = fork();
    if (child == 0) {
      setpgid(0, 0);
      signal(SIGTTOU, SIG_IGN);
      tcsetpgrp(terminal, getpid());
      signal(SIGTTOU, SIG_DFL);
      dup2(terminal, 0);
      dup2(terminal, 1);
      dup2(terminal, 2);
      if (chdir(board.board.path().c_str()) != 0) _exit(126);
      execve(exec.argv()[0], exec.argv(), exec.env());
      _exit(127);
    }
    setpgid(child, child);
    if (write(pid_pipe[1], &child, sizeof child) != sizeof child) _exit(125);
    int wstatus = 0;
    waitpid(child, &wstatus, 0);
    _exit(WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus));
  }
  close(pid_pipe[1]);
  EXPECT_EQ(read(pid_pipe[0], &fg.run, sizeof fg.run), static_cast<ssize_t>(sizeof fg.run));
  close(pid_pipe[0]);
  return fg;
}

// The state letter of a process: R, S, T (stopped) ...
char ProcessState(pid_t pid) {
  std::string stat = ReadFileBytes("/proc/" + std::to_string(pid) + "/stat");
  size_t paren = stat.rfind(')');
  return paren == std::string::npos || paren + 2 >= stat.size() ? '?' : stat[paren + 2];
}

bool WaitForState(pid_t pid, char state, Started& started) {
  for (int i = 0; i < 1500; ++i) {
    ReadScreen(started);
    if (ProcessState(pid) == state) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

TEST(AttackTest, CtrlZStopsTheRunWhichGivesTheTerminalBackAndGoesOnAfterwards) {
  if (access("/proc/self/stat", R_OK) != 0) GTEST_SKIP() << "no /proc to see a process stop";
  BoardRun run;
  run.board.Write("MSGAREA.CTL", kControl);
  run.board.Write("SQUISH.CFG", kSquish);
  PacedInput sqafix(run.board / "SQAFIX.CFG");
  ForegroundRun fg =
      StartInTheForeground(run, {"-MMSGAREA.CTL", "-TSQUISH.CFG", "-RSQAFIX.CFG", "-ONEW.CTL"});
  sqafix.Send(Dos("EchoArea FOO /msg/foo \"Foo talk\"\n"));
  ASSERT_NE(WaitForWorkFile(run.temp), "");
  ASSERT_TRUE(sqafix.WaitUntilRead());
  ASSERT_TRUE(WaitForState(fg.run, 'S', fg.started)) << "the run does not wait for its input";

  // The suspend key, as typed.
  ASSERT_EQ(write(fg.started.terminal, "\x1a", 1), 1);
  bool stopped = WaitForState(fg.run, 'T', fg.started);
  EXPECT_TRUE(stopped) << "Ctrl-Z did not stop the run: it is in state " << ProcessState(fg.run);
  if (!stopped) {
    kill(fg.run, SIGKILL);
    WaitForEnd(fg.started);
    CloseTerminal(fg.started);
    return;
  }
  ExpectSaneTerminal(fg.started);
  size_t shown_before = fg.started.screen.size();

  // What fg does, the group being in the foreground still.
  kill(fg.run, SIGCONT);
  ASSERT_TRUE(WaitForState(fg.run, 'S', fg.started)) << "state " << ProcessState(fg.run);
  struct termios mode;
  ASSERT_EQ(tcgetattr(fg.started.terminal_slave, &mode), 0);
  EXPECT_FALSE(mode.c_lflag & ICANON) << "the run reads keys one by one again";
  sqafix.Send(Dos("EchoArea BAR /msg/bar \"Bar talk\"\n"));
  sqafix.End();
  int wstatus = WaitForEnd(fg.started);
  ASSERT_TRUE(WIFEXITED(wstatus));
  EXPECT_EQ(WEXITSTATUS(wstatus), 0);
  std::string after = fg.started.screen.substr(shown_before);
  EXPECT_TRUE(Contains(after, "\x1b[2J")) << "the screen is not drawn anew after the stop";
  EXPECT_TRUE(Contains(after, "Tarnvel added 1 area to NEW.CTL")) << after;
  ExpectSaneTerminal(fg.started);
  CloseTerminal(fg.started);
}

TEST(AttackTest, ASignalWhileTheWorkDirectoryOrTheOutputIsMadeLeavesNothing) {
  // SIGTERM from the very start of the run to a few milliseconds in, over
  // and over: the work directory and the output are made in that time.
  constexpr int kRuns = 400;
  BoardRun run;
  run.board.Write("SQUISH.CFG", kSquish);
  run.board.Write("MSGAREA.CTL", kControl);
  ProgramOptions options;
  options.directory = run.board.path();
  options.environment = run.environment;
  ProgramResult whole = RunProgram(TarnvelBinary(), {"-MMSGAREA.CTL", "-TSQUISH.CFG", "-OOUT"}, options);
  ASSERT_TRUE(Contains(whole.output, "Tarnvel added 1 area")) << whole.output;
  const std::string complete = run.board.Read("OUT");
  int debris = 0, interrupted = 0;
  for (int i = 0; i < kRuns; ++i) {
    unlink((run.board / "OUT").c_str());
    Started started = Start(run, {"-MMSGAREA.CTL", "-TSQUISH.CFG", "-OOUT"}, false);
    std::this_thread::sleep_for(std::chrono::microseconds(200 + (i % 40) * 60));
    kill(started.pid, SIGTERM);
    int wstatus = WaitForEnd(started);
    if (WIFSIGNALED(wstatus)) ++interrupted;
    bool left = !run.temp.List().empty() || NewFileOf(run.board) != "" ||
                (run.board.Exists("OUT") && run.board.Read("OUT") != complete);
    if (left) {
      ++debris;
      ADD_FAILURE() << "run " << i + 1 << " left " << testing::PrintToString(run.temp.List())
                    << " and " << testing::PrintToString(run.board.List());
      for (const std::string& name : run.temp.List()) rmdir((run.temp / name).c_str());
    }
  }
  std::printf("%d runs, %d ended by SIGTERM, %d left debris\n", kRuns, interrupted, debris);
  EXPECT_GT(interrupted, kRuns / 2) << "the signals came too late to test anything";
}

TEST(AttackTest, TheConverterReadsItsConfigurationFromAPipe) {
  const std::string config =
      Dos("AREATAG 1:20\nDESC 21:END\nSOURCEFILE list.txt\nOUTPUTFILE out.na\n");
  const std::string expected = Dos("FIDO.SYSOP          Sysops\n");
  // Through /dev/stdin from a pipe, and from a FIFO that a writer fills.
  for (bool fifo : {false, true}) {
    SCOPED_TRACE(fifo ? "a FIFO" : "a pipe on /dev/stdin");
    ScratchDir dir;
    dir.Write("list.txt", Dos("FIDO.SYSOP          Sysops\n"));
    dir.Write("config.txt", config);
    ProgramOptions options;
    options.directory = dir.path();
    options.environment = {{"PATH", "/usr/bin:/bin"}};
    ProgramResult result;
    if (fifo) {
      ASSERT_EQ(mkfifo((dir / "config.fifo").c_str(), 0644), 0);
      std::thread writer([&] {
        std::ofstream out(dir / "config.fifo", std::ios::binary);
        out << config;
      });
      result = RunProgram(NaconvBinary(), {"config.fifo"}, options);
      writer.join();
    } else {
      result = RunProgram("/bin/sh", {"-c", "cat config.txt | \"$0\" /dev/stdin", NaconvBinary()},
                          options);
    }
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_TRUE(Contains(result.output, "NACONV found 1 line(s) to process.")) << result.output;
    EXPECT_TRUE(Contains(result.output, "NACONV run completed!")) << result.output;
    EXPECT_EQ(dir.Read("out.na"), expected);
  }
}

TEST(AttackTest, EveryFileOnTheCommandLineIsAnInputWhateverTheMode) {
  BoardRun run;
  run.board.Write("SQUISH.CFG", kSquish);
  run.board.Write("MSGAREA.CTL", kControl);
  for (const char* name : {"A.NA", "B.NA", "C.NA", "D.NA", "FIFTH.NA"})
    run.board.Write(name, Dos("FOO                 Foo talk\n"));
  ASSERT_EQ(symlink("SQUISH.CFG", (run.board / "squish.lnk").c_str()), 0);
  const std::vector<std::string> desc = {"-Desc", "-MMSGAREA.CTL", "-BA.NA"};
  const std::vector<std::string> cases[] = {
      // -T is not read in Update-Description mode, but it is the tosser's.
      {"-Desc", "-MMSGAREA.CTL", "-BA.NA", "-TSQUISH.CFG", "-OSQUISH.CFG"},
      {"-Desc", "-MMSGAREA.CTL", "-BA.NA", "-TSQUISH.CFG", "-Osquish.lnk"},
      {"-Desc", "-MMSGAREA.CTL", "-BA.NA", "-Tsquish.lnk", "-OSQUISH.CFG"},
      // A fifth echo list is not read either.
      {"-MMSGAREA.CTL", "-TSQUISH.CFG", "-BA.NA", "-BB.NA", "-BC.NA", "-BD.NA", "-BFIFTH.NA",
       "-OFIFTH.NA"},
  };
  for (const std::vector<std::string>& arguments : cases) {
    SCOPED_TRACE(testing::PrintToString(arguments));
    ProgramResult result = run.Tarnvel(arguments, "");
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(Contains(result.output, "\nCannot have the same input and output file!!!\n"))
        << result.output;
  }
}

TEST(AttackTest, WhatIsDoneToAnOutputWhileItIsWrittenNeverMakesItAnotherFile) {
  enum class Attack { kNewFileSwapped, kDirectoryMoved, kNamePlanted };
  for (Attack attack : {Attack::kNewFileSwapped, Attack::kDirectoryMoved, Attack::kNamePlanted}) {
    SCOPED_TRACE(static_cast<int>(attack));
    BoardRun run;
    run.board.Write("MSGAREA.CTL", kControl);
    run.board.Write("SQUISH.CFG", kSquish);
    run.board.MakeDirectory("out");
    PacedInput sqafix(run.board / "SQAFIX.CFG");
    Started started =
        Start(run, {"-MMSGAREA.CTL", "-TSQUISH.CFG", "-RSQAFIX.CFG", "-Oout/NEW.CTL"}, false);
    sqafix.Send(Dos("EchoArea FOO /msg/foo \"Foo talk\"\n"));
    ASSERT_NE(WaitForWorkFile(run.temp), "");
    ASSERT_TRUE(sqafix.WaitUntilRead());
    std::string made = NewFileOf(run.board, "out");
    ASSERT_NE(made, "") << "the output is begun before the work files";
    EXPECT_FALSE(run.board.Exists("out/NEW.CTL")) << "nothing is under the name yet";
    run.board.Write("theirs", "someone else's\r\n");
    switch (attack) {
      case Attack::kNewFileSwapped:
        ASSERT_EQ(rename((run.board / "theirs").c_str(), (run.board / ("out/" + made)).c_str()), 0);
        break;
      case Attack::kDirectoryMoved:
        ASSERT_EQ(rename((run.board / "out").c_str(), (run.board / "moved").c_str()), 0);
        run.board.MakeDirectory("out");
        break;
      case Attack::kNamePlanted:
        ASSERT_EQ(rename((run.board / "theirs").c_str(), (run.board / "out/NEW.CTL").c_str()), 0);
        break;
    }
    sqafix.End();
    int wstatus = WaitForEnd(started);
    ASSERT_TRUE(WIFEXITED(wstatus));
    EXPECT_TRUE(run.temp.List().empty());
    if (attack == Attack::kNamePlanted) {
      // A file someone put under the name is replaced, never written into.
      EXPECT_EQ(WEXITSTATUS(wstatus), 0) << started.screen;
      EXPECT_TRUE(Contains(started.screen, "Tarnvel added 1 area to out/NEW.CTL")) << started.screen;
      EXPECT_TRUE(Contains(run.board.Read("out/NEW.CTL"), "MsgArea FOO\r\n"));
      EXPECT_EQ(run.board.List("out"), std::vector<std::string>{"NEW.CTL"});
      continue;
    }
    // Else the run's own file is not where it made it: nothing is put in
    // place, and the run says so.
    EXPECT_EQ(WEXITSTATUS(wstatus), ESTALE) << started.screen;
    EXPECT_TRUE(Contains(started.screen, "Fatal I/O error 116 renaming out/NEW.CTL\n"))
        << started.screen;
    EXPECT_FALSE(Contains(started.screen, "Tarnvel added")) << started.screen;
    EXPECT_FALSE(run.board.Exists("out/NEW.CTL"));
    if (attack == Attack::kNewFileSwapped) {
      EXPECT_EQ(run.board.Read("out/" + made), "someone else's\r\n") << "theirs, left alone";
    } else {
      EXPECT_TRUE(run.board.List("out").empty());
      EXPECT_TRUE(run.board.List("moved").empty()) << "the run's new file is gone";
    }
  }
}

}  // namespace
