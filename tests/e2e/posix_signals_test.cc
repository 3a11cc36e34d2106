// SPDX-License-Identifier: GPL-2.0-or-later
// The real programs and the signals that end a process: every one that can
// be caught takes the run's temporary files and its unfinished output away
// before the program dies of it, and leaves an earlier output as it was; a
// write that would raise SIGPIPE or SIGXFSZ fails instead and is reported
// as the fatal error it is. A run is held in the middle by a FIFO as its
// input while the signal comes.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "tests/e2e/e2e.h"
#include "tests/e2e/e2e_posix.h"

namespace {

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// NEW is the area add mode adds.
const std::string kSquish = Dos("EchoArea FOO /msg/foo -$\nEchoArea NEW /msg/new -$\n");
const std::string kControl = Dos("MsgArea FOO\n  Tag foo\n  Path /msg/foo\nEnd MsgArea\n");
const std::string kOldOutput = "an older output, corrected by hand\r\n";
const std::vector<std::string> kPacedAdd = {"-MMSGAREA.CTL", "-TSQUISH.CFG", "-RSQAFIX.CFG"};

void WriteBoard(BoardRun& run) {
  run.board.Write("SQUISH.CFG", kSquish);
  run.board.Write("MSGAREA.CTL", kControl);
  run.board.Write("MSGAREA.TRV", kOldOutput);
}

// Starts `binary` in `dir`, its output logged, after `before_exec` in the
// child.
Started StartIn(const std::string& dir, const std::map<std::string, std::string>& environment,
                const std::string& binary, const std::vector<std::string>& arguments,
                const std::function<void()>& before_exec = [] {}) {
  std::vector<std::string> strings = {binary}, env_strings;
  strings.insert(strings.end(), arguments.begin(), arguments.end());
  for (const auto& [name, value] : environment) env_strings.push_back(name + "=" + value);
  std::vector<char*> argv, env;
  for (std::string& s : strings) argv.push_back(s.data());
  for (std::string& s : env_strings) env.push_back(s.data());
  argv.push_back(nullptr);
  env.push_back(nullptr);
  Started started;
  started.io = std::make_shared<ScratchDir>();
  std::string log = *started.io / "log";
  started.pid = fork();
  if (started.pid == 0) {
    int null = open("/dev/null", O_RDWR);
    int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(null, 0);
    dup2(out, 1);
    dup2(out, 2);
    if (chdir(dir.c_str()) != 0) _exit(126);
    before_exec();
    execve(argv[0], argv.data(), env.data());
    _exit(127);
  }
  return started;
}

// The names of the new files of outputs that a run has begun in `dir`.
std::vector<std::string> NewFiles(const ScratchDir& dir) {
  std::vector<std::string> found;
  for (const std::string& name : dir.List())
    if (name.size() > 4 && name.substr(name.size() - 4) == ".new") found.push_back(name);
  return found;
}

TEST(SignalTest, EveryTerminatingSignalTakesTheRunsFilesAwayAndLeavesTheOldOutput) {
  std::vector<int> signals = {SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGVTALRM, SIGPROF, SIGPOLL};
#ifdef SIGRTMIN
  signals.push_back(SIGRTMIN);
  signals.push_back(SIGRTMAX);
#endif
  for (int signal : signals) {
    SCOPED_TRACE(strsignal(signal));
    BoardRun run;
    WriteBoard(run);
    PacedInput sqafix(run.board / "SQAFIX.CFG");
    Started started = Start(run, kPacedAdd, false);
    sqafix.Send(Dos("EchoArea NEW /msg/new \"New talk\"\n"));
    ASSERT_NE(WaitForWorkFile(run.temp), "");
    ASSERT_TRUE(sqafix.WaitUntilRead());
    ASSERT_EQ(kill(started.pid, signal), 0);
    int wstatus = WaitForEnd(started);
    ASSERT_TRUE(WIFSIGNALED(wstatus)) << started.screen;
    EXPECT_EQ(WTERMSIG(wstatus), signal);
    EXPECT_TRUE(run.temp.List().empty()) << testing::PrintToString(run.temp.List());
    EXPECT_TRUE(NewFiles(run.board).empty()) << "an unfinished output is left";
    EXPECT_EQ(run.board.Read("MSGAREA.TRV"), kOldOutput);
  }
}

TEST(SignalTest, AReaderOfTheOutputThatGoesAwayIsABrokenPipe) {
  BoardRun run;
  WriteBoard(run);
  ASSERT_EQ(mkfifo((run.board / "out.fifo").c_str(), 0600), 0);
  int reader = open((run.board / "out.fifo").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  PacedInput sqafix(run.board / "SQAFIX.CFG");
  std::vector<std::string> arguments = kPacedAdd;
  arguments.push_back("-Oout.fifo");
  Started started = Start(run, arguments, false);
  sqafix.Send(Dos("EchoArea NEW /msg/new \"New talk\"\n"));
  ASSERT_NE(WaitForWorkFile(run.temp), "");
  ASSERT_TRUE(sqafix.WaitUntilRead());
  close(reader);  // before the run writes a byte
  sqafix.End();
  int wstatus = WaitForEnd(started);
  ASSERT_TRUE(WIFEXITED(wstatus)) << "ended by signal " << WTERMSIG(wstatus);
  EXPECT_EQ(WEXITSTATUS(wstatus), EPIPE);
  EXPECT_TRUE(Contains(started.screen, "Fatal I/O error 32 writing out.fifo\n(Broken pipe)\n"))
      << started.screen;
  EXPECT_FALSE(Contains(started.screen, "Tarnvel added"));
  EXPECT_TRUE(run.temp.List().empty());
}

TEST(SignalTest, AnOutputPastTheLimitOfAFilesSizeIsAFatalErrorThatCostsNoFile) {
  BoardRun run;
  run.board.Write("SQUISH.CFG", Dos("EchoArea KEEP /msg/keep -$\n"));
  std::string control;
  for (int i = 0; i < 200; ++i) control += "MsgArea KEEP\n  Tag keep\n  Path /msg/keep\nEnd MsgArea\n";
  control += "MsgArea GONE\n  Tag gone\nEnd MsgArea\n";
  run.board.Write("MSGAREA.CTL", Dos(control));
  run.board.Write("MSGAREA.TRV", kOldOutput);
  // Blocks of 512 bytes: room for the log, not for the output.
  ProgramOptions options;
  options.directory = run.board.path();
  options.environment = run.environment;
  ProgramResult result = RunProgram(
      "/bin/sh", {"-c", "ulimit -f 8; exec \"$0\" -Kill -MMSGAREA.CTL -TSQUISH.CFG", TarnvelBinary()},
      options);
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.status, EFBIG) << result.output;
  EXPECT_TRUE(Contains(result.output, "Fatal I/O error 27 writing MSGAREA.TRV\n(File too large)\n"))
      << result.output;
  EXPECT_EQ(run.board.Read("MSGAREA.TRV"), kOldOutput);
  EXPECT_TRUE(NewFiles(run.board).empty());
  EXPECT_TRUE(run.temp.List().empty());
}

TEST(SignalTest, ASignalIgnoredWhenTheRunStartsStaysIgnored) {
  // As under nohup: a hangup does not end the run.
  BoardRun run;
  WriteBoard(run);
  PacedInput sqafix(run.board / "SQAFIX.CFG");
  Started started = StartIn(run.board.path(), run.environment, TarnvelBinary(), kPacedAdd,
                            [] { signal(SIGHUP, SIG_IGN); });
  sqafix.Send(Dos("EchoArea NEW /msg/new \"New talk\"\n"));
  ASSERT_NE(WaitForWorkFile(run.temp), "");
  ASSERT_TRUE(sqafix.WaitUntilRead());
  ASSERT_EQ(kill(started.pid, SIGHUP), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  sqafix.End();
  int wstatus = WaitForEnd(started);
  ASSERT_TRUE(WIFEXITED(wstatus)) << "ended by signal " << WTERMSIG(wstatus);
  EXPECT_EQ(WEXITSTATUS(wstatus), 0);
  EXPECT_TRUE(Contains(started.screen, "Tarnvel added 1 area to MSGAREA.TRV")) << started.screen;
}

TEST(SignalTest, TheConverterInterruptedLeavesNoPartialListAndNoLog) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    ScratchDir dir;
    dir.Write("NACONV.CFG",
              Dos("AREATAG 1:20\nDESC 21:END\nSOURCEFILE list.fifo\nOUTPUTFILE out.na\n"));
    dir.Write("out.na", "the old list\r\n");
    PacedInput source(dir / "list.fifo");
    Started started = StartIn(dir.path(), {{"PATH", "/usr/bin:/bin"}}, NaconvBinary(), {"NACONV.CFG"});
    // A line converted and a line refused: both new files have lines.
    source.Send(Dos("FIDO.SYSOP          Sysops\nTWO TAGS            x\n"));
    ASSERT_TRUE(source.WaitUntilRead());
    // The log is begun when the conversion begins.
    auto log_begun = [&] { return NewFiles(dir).size() == 2 || dir.Exists("NACONV.DAT"); };
    for (int i = 0; i < 2000 && !log_begun(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(log_begun());
    ASSERT_EQ(kill(started.pid, signal), 0);
    int wstatus = WaitForEnd(started);
    ASSERT_TRUE(WIFSIGNALED(wstatus)) << started.screen;
    EXPECT_EQ(WTERMSIG(wstatus), signal);
    EXPECT_TRUE(NewFiles(dir).empty()) << testing::PrintToString(dir.List());
    EXPECT_EQ(dir.Read("out.na"), "the old list\r\n");
    EXPECT_FALSE(dir.Exists("NACONV.DAT"));
  }
}

}  // namespace
