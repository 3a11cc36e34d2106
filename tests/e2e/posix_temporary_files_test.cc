// SPDX-License-Identifier: GPL-2.0-or-later
// The real tarnvel binary and its temporary files: links planted under the
// names it uses, and runs ended by signals or ESC at every stage, on a
// terminal and off it.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "bench/board_generator.h"
#include "tests/e2e/e2e.h"
#include "tests/e2e/e2e_posix.h"

namespace {

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(TemporaryFilesTest, LinksPlantedUnderTheNamesItUsesAreNotFollowed) {
  // A victim elsewhere, and links to it in TEMP and in the current directory
  // under every name the program has used for its temporary files.
  ScratchDir elsewhere;
  elsewhere.Write("victim", "precious\r\n");
  BoardRun run;
  run.board.Write("SQUISH.CFG", Dos("EchoArea FOO /msg/foo -$\nEchoArea BAR /msg/bar -$\n"));
  run.board.Write("SQAFIX.CFG", Dos("EchoArea FOO /msg/foo \"Foo talk\"\n"));
  run.board.Write("MSGAREA.CTL", Dos("MsgArea BAR\n  Tag bar\nEnd MsgArea\n"));
  const std::string victim = elsewhere / "victim";
  for (const std::string& name :
       {kSquishWorkName, kSqaFixWorkName, std::string("t.t"), std::string("tmp.txt"),
        std::string("tarnvel."), std::string("tarnvel.XXXXXX")}) {
    ASSERT_EQ(symlink(victim.c_str(), (run.temp / name).c_str()), 0);
  }
  ASSERT_EQ(symlink(victim.c_str(), (run.board / "tmp.txt").c_str()), 0);
  InputGuard temp_guard(run.temp.path());
  InputGuard victim_guard(elsewhere.path());
  InputGuard board_guard(run.board.path());
  ProgramOptions options;
  options.directory = run.board.path();
  options.environment = run.environment;
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"-MMSGAREA.CTL", "-TSQUISH.CFG", "-RSQAFIX.CFG"},
        std::vector<std::string>{"-TSQUISH.CFG", "-RSQAFIX.CFG", "-ONEW.CTL"},
        std::vector<std::string>{"-Desc", "-MMSGAREA.CTL", "-RSQAFIX.CFG", "-ONEW.CTL"},
        std::vector<std::string>{"-Kill", "-MMSGAREA.CTL", "-TSQUISH.CFG", "-ONEW.CTL"}}) {
    SCOPED_TRACE(testing::PrintToString(arguments));
    options.input = "y";  // the run without a control file asks
    ProgramResult result = RunProgram(TarnvelBinary(), arguments, options);
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(Contains(result.output, "Input Files :")) << result.output;
  }
  victim_guard.ExpectUnchanged();
  temp_guard.ExpectUnchanged();
  board_guard.ExpectUnchanged({"MSGAREA.TRV", "NEW.CTL"});
  EXPECT_EQ(run.temp.List().size(), 6u) << "only the planted links are left";
}

struct Interruption {
  const char* name;
  bool on_terminal;
  int signal;        // sent to the run; 0 for a key typed on its terminal
  std::string keys;  // typed on the terminal (Ctrl-C or ESC)
};

TEST(TemporaryFilesTest, AnInterruptWhileTheWorkFileIsBeingMadeLeavesNothing) {
  const Interruption cases[] = {
      {"SIGINT", false, SIGINT, ""},
      {"SIGTERM", false, SIGTERM, ""},
      {"SIGHUP", false, SIGHUP, ""},
      {"SIGTERM on a terminal", true, SIGTERM, ""},
      {"Ctrl-C on a terminal", true, 0, "\x03"},
      {"ESC on a terminal", true, 0, "\x1b"},
  };
  for (const Interruption& c : cases) {
    SCOPED_TRACE(c.name);
    BoardRun run;
    run.board.Write("MSGAREA.CTL", Dos("MsgArea FOO\n  Tag foo\nEnd MsgArea\n"));
    run.board.Write("SQUISH.CFG", Dos("EchoArea FOO /msg/foo -$\n"));
    PacedInput sqafix(run.board / "SQAFIX.CFG");
    InputGuard guard(run.board.path());
    // The first line waits in the FIFO before the run starts.
    Started started =
        Start(run, {"-MMSGAREA.CTL", "-TSQUISH.CFG", "-RSQAFIX.CFG", "-ONEW.CTL"}, c.on_terminal);
    sqafix.Send(Dos("EchoArea FOO /msg/foo \"Foo talk\"\n"));
    ASSERT_NE(WaitForWorkFile(run.temp), "") << "the run never made its work file";
    EXPECT_EQ(run.board.List().size(), 4u) << "the output is begun before the work files";
    if (c.signal != 0) kill(started.pid, c.signal);
    if (!c.keys.empty()) {
      EXPECT_EQ(write(started.terminal, c.keys.data(), c.keys.size()),
                static_cast<ssize_t>(c.keys.size()));
      // Ctrl-C acts at once; ESC is seen when the next line comes.
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      if (c.keys == "\x1b") sqafix.Send(Dos("EchoArea BAR /msg/bar \"Bar talk\"\n"));
    }
    sqafix.End();
    int wstatus = WaitForEnd(started);
    if (c.signal != 0 || c.keys == "\x03") {
      ASSERT_TRUE(WIFSIGNALED(wstatus)) << "status " << wstatus;
      EXPECT_EQ(WTERMSIG(wstatus), c.signal != 0 ? c.signal : SIGINT);
    } else {
      ASSERT_TRUE(WIFEXITED(wstatus));
      EXPECT_EQ(WEXITSTATUS(wstatus), 0);
      EXPECT_TRUE(Contains(started.screen, "Tarnvel was aborted by the user!")) << started.screen;
    }
    EXPECT_TRUE(run.temp.List().empty()) << "the run left something in TEMP";
    EXPECT_EQ(run.board.List().size(), 3u) << "an interrupted run keeps no output";
    // The test's own writes to the FIFO change its times.
    guard.ExpectUnchanged({"NEW.CTL", "SQAFIX.CFG"});
    if (c.on_terminal) ExpectSaneTerminal(started);
    CloseTerminal(started);
  }
}

TEST(TemporaryFilesTest, SignalsAtAnyMomentOfARunLeaveNothing) {
  // A board big enough that the signals land in every stage of the run:
  // the extraction, the mode, the wiping, the summary.
  BoardRun run;
  BoardShape shape;
  shape.areas = 20000;
  shape.hostile = true;
  ASSERT_TRUE(WriteBoard(GenerateBoard(shape), run.board.path()));
  const std::vector<std::string> arguments[] = {
      {"-MMSGAREA.CTL", "-TSQUISH.CFG", "-RSQAFIX.CFG", "-BBACKBONE.NA", "-OOUT"},
      {"-Kill", "-MMSGAREA.CTL", "-TSQUISH.CFG", "-OOUT"},
      {"-Desc", "-MMSGAREA.CTL", "-RSQAFIX.CFG", "-BBACKBONE.NA", "-OOUT"},
  };
  InputGuard guard(run.board.path());
  int interrupted = 0;
  for (bool on_terminal : {false, true}) {
    for (const auto& mode : arguments) {
      // How long the whole run takes decides where the signals go.
      auto begin = std::chrono::steady_clock::now();
      Started whole = Start(run, mode, on_terminal);
      int wstatus = WaitForEnd(whole);
      CloseTerminal(whole);
      ASSERT_TRUE(WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0);
      auto length = std::chrono::steady_clock::now() - begin;
      ASSERT_TRUE(run.board.Exists("OUT"));
      const std::string complete = run.board.Read("OUT");
      // The board's files and OUT, or without it.
      const size_t files_on_board = run.board.List().size();
      for (int step = 0; step < 5; ++step) {
        for (int signal : {SIGINT, SIGTERM}) {
          SCOPED_TRACE(mode[0] + (on_terminal ? " on a terminal" : "") + " step " +
                       std::to_string(step) + " signal " + std::to_string(signal));
          unlink((run.board / "OUT").c_str());
          Started started = Start(run, mode, on_terminal);
          std::this_thread::sleep_for(length * step / 5);
          kill(started.pid, signal);
          wstatus = WaitForEnd(started);
          if (WIFSIGNALED(wstatus)) {
            ++interrupted;
            EXPECT_EQ(WTERMSIG(wstatus), signal);
            // A signal after the summary, while the program exits, finds
            // the output complete and kept; before that, none is kept.
            if (run.board.Exists("OUT")) {
              EXPECT_EQ(run.board.Read("OUT"), complete) << "a partial output was kept";
            }
          } else {
            EXPECT_EQ(WEXITSTATUS(wstatus), 0);
          }
          EXPECT_TRUE(run.temp.List().empty()) << "the run left something in TEMP";
          EXPECT_EQ(run.board.List().size(), files_on_board - (run.board.Exists("OUT") ? 0 : 1))
              << "the run left a file on the board";
          if (on_terminal) ExpectSaneTerminal(started);
          CloseTerminal(started);
        }
      }
    }
  }
  guard.ExpectUnchanged({"OUT"});
  EXPECT_GT(interrupted, 0) << "no signal arrived during a run";
}

}  // namespace
