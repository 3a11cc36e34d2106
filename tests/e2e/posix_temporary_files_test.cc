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

namespace {

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

const std::string kSquishWorkName = "SqshTmp\xFE.\xFE\xFE\xFE";
const std::string kSqaFixWorkName = "Sqaftmp\xFE.\xFE\xFE\xFE";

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

// A FIFO stands in for SQAFIX.CFG, so that the run waits inside the
// extraction of its work files for as long as the test likes (SQUISH.CFG is
// read whole on the command line, before the output exists). The test holds
// it open for reading and writing both: the run's opens never wait, and no
// write of the test's meets a FIFO without a reader.
class PacedInput {
 public:
  explicit PacedInput(const std::string& path) {
    EXPECT_EQ(mkfifo(path.c_str(), 0644), 0);
    fd_ = open(path.c_str(), O_RDWR);
  }
  void Send(const std::string& lines) {
    EXPECT_EQ(write(fd_, lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
  }
  void End() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }
  ~PacedInput() { End(); }

 private:
  int fd_ = -1;
};

// Waits until the run has made its work directory and its SqaFix work file,
// the one that it makes from the paced input.
bool WaitForWorkFile(const ScratchDir& temp) {
  for (int i = 0; i < 5000; ++i) {
    for (const std::string& dir : temp.List())
      for (const std::string& file : temp.List(dir))
        if (file == kSqaFixWorkName) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

struct Started {
  pid_t pid = -1;
  int terminal = -1;  // the terminal's controlling side, if it runs on one
  int terminal_slave = -1;
  std::string screen;
};

// Starts tarnvel in the board directory, on a terminal of its own when asked.
Started Start(const BoardRun& run, const std::vector<std::string>& arguments, bool on_terminal) {
  Started started;
  std::string slave_name;
  if (on_terminal) {
    started.terminal = posix_openpt(O_RDWR | O_NOCTTY);
    EXPECT_GE(started.terminal, 0);
    grantpt(started.terminal);
    unlockpt(started.terminal);
    slave_name = ptsname(started.terminal);
    started.terminal_slave = open(slave_name.c_str(), O_RDWR | O_NOCTTY);
    struct termios mode;
    tcgetattr(started.terminal_slave, &mode);
    mode.c_lflag |= ICANON | ECHO | ISIG;
    tcsetattr(started.terminal_slave, TCSANOW, &mode);
  }
  std::vector<std::string> env_strings;
  for (const auto& [name, value] : run.environment) env_strings.push_back(name + "=" + value);
  env_strings.push_back("TERM=vt100");
  std::vector<char*> env;
  for (std::string& s : env_strings) env.push_back(s.data());
  env.push_back(nullptr);
  std::vector<std::string> arg_strings{TarnvelBinary()};
  arg_strings.insert(arg_strings.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& s : arg_strings) argv.push_back(s.data());
  argv.push_back(nullptr);
  started.pid = fork();
  if (started.pid == 0) {
    if (on_terminal) {
      setsid();
      int fd = open(slave_name.c_str(), O_RDWR);  // becomes the controlling terminal
      dup2(fd, 0);
      dup2(fd, 1);
      dup2(fd, 2);
    } else {
      int null = open("/dev/null", O_RDWR);
      dup2(null, 0);
      dup2(null, 1);
      dup2(null, 2);
    }
    if (chdir(run.board.path().c_str()) != 0) _exit(126);
    execve(argv[0], argv.data(), env.data());
    _exit(127);
  }
  return started;
}

// Reads what the run shows, until it ends; returns its wait status.
int WaitForEnd(Started& started) {
  int wstatus = 0;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (;;) {
    if (started.terminal >= 0) {
      struct pollfd fd = {started.terminal, POLLIN, 0};
      char buffer[4096];
      while (poll(&fd, 1, 0) > 0 && (fd.revents & POLLIN)) {
        ssize_t n = read(started.terminal, buffer, sizeof buffer);
        if (n <= 0) break;
        started.screen.append(buffer, static_cast<size_t>(n));
      }
    }
    if (waitpid(started.pid, &wstatus, WNOHANG) == started.pid) return wstatus;
    if (std::chrono::steady_clock::now() > deadline) {
      ADD_FAILURE() << "the run did not end";
      kill(started.pid, SIGKILL);
      waitpid(started.pid, &wstatus, 0);
      return wstatus;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

void ExpectSaneTerminal(const Started& started) {
  struct termios mode;
  ASSERT_EQ(tcgetattr(started.terminal_slave, &mode), 0);
  EXPECT_TRUE(mode.c_lflag & ICANON) << "the terminal is left in raw mode";
  EXPECT_TRUE(mode.c_lflag & ECHO) << "the terminal is left without echo";
}

void CloseTerminal(Started& started) {
  if (started.terminal_slave >= 0) close(started.terminal_slave);
  if (started.terminal >= 0) close(started.terminal);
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
    ASSERT_TRUE(WaitForWorkFile(run.temp)) << "the run never made its work file";
    EXPECT_TRUE(run.board.Exists("NEW.CTL")) << "the output is made before the work files";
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
    EXPECT_FALSE(run.board.Exists("NEW.CTL")) << "an interrupted run keeps no output";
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
