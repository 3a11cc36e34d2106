// SPDX-License-Identifier: GPL-2.0-or-later
// The real programs, run by root, against another local user who may add
// names to the board's directory (group-writable and sticky, as BBS door
// programs need it) and plants things under the output's name before or
// while the run writes: links to a disk or to the control file, files of
// their own held open, FIFOs; and against two runs with one output name.
// The directory is not world-writable, so that the kernel's protections of
// links and FIFOs (which guard world-writable sticky directories only)
// play no part: what holds is the programs' own doing. The other user is
// uid 65534, taken by a child of the test that gives up root; a test that
// needs it is skipped when the tests do not run as root. Races run a
// bounded number of times, and say how many.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "tests/e2e/e2e.h"
#include "tests/e2e/e2e_posix.h"

namespace {

constexpr uid_t kOtherUser = 65534;
constexpr gid_t kOtherGroup = 65534;

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

struct stat StatOf(const std::string& path) {
  struct stat st = {};
  lstat(path.c_str(), &st);
  return st;
}

const std::string kSecret = "; the sysop's own note: the modem password is swordfish";
const std::string kSquish = Dos("EchoArea FOO /msg/foo -$\n");
// Kill mode takes BAR out, Update-Description mode gives FOO its text.
const std::string kControl = Dos(kSecret + "\nMsgArea FOO\n  Tag foo\n  Path /msg/foo\n"
                                 "  Desc old\nEnd MsgArea\nMsgArea BAR\n  Tag bar\n"
                                 "  Path /msg/bar\nEnd MsgArea\n");
const std::string kList = Dos("FOO                 Foo talk\n");

// A board only root and the other user's group may add names to.
void ShareWithTheOtherUser(const ScratchDir& dir) {
  ASSERT_EQ(chown(dir.path().c_str(), 0, kOtherGroup), 0);
  ASSERT_EQ(chmod(dir.path().c_str(), 01770), 0);
}

void WriteBoard(BoardRun& run) {
  run.board.Write("SQUISH.CFG", kSquish);
  run.board.Write("MSGAREA.CTL", kControl);
  run.board.Write("BACKBONE.NA", kList);
  chmod((run.board / "MSGAREA.CTL").c_str(), 0600);
  ShareWithTheOtherUser(run.board);
}

// A child of the test's, ended and waited for however the test ends.
struct Child {
  pid_t pid = -1;
  ~Child() {
    if (pid <= 0) return;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  // Its exit status, once it has ended.
  int Wait() {
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    pid = -1;
    return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  }
};

// Runs `act` as the other user in a child; true when it did all it meant.
bool AsTheOtherUser(const std::function<bool()>& act) {
  pid_t pid = fork();
  if (pid == 0) {
    if (setgid(kOtherGroup) != 0 || setuid(kOtherUser) != 0) _exit(2);
    _exit(act() ? 0 : 1);
  }
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  return WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0;
}

ProgramResult RunIn(const ScratchDir& dir, const BoardRun* board, const std::string& binary,
                    const std::vector<std::string>& arguments) {
  ProgramOptions options;
  options.directory = dir.path();
  options.environment = board ? board->environment
                              : std::map<std::string, std::string>{{"PATH", "/usr/bin:/bin"}};
  return RunProgram(binary, arguments, options);
}

// What the run writes when nobody works against it.
std::string CleanOutput(const std::vector<std::string>& arguments) {
  BoardRun run;
  WriteBoard(run);
  std::vector<std::string> all = arguments;
  all.push_back("-OCLEAN");
  ProgramResult result = RunIn(run.board, &run, TarnvelBinary(), all);
  EXPECT_TRUE(Contains(result.output, "Tarnvel altered ")) << result.output;
  return run.board.Read("CLEAN");
}

const std::vector<std::string> kKill = {"-Kill", "-MMSGAREA.CTL", "-TSQUISH.CFG"};
const std::vector<std::string> kDesc = {"-Desc", "-MMSGAREA.CTL", "-BBACKBONE.NA"};

std::vector<std::string> With(std::vector<std::string> arguments, const std::string& more) {
  arguments.push_back(more);
  return arguments;
}

// A block device on a file of the test's own, for as long as it lives.
class LoopDevice {
 public:
  explicit LoopDevice(const ScratchDir& dir) : image_(dir / "disk.img") {
    dir.Write("disk.img", std::string(64 * 1024, '\0'));
    std::string command = "losetup -f --show " + image_ + " 2>/dev/null";
    if (FILE* out = popen(command.c_str(), "r")) {
      char line[256] = {};
      if (fgets(line, sizeof line, out) != nullptr) device_ = line;
      pclose(out);
    }
    while (!device_.empty() && device_.back() == '\n') device_.pop_back();
  }
  ~LoopDevice() {
    if (!device_.empty()) std::system(("losetup -d " + device_ + " 2>/dev/null").c_str());
  }
  const std::string& device() const { return device_; }
  // What is on the disk, read through the device.
  std::string Bytes() const { return ReadFileBytes(device_); }

 private:
  std::string image_;
  std::string device_;
};

TEST(OutputNameAttackTest, ABlockDeviceIsNeverWrittenWhateverLeadsToIt) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root for another user and a loop device";
  if (access("/usr/sbin/losetup", X_OK) != 0 && access("/sbin/losetup", X_OK) != 0)
    GTEST_SKIP() << "no losetup";
  ScratchDir images;
  LoopDevice loop(images);
  if (loop.device().empty()) GTEST_SKIP() << "no loop device could be set up";
  const std::string zeros(64 * 1024, '\0');
  ASSERT_EQ(loop.Bytes(), zeros);
  struct Case {
    const char* name;
    bool converter;
    std::string output;  // the name the program is told
    bool others_link;    // a link to the device, made by the other user; else by root
  };
  const Case cases[] = {
      {"the other user's link as tarnvel's output", false, "MSGAREA.TRV", true},
      {"the sysop's own link as tarnvel's output", false, "MSGAREA.TRV", false},
      {"the device named itself", false, loop.device(), false},
      {"the other user's link as OUTPUTFILE", true, "out.na", true},
      {"the other user's link as NACONV.DAT", true, "NACONV.DAT", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BoardRun run;
    WriteBoard(run);
    run.board.Write("NACONV.CFG",
                    Dos("AREATAG 1:20\nDESC 21:END\nSOURCEFILE BACKBONE.NA\nOUTPUTFILE out.na\n"));
    const std::string link = run.board / c.output;
    if (c.output[0] != '/') {
      if (c.others_link) {
        ASSERT_TRUE(AsTheOtherUser([&] { return symlink(loop.device().c_str(), link.c_str()) == 0; }));
      } else {
        ASSERT_EQ(symlink(loop.device().c_str(), link.c_str()), 0);
      }
    }
    ProgramResult result =
        c.converter ? RunIn(run.board, nullptr, NaconvBinary(), {"NACONV.CFG"})
                    : RunIn(run.board, &run, TarnvelBinary(), With(kKill, "-O" + c.output));
    EXPECT_EQ(result.status, 1) << result.output;
    EXPECT_TRUE(Contains(result.output, "Error accessing : " + c.output + "\n\nReason : Access denied\n"))
        << result.output;
    EXPECT_FALSE(Contains(result.output, "Tarnvel altered"));
    EXPECT_FALSE(Contains(result.output, "NACONV run completed!"));
    EXPECT_EQ(loop.Bytes(), zeros) << "the disk was written";
    EXPECT_TRUE(run.temp.List().empty());
  }
}

TEST(OutputNameAttackTest, NeitherProgramWritesThroughALinkUnderItsOutputsName) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root for another user";
  for (bool converter : {false, true}) {
    for (bool others : {true, false}) {
      SCOPED_TRACE(std::string(converter ? "naconv, " : "tarnvel, ") +
                   (others ? "the other user's link" : "the sysop's own link"));
      // The file the link leads to stands for one of root's that neither
      // program reads.
      ScratchDir elsewhere;
      elsewhere.Write("passwd", "root:x:0:0::/root:/bin/sh\n");
      BoardRun run;
      WriteBoard(run);
      run.board.Write("NACONV.CFG", Dos("AREATAG 1:20\nDESC 21:END\nSOURCEFILE BACKBONE.NA\n"
                                        "OUTPUTFILE out.na\n"));
      const std::string target = elsewhere / "passwd";
      const std::string name = converter ? "out.na" : "MSGAREA.TRV", link = run.board / name;
      if (others) {
        ASSERT_TRUE(AsTheOtherUser([&] { return symlink(target.c_str(), link.c_str()) == 0; }));
      } else {
        ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
      }
      ProgramResult result = converter ? RunIn(run.board, nullptr, NaconvBinary(), {"NACONV.CFG"})
                                       : RunIn(run.board, &run, TarnvelBinary(), kKill);
      EXPECT_EQ(elsewhere.Read("passwd"), "root:x:0:0::/root:/bin/sh\n") << "the target was written";
      if (others) {
        // Not plainly the sysop's meaning: refused.
        EXPECT_EQ(result.status, 1);
        EXPECT_TRUE(Contains(result.output, "Error accessing : " + name + "\n\nReason : Access denied\n"))
            << result.output;
        EXPECT_TRUE(S_ISLNK(StatOf(link).st_mode));
      } else {
        // The link is replaced by the output.
        EXPECT_EQ(result.status, 0) << result.output;
        EXPECT_TRUE(S_ISREG(StatOf(link).st_mode));
        EXPECT_EQ(run.board.Read(name), converter ? kList : CleanOutput(kKill));
      }
    }
  }
}

TEST(OutputNameAttackTest, AFileAnotherUserMadeUnderTheOutputsNameIsReplacedNeverOpened) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root for another user";
  const std::string expected = CleanOutput(kKill);
  BoardRun run;
  WriteBoard(run);
  const std::string path = run.board / "MSGAREA.TRV";
  // The other user makes the file first and holds it open; it tells what
  // it could read through its descriptor after the run, and then writes
  // through it.
  int ready[2], go[2], told[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(go), 0);
  ASSERT_EQ(pipe(told), 0);
  Child other;
  other.pid = fork();
  if (other.pid == 0) {
    if (setgid(kOtherGroup) != 0 || setuid(kOtherUser) != 0) _exit(2);
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL, 0666);
    fchmod(fd, 0666);
    char byte = 'r';
    if (fd < 0 || write(ready[1], &byte, 1) != 1 || read(go[0], &byte, 1) != 1) _exit(3);
    char seen[4096];
    ssize_t n = pread(fd, seen, sizeof seen, 0);
    if (n > 0 && write(told[1], seen, static_cast<size_t>(n)) != n) _exit(4);
    close(told[1]);
    if (pwrite(fd, "theirs\r\n", 8, 0) != 8) _exit(5);
    _exit(0);
  }
  char byte;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  ProgramResult result = RunIn(run.board, &run, TarnvelBinary(), kKill);
  ASSERT_EQ(write(go[1], "g", 1), 1);
  close(told[1]);
  std::string seen;
  char buffer[4096];
  for (ssize_t n; (n = read(told[0], buffer, sizeof buffer)) > 0;) seen.append(buffer, static_cast<size_t>(n));
  EXPECT_EQ(other.Wait(), 0);
  for (int fd : {ready[0], ready[1], go[0], go[1], told[0]}) close(fd);

  EXPECT_EQ(result.status, 0) << result.output;
  EXPECT_TRUE(Contains(result.output, "Tarnvel altered 1 area in MSGAREA.TRV")) << result.output;
  EXPECT_EQ(seen, "") << "the other user read the run's output";
  EXPECT_FALSE(Contains(seen, kSecret));
  EXPECT_EQ(run.board.Read("MSGAREA.TRV"), expected) << "the other user wrote into the output";
  struct stat st = StatOf(path);
  EXPECT_EQ(st.st_uid, 0u) << "the output is the run's own file";
  EXPECT_EQ(st.st_mode & 07777, 0600u) << "as private as the control file";
}

TEST(OutputNameAttackTest, AFileMadeAgainAndAgainUnderTheOutputsNameNeverBecomesTheOutput) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root for another user";
  constexpr int kRuns = 100;
  const std::string expected = CleanOutput(kKill);
  BoardRun run;
  WriteBoard(run);
  const std::string path = run.board / "MSGAREA.NEW";
  // The other user makes the file whenever the name is free, keeps every
  // one open, and at the end looks in them all for the control file's text.
  Child other;
  other.pid = fork();
  if (other.pid == 0) {
    if (setgid(kOtherGroup) != 0 || setuid(kOtherUser) != 0) _exit(2);
    static volatile sig_atomic_t stop = 0;
    signal(SIGTERM, [](int) { stop = 1; });
    std::vector<int> held;
    bool leaked = false;
    auto look = [&](int fd) {
      char seen[8192];
      ssize_t n = pread(fd, seen, sizeof seen, 0);
      if (n > 0 && std::string(seen, static_cast<size_t>(n)).find("swordfish") != std::string::npos)
        leaked = true;
    };
    while (!stop) {
      int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL, 0666);
      if (fd < 0) continue;
      fchmod(fd, 0666);
      held.push_back(fd);
      if (held.size() > 900) {
        look(held.front());
        close(held.front());
        held.erase(held.begin());
      }
    }
    for (int fd : held) look(fd);
    _exit(leaked ? 1 : 0);
  }
  int replaced = 0;
  for (int i = 0; i < kRuns; ++i) {
    // The nightly job's "rm -f" before its run.
    unlink(path.c_str());
    ProgramResult result = RunIn(run.board, &run, TarnvelBinary(), With(kKill, "-OMSGAREA.NEW"));
    ASSERT_EQ(result.status, 0) << "run " << i + 1 << "\n" << result.output;
    struct stat st = StatOf(path);
    ASSERT_EQ(st.st_uid, 0u) << "run " << i + 1 << " left the other user's file as its output";
    ASSERT_EQ(st.st_mode & 07777, 0600u) << "run " << i + 1;
    ASSERT_EQ(run.board.Read("MSGAREA.NEW"), expected) << "run " << i + 1;
    ++replaced;
  }
  kill(other.pid, SIGTERM);
  EXPECT_EQ(other.Wait(), 0) << "the other user read the control file's text through a file of theirs";
  std::printf("%d runs against a name made again and again, each output the run's own\n", replaced);
}

TEST(OutputNameAttackTest, AFifoOfAnotherUsersIsRefusedAtOnceAndGetsNothing) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root for another user";
  BoardRun run;
  WriteBoard(run);
  const std::string fifo = run.board / "MSGAREA.TRV";
  ASSERT_TRUE(AsTheOtherUser([&] { return mkfifo(fifo.c_str(), 0666) == 0; }));
  // The other user's reader, there before the run.
  int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  auto begin = std::chrono::steady_clock::now();
  ProgramResult result = RunIn(run.board, &run, TarnvelBinary(), kKill);
  EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(5));
  EXPECT_EQ(result.status, 1) << result.output;
  EXPECT_TRUE(Contains(result.output, "Error accessing : MSGAREA.TRV\n\nReason : Access denied\n"))
      << result.output;
  char buffer[4096];
  EXPECT_LE(read(reader, buffer, sizeof buffer), 0) << "the FIFO's reader got the control file";
  close(reader);
  EXPECT_TRUE(S_ISFIFO(StatOf(fifo).st_mode));
  EXPECT_TRUE(run.temp.List().empty());
}

TEST(OutputNameAttackTest, TheSysopsFifoIsWrittenAndItsOpenNeverHoldsOffASignal) {
  const std::string expected = CleanOutput(kKill);
  // With a reader: the whole output goes through it.
  {
    BoardRun run;
    WriteBoard(run);
    ASSERT_EQ(mkfifo((run.board / "out.fifo").c_str(), 0600), 0);
    std::string got;
    std::thread reader([&] { got = ReadFileBytes(run.board / "out.fifo"); });
    ProgramResult result = RunIn(run.board, &run, TarnvelBinary(), With(kKill, "-Oout.fifo"));
    reader.join();
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_TRUE(Contains(result.output, "Tarnvel altered 1 area in out.fifo")) << result.output;
    EXPECT_EQ(got, expected);
  }
  // Without one: the run waits for it, and SIGTERM ends the wait and the
  // run, leaving nothing.
  BoardRun run;
  WriteBoard(run);
  ASSERT_EQ(mkfifo((run.board / "out.fifo").c_str(), 0600), 0);
  Started started = Start(run, With(kKill, "-Oout.fifo"), false);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_EQ(kill(started.pid, SIGTERM), 0);
  int wstatus = 0;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (waitpid(started.pid, &wstatus, WNOHANG) != started.pid) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(started.pid, SIGKILL);
      waitpid(started.pid, &wstatus, 0);
      FAIL() << "SIGTERM did not end a run that waits for its FIFO";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(WIFSIGNALED(wstatus)) << wstatus;
  EXPECT_EQ(WTERMSIG(wstatus), SIGTERM);
  EXPECT_TRUE(run.temp.List().empty());
  EXPECT_EQ(run.board.List().size(), 4u) << testing::PrintToString(run.board.List());
}

TEST(OutputNameAttackTest, TwoRunsWithOneOutputNameEachLeaveAWholeOutputOfOneOfThem) {
  constexpr int kPairs = 100;
  const std::string killed = CleanOutput(kKill), described = CleanOutput(kDesc);
  ASSERT_NE(killed, described);
  BoardRun run;
  WriteBoard(run);
  int kill_last = 0, desc_last = 0;
  for (int i = 0; i < kPairs; ++i) {
    ProgramResult first, second;
    std::thread a([&] { first = RunIn(run.board, &run, TarnvelBinary(), With(kKill, "-OOUT")); });
    std::thread b([&] { second = RunIn(run.board, &run, TarnvelBinary(), With(kDesc, "-OOUT")); });
    a.join();
    b.join();
    ASSERT_EQ(first.status, 0) << first.output;
    ASSERT_EQ(second.status, 0) << second.output;
    ASSERT_TRUE(Contains(first.output, "Tarnvel altered 1 area in OUT")) << first.output;
    ASSERT_TRUE(Contains(second.output, "Tarnvel altered 1 area in OUT")) << second.output;
    std::string out = run.board.Read("OUT");
    ASSERT_TRUE(out == killed || out == described) << "pair " << i + 1 << " left neither's output";
    ++(out == killed ? kill_last : desc_last);
    ASSERT_EQ(run.board.List().size(), 4u) << "pair " << i + 1 << " left a file";
  }
  std::printf("%d pairs side by side: Kill's output left %d times, Desc's %d times\n", kPairs,
              kill_last, desc_last);
}

TEST(OutputNameAttackTest, TheOutputIsNoMoreReadableThanTheFileItIsMadeFrom) {
  struct Case {
    mode_t from, umask, output;
  };
  const Case cases[] = {{0600, 022, 0600}, {0640, 027, 0640}, {0666, 027, 0640}, {0644, 077, 0600}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " " + std::to_string(c.umask));
    BoardRun run;
    WriteBoard(run);
    run.board.Write("NACONV.CFG", Dos("AREATAG 1:20\nDESC 21:END\nSOURCEFILE list.txt\n"
                                      "OUTPUTFILE out.na\n"));
    run.board.Write("list.txt", Dos("FOO                 Foo talk\nTWO TAGS            x\n"));
    chmod((run.board / "MSGAREA.CTL").c_str(), c.from);
    chmod((run.board / "list.txt").c_str(), c.from);
    char umask_command[64];
    std::snprintf(umask_command, sizeof umask_command, "umask %03o; exec \"$0\" \"$@\"",
                  static_cast<unsigned>(c.umask));
    for (const auto& [binary, arguments] :
         {std::pair{TarnvelBinary(), kKill}, std::pair{NaconvBinary(), std::vector<std::string>{"NACONV.CFG"}}}) {
      std::vector<std::string> all = {"-c", umask_command, binary};
      all.insert(all.end(), arguments.begin(), arguments.end());
      ProgramResult result = RunIn(run.board, &run, "/bin/sh", all);
      EXPECT_EQ(result.status, 0) << result.output;
    }
    for (const char* name : {"MSGAREA.TRV", "out.na", "NACONV.DAT"})
      EXPECT_EQ(StatOf(run.board / name).st_mode & 07777, c.output) << name;
  }
}

TEST(OutputNameAttackTest, AWorkDirectoryThatCannotBeHeldIsNotLeftBehind) {
#ifdef __SANITIZE_ADDRESS__
  // The sanitizers' runtime needs descriptors of its own to check a run,
  // and without them reports what is no fault of the program's.
  GTEST_SKIP() << "not under the sanitizers";
#endif
  // Every limit of open files from too few to start at all to enough: at
  // one of them the work directory is made but cannot be opened.
  BoardRun run;
  WriteBoard(run);
  run.board.Write("MSGAREA.TRV", "the old output\r\n");
  run.board.Write("SQAFIX.CFG", Dos("EchoArea FOO /msg/foo \"Foo\"\n"));
  int refused = 0, done = 0;
  for (int files = 3; files <= 24; ++files) {
    SCOPED_TRACE(files);
    std::vector<std::string> all = {"-c", "ulimit -n " + std::to_string(files) + "; exec \"$0\" \"$@\"",
                                    TarnvelBinary()};
    all.insert(all.end(), kKill.begin(), kKill.end());
    all.push_back("-RSQAFIX.CFG");
    ProgramResult result = RunIn(run.board, &run, "/bin/sh", all);
    EXPECT_TRUE(run.temp.List().empty()) << testing::PrintToString(run.temp.List()) << "\n"
                                         << result.output;
    EXPECT_EQ(run.board.List().size(), 5u) << testing::PrintToString(run.board.List());
    if (result.status == 0) {
      ++done;
      run.board.Write("MSGAREA.TRV", "the old output\r\n");
    } else {
      ++refused;
      EXPECT_EQ(run.board.Read("MSGAREA.TRV"), "the old output\r\n") << result.output;
    }
  }
  EXPECT_GT(refused, 0);
  EXPECT_GT(done, 0);
  std::printf("22 limits of open files: %d runs refused or failed, %d done\n", refused, done);
}

}  // namespace
