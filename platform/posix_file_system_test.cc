// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/posix_file_system.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <chrono>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "platform/interrupt_removal.h"

#include "tests/e2e/e2e.h"

namespace {

// Opens through a PosixFileSystem of its own and gives back the code left in `failure`. An open
// that succeeds is recorded as a test failure here, and the caller's comparison then runs all the
// same.
int DosCodeOfOpen(const std::string& path) {
  PosixFileSystem fs;
  FileFailure failure;
  EXPECT_EQ(fs.OpenForReading(path, &failure), nullptr) << path;
  return failure.dos_code;
}

TEST(PosixFileSystemTest, OpenFailuresMapOntoDosCodes) {
  ScratchDir dir;
  dir.Write("file", "x");
  dir.MakeDirectory("sub");
  EXPECT_EQ(DosCodeOfOpen(dir / "missing"), 2);
  // POSIX reports ENOENT both here and for the line above. The codes differ because there the last
  // part of the path is missing (2, file not found), while here it is a directory on the way (3,
  // path not found).
  EXPECT_EQ(DosCodeOfOpen(dir / "nodir/missing"), 3);
  EXPECT_EQ(DosCodeOfOpen(dir / "file/inside"), 3) << "a path through a file";
  // POSIX lets a directory be opened read-only, so this refusal has to come from a check of the
  // file's type and not from open() failing.
  EXPECT_EQ(DosCodeOfOpen(dir / "sub"), 5) << "a directory is refused at open";
  // A name without a slash is looked up in the current directory, which exists, so the code is 2
  // and not 3.
  EXPECT_EQ(DosCodeOfOpen("relative-missing-file"), 2);
}

TEST(PosixFileSystemTest, UnreadableFileIsAccessDenied) {
  ScratchDir dir;
  dir.Write("secret", "x");
  chmod((dir / "secret").c_str(), 0);
  // The other user must be able to pass through the directory, so that the refusal comes from the
  // file's own mode.
  chmod(dir.path().c_str(), 0755);
  if (geteuid() != 0) {
    EXPECT_EQ(DosCodeOfOpen(dir / "secret"), 5);
    return;
  }
  // Root reads any file: ask as an ordinary user, in a child process.
  pid_t child = fork();
  if (child == 0) {
    // The group goes first: once the user id is given up, the process may no longer change its
    // group. Exit status 100 stands for a set-up that failed, apart from the DOS codes.
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(100);
    PosixFileSystem fs;
    FileFailure failure;
    // The exit status carries the result to the parent: the DOS code of the refusal, or 101 when
    // the file opened after all. _exit leaves without running the exit handlers inherited from the
    // test program.
    _exit(fs.OpenForReading(dir / "secret", &failure) ? 101 : failure.dos_code);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 5);
}

TEST(PosixFileSystemTest, TooManyOpenFilesIsCodeFour) {
  ScratchDir dir;
  dir.Write("file", "x");
  struct rlimit saved;
  getrlimit(RLIMIT_NOFILE, &saved);
  PosixFileSystem fs;
  std::vector<std::unique_ptr<ReadHandle>> held;
  struct rlimit low = saved;
  // Only the soft limit is lowered, so an ordinary user may raise it again. Descriptors now stay
  // below 16, fewer than the 32 opens tried, so the loop must meet the failure.
  low.rlim_cur = 16;
  setrlimit(RLIMIT_NOFILE, &low);
  FileFailure failure;
  for (int i = 0; i < 32; ++i) {
    auto handle = fs.OpenForReading(dir / "file", &failure);
    if (!handle) break;
    held.push_back(std::move(handle));
  }
  // The sanitizers' runtime needs descriptors of its own, also to check
  // the handles' destruction: give them back first.
  setrlimit(RLIMIT_NOFILE, &saved);
  // The handles have to be held until here: closed one by one, they would free their descriptors
  // and the limit would not be reached.
  held.clear();
  EXPECT_EQ(failure.dos_code, 4);
}

// A missing parent gives 3 whether several levels of it are missing or just the last one, as in
// the second call, whose scratch directory exists.
TEST(PosixFileSystemTest, WorkDirectoryInAMissingDirectoryIsPathNotFound) {
  PosixFileSystem fs;
  FileFailure failure;
  EXPECT_FALSE(fs.MakeWorkDirectory("/no/such/", "tarnvel.", &failure));
  EXPECT_EQ(failure.dos_code, 3);
  ScratchDir dir;
  EXPECT_FALSE(fs.MakeWorkDirectory(dir / "missing/", "tarnvel.", &failure));
  EXPECT_EQ(failure.dos_code, 3);
}

// Reads in pieces of 256 bytes until Read gives 0 or less. An error ends the loop just as the end
// of the file does, so it shows up as missing bytes in the caller's comparison.
std::string ReadAll(ReadHandle& handle) {
  std::string bytes;
  char buffer[256];
  for (long n; (n = handle.Read(buffer, sizeof buffer)) > 0;) bytes.append(buffer, static_cast<size_t>(n));
  return bytes;
}

// lstat looks at the link itself, where stat would follow it. False also when nothing has the
// name.
bool IsLink(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

TEST(PosixFileSystemTest, AWorkDirectoryKeepsToItselfWhateverIsRenamedOrLinked) {
  ScratchDir temp, elsewhere;
  elsewhere.Write("x", "precious");
  PosixFileSystem fs;
  FileFailure failure;
  auto work = fs.MakeWorkDirectory(temp.path() + "/", "tarnvel.", &failure);
  ASSERT_TRUE(work);
  // The name without its directory: "T/tarnvel.abc" under "T" gives "tarnvel.abc", the 1 being for
  // the slash.
  const std::string name = work->Path().substr(temp.path().size() + 1);
  EXPECT_EQ(name.rfind("tarnvel.", 0), 0u) << name;
  struct stat st;
  ASSERT_EQ(stat(work->Path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 077, 0u) << "readable by its owner only";

  auto file = work->CreateFile("x", &failure);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->Write("mine", 4), 4);
  EXPECT_EQ(file->Close(), 0);
  // The first handle is closed by now, so it is the name being taken that refuses this, not a file
  // still open.
  EXPECT_FALSE(work->CreateFile("x", &failure)) << "a file that is there is never opened";
  EXPECT_EQ(failure.error, EEXIST);

  // Another user of TEMP moves the directory and leaves a link to one of
  // theirs in its place, with a link under the file's name to a victim.
  ASSERT_EQ(rename(work->Path().c_str(), (temp / "moved").c_str()), 0);
  ASSERT_EQ(symlink(elsewhere.path().c_str(), work->Path().c_str()), 0);
  // `elsewhere` holds an "x" too, so any access by path would now reach "precious". Reading "mine"
  // shows that the work directory reaches its files through the directory it made, whatever that
  // is called now.
  auto reader = work->OpenFile("x", &failure);
  ASSERT_TRUE(reader);
  EXPECT_EQ(ReadAll(*reader), "mine");
  auto rewriter = work->RewriteFile("x", &failure);
  ASSERT_TRUE(rewriter);
  EXPECT_EQ(rewriter->Write("wiped", 5), 5);
  EXPECT_EQ(rewriter->Close(), 0);
  EXPECT_EQ(temp.Read("moved/x"), "wiped");
  EXPECT_TRUE(work->EraseFile("x", &failure));
  EXPECT_FALSE(temp.Exists("moved/x"));
  EXPECT_EQ(elsewhere.Read("x"), "precious");

  // Remove goes by the name, finds something other than its directory there and refuses with
  // ESTALE. It touches neither the link nor the moved directory, and the same object can still
  // remove its directory once that is back.
  EXPECT_FALSE(work->Remove(&failure)) << "what stands under its name is not its own";
  EXPECT_EQ(failure.error, ESTALE);
  EXPECT_TRUE(IsLink(temp.path() + "/" + name));
  EXPECT_TRUE(temp.Exists("moved"));
  // Put back, it is removed.
  ASSERT_EQ(unlink(work->Path().c_str()), 0);
  ASSERT_EQ(rename((temp / "moved").c_str(), work->Path().c_str()), 0);
  EXPECT_TRUE(work->Remove(&failure));
  EXPECT_TRUE(temp.List().empty());
}

// Runs `make` in a child with the handler the programs install on
// SIGTERM, then SIGTERM: 0 when the handler ran. `make` makes what the
// interrupt must take away and holds it while it runs `then`; false when
// it cannot.
int InterruptedChild(const std::function<bool(const std::function<void()>& then)>& make) {
  // The child gets its own copy of whatever list of things to remove the process keeps, and the
  // parent goes on to look at the files left behind.
  pid_t child = fork();
  if (child == 0) {
    struct sigaction action = {};
    action.sa_handler = [](int) {
      RemoveAfterInterrupt();
      _exit(0);
    };
    sigaction(SIGTERM, &action, nullptr);
    // raise() runs the handler before it returns, so the objects `make` holds are still alive at
    // that moment. The handler leaves by _exit, so no destructor runs: what disappears was taken
    // away by RemoveAfterInterrupt alone.
    make([] { raise(SIGTERM); });
    // Reached only when the handler did not end the child, whether `make` gave up early or the
    // signal did nothing. Its return value is therefore not needed.
    _exit(100);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // -1 stands for a child that did not exit by itself, such as one killed by the signal's default
  // action.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A work directory with a file in it; `tamper` runs before the interrupt.
int InterruptedChild(const std::string& temp, void (*tamper)(const std::string& work)) {
  return InterruptedChild([&](const std::function<void()>& then) {
    PosixFileSystem fs;
    auto work = fs.MakeWorkDirectory(temp + "/", "tarnvel.", nullptr);
    if (!work || !work->CreateFile("x", nullptr)) return false;
    // The names are changed after the directory and its file exist and before the signal, so the
    // clean-up meets the changed state.
    tamper(work->Path());
    then();
    return true;
  });
}

TEST(PosixFileSystemTest, AnInterruptTakesANewOutputAwayAndLeavesTheOldOne) {
  ScratchDir dir;
  dir.Write("out", "old");
  EXPECT_EQ(InterruptedChild([&](const std::function<void()>& then) {
              PosixFileSystem fs;
              auto output = fs.CreateOutput(dir / "out", "test.", nullptr);
              // The new bytes are written but Commit is never called, so the interrupt falls while
              // the output is still under its temporary name.
              if (!output || output->TakeWriter()->Write("new", 3) != 3) return false;
              then();
              return true;
            }),
            0);
  EXPECT_EQ(dir.List(), std::vector<std::string>{"out"});
  EXPECT_EQ(dir.Read("out"), "old");
}

TEST(PosixFileSystemTest, AnInterruptTakesTheWorkDirectoryAwayButNothingInItsPlace) {
  ScratchDir temp;
  EXPECT_EQ(InterruptedChild(temp.path(), [](const std::string&) {}), 0);
  EXPECT_TRUE(temp.List().empty()) << testing::PrintToString(temp.List());

  EXPECT_EQ(InterruptedChild(temp.path(),
                             [](const std::string& work) {
                               // "T/tarnvel.abc" becomes "T/moved", beside the old name, and mkdir
                               // then puts an empty directory under the old name for the clean-up
                               // to leave alone.
                               std::string moved = work.substr(0, work.rfind('/')) + "/moved";
                               rename(work.c_str(), moved.c_str());
                               mkdir(work.c_str(), 0755);
                             }),
            0);
  std::vector<std::string> left = temp.List();
  // Sorted, "moved" comes before the directory whose name begins with "tarnvel.", so left[0] is
  // the one that was moved.
  std::sort(left.begin(), left.end());
  ASSERT_EQ(left.size(), 2u) << "the directory put in its place stays";
  EXPECT_EQ(left[0], "moved");
  EXPECT_TRUE(temp.List("moved").empty()) << "its file is gone, wherever it was moved";
}

// Reads through the descriptor, not the name, so it shows the file that was opened even after
// another has taken its name. The offset is set back first, so the whole file is read.
std::string ReadFd(int fd) {
  std::string bytes;
  char buffer[256];
  lseek(fd, 0, SEEK_SET);
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) bytes.append(buffer, static_cast<size_t>(n));
  return bytes;
}

// Takes the writer out of `output`, which stays usable for Commit or Discard afterwards. True only
// when every byte was taken and Close reported no error; after a short write Close is not called
// explicitly.
bool WriteAndClose(NewOutput& output, const std::string& bytes) {
  std::unique_ptr<WriteHandle> writer = output.TakeWriter();
  return writer->Write(bytes.data(), bytes.size()) == static_cast<long>(bytes.size()) &&
         writer->Close() == 0;
}

// Does not follow links. 0 means that nothing is there, which no existing file can give since its
// type bits are set; callers use this as a test of existence.
mode_t ModeOf(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

TEST(PosixFileSystemTest, ANewOutputTakesTheNameOnlyWhenPutInPlace) {
  ScratchDir dir;
  dir.Write("out", "old");
  // Someone holds the file under the name open: they never see the run's.
  int held = open((dir / "out").c_str(), O_RDWR);
  ASSERT_GE(held, 0);
  PosixFileSystem fs;
  FileFailure failure;
  std::unique_ptr<NewOutput> output = fs.CreateOutput(dir / "out", "test.", &failure);
  ASSERT_TRUE(output);
  EXPECT_FALSE(output->Direct());
  std::vector<std::string> names = dir.List();
  // "out" sorts before "test.", so names[1] is the temporary file.
  std::sort(names.begin(), names.end());
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[1].rfind("test.", 0), 0u) << names[1];
  EXPECT_EQ(output->TemporaryPath(), dir / names[1]);
  EXPECT_EQ(ModeOf(output->TemporaryPath()) & 0777, 0600u) << "nobody else reads it meanwhile";
  ASSERT_TRUE(WriteAndClose(*output, "new"));
  EXPECT_EQ(dir.Read("out"), "old");

  // Set after the output was created, so the bits can only be right if Commit applies the umask:
  // 0664 without 027 is 0640. The umask belongs to the whole process, so it is put back at once.
  mode_t umask_was = umask(027);
  EXPECT_TRUE(output->Commit(0664, &failure)) << failure.error;
  umask(umask_was);
  EXPECT_EQ(dir.Read("out"), "new");
  EXPECT_EQ(ModeOf(dir / "out") & 07777, 0640u) << "the bits given, as the umask allows";
  EXPECT_EQ(dir.List(), std::vector<std::string>{"out"});
  // The old file lives on without a name for whoever has it open: Commit gave the name to another
  // file and did not write into this one.
  EXPECT_EQ(ReadFd(held), "old");
  close(held);
  // Without bits of a file to take, the umask's.
  output = fs.CreateOutput(dir / "out", "test.", &failure);
  ASSERT_TRUE(output && WriteAndClose(*output, "newer"));
  umask_was = umask(002);
  // With no bits given it starts from 0666, and without 002 that is 0664. The 0640 of the file
  // being replaced is not carried over.
  EXPECT_TRUE(output->Commit(std::nullopt, &failure));
  umask(umask_was);
  EXPECT_EQ(ModeOf(dir / "out") & 07777, 0664u);
}

TEST(PosixFileSystemTest, ANewOutputThatIsNotPutInPlaceLeavesTheNameAsItWas) {
  ScratchDir dir;
  dir.Write("out", "old");
  PosixFileSystem fs;
  FileFailure failure;
  auto discarded = fs.CreateOutput(dir / "out", "test.", &failure);
  ASSERT_TRUE(discarded && WriteAndClose(*discarded, "new"));
  EXPECT_TRUE(discarded->Discard(&failure));
  EXPECT_EQ(dir.List(), std::vector<std::string>{"out"});
  {
    // Neither Commit nor Discard is called on this one: the end of the block destroys it, and that
    // alone must remove the temporary file.
    auto dropped = fs.CreateOutput(dir / "out", "test.", &failure);
    ASSERT_TRUE(dropped);
    EXPECT_EQ(dir.List().size(), 2u);
  }
  EXPECT_EQ(dir.List(), std::vector<std::string>{"out"}) << "dropped, it is discarded";
  EXPECT_EQ(dir.Read("out"), "old");
}

TEST(PosixFileSystemTest, AnOldOutputIsRemovedOnlyWhenItIsAFileOfTheRunningUsers) {
  ScratchDir dir;
  dir.Write("target", "precious");
  PosixFileSystem fs;
  FileFailure failure;
  // `make` puts something, or nothing, under the path; `removed` tells whether RemoveOld is to
  // take it away.
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
    bool removed;
  };
  const Case cases[] = {
      {"nothing", [](const std::string&) {}, false},
      {"a file of its own", [&](const std::string& path) { dir.Write("old", "mine"); (void)path; },
       true},
      {"a link to a file",
       [&](const std::string& path) { ASSERT_EQ(symlink((dir / "target").c_str(), path.c_str()), 0); },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir / "old";
    c.make(path);
    bool was = ModeOf(path) != 0;
    auto output = fs.CreateOutput(path, "test.", &failure);
    ASSERT_TRUE(output);
    EXPECT_TRUE(output->Discard(&failure));
    // True means that nothing went wrong, not that something was removed: it is expected for an
    // empty name and for a link left standing too.
    EXPECT_TRUE(output->RemoveOld(&failure)) << failure.error;
    // Still there only if it was there and was not to be removed: false for "nothing", false for
    // the own file, true for the link.
    EXPECT_EQ(ModeOf(path) != 0, was && !c.removed);
    unlink(path.c_str());
  }
  EXPECT_EQ(dir.Read("target"), "precious");
  // Giving a file to another user takes root.
  if (geteuid() != 0) return;
  // As root: a file that another user made stays.
  dir.Write("old", "theirs");
  ASSERT_EQ(chown((dir / "old").c_str(), 65534, 65534), 0);
  auto output = fs.CreateOutput(dir / "old", "test.", &failure);
  ASSERT_TRUE(output);
  EXPECT_TRUE(output->Discard(&failure));
  EXPECT_TRUE(output->RemoveOld(&failure));
  EXPECT_EQ(dir.Read("old"), "theirs");
}

TEST(PosixFileSystemTest, WhatStandsUnderTheNameDecidesHowTheOutputIsWritten) {
  ScratchDir dir;
  dir.Write("target", "precious");
  ASSERT_EQ(symlink("target", (dir / "to-file").c_str()), 0);
  ASSERT_EQ(symlink("nowhere", (dir / "to-nothing").c_str()), 0);
  ASSERT_EQ(symlink("/dev/null", (dir / "to-device").c_str()), 0);
  dir.MakeDirectory("sub");
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  PosixFileSystem fs(std::chrono::milliseconds(100));
  struct Case {
    std::string name;
    int outcome;  // 0 replaced, 1 written directly, else the DOS code of the refusal
  };
  // The order matters for "target" and "to-file": the first leaves "new target" in the file, and
  // the second must replace the link without changing that. Followed, the link would leave "new
  // to-file" there.
  std::vector<Case> cases = {
      {"new", 0}, {"target", 0}, {"to-file", 0}, {"to-nothing", 0}, {"to-device", 1},
      {"/dev/null", 1}, {"sub", 5}, {"sub/", 5}, {"missing/out", 3},
  };
  if (geteuid() == 0) {
    // A link of another user's, to anything, is a trap; so is a FIFO of
    // theirs. A block device is never written (this one has no disk behind
    // it).
    ASSERT_EQ(symlink("/dev/null", (dir / "theirs").c_str()), 0);
    // lchown changes the owner of the link itself; chown would follow it to /dev/null.
    ASSERT_EQ(lchown((dir / "theirs").c_str(), 65534, 65534), 0);
    ASSERT_EQ(mkfifo((dir / "their-fifo").c_str(), 0666), 0);
    ASSERT_EQ(chown((dir / "their-fifo").c_str(), 65534, 65534), 0);
    cases.push_back({"theirs", 5});
    cases.push_back({"their-fifo", 5});
    // Even root may be denied making a device node, in a container for instance, so these cases
    // are added only when it worked.
    if (mknod((dir / "block").c_str(), S_IFBLK | 0600, makedev(0, 0)) == 0) {
      ASSERT_EQ(symlink("block", (dir / "to-block").c_str()), 0);
      cases.push_back({"block", 5});
      cases.push_back({"to-block", 5});
    }
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = c.name[0] == '/' ? c.name : dir / c.name;
    FileFailure failure;
    auto output = fs.CreateOutput(path, "test.", &failure);
    if (c.outcome > 1) {
      EXPECT_FALSE(output);
      EXPECT_EQ(failure.dos_code, c.outcome);
      continue;
    }
    ASSERT_TRUE(output) << failure.error;
    EXPECT_EQ(output->Direct(), c.outcome == 1);
    ASSERT_TRUE(WriteAndClose(*output, "new " + c.name));
    // Commit is called on a direct output as well and has to succeed, so a caller need not tell
    // the two kinds apart.
    EXPECT_TRUE(output->Commit(std::nullopt, &failure)) << failure.error;
    if (c.outcome == 0) {
      EXPECT_TRUE(S_ISREG(ModeOf(path))) << "the name holds the file now, not a link";
      EXPECT_EQ(ReadFileBytes(path), "new " + c.name);
    }
  }
  EXPECT_EQ(dir.Read("target"), "new target") << "a link to it was replaced, not followed";
  // The dangling link was replaced by the file; following it would have created "nowhere".
  EXPECT_FALSE(dir.Exists("nowhere"));
  EXPECT_TRUE(IsLink(dir / "to-device"));
}

TEST(PosixFileSystemTest, AStandardStreamThatIsAFileIsNeitherReplacedNorWrittenDirectly) {
  // As -O/dev/stdout with the run's log going to a file.
  ScratchDir dir;
  dir.Write("log", "the log\n");
  ASSERT_EQ(symlink((dir / "log").c_str(), (dir / "stdout").c_str()), 0);
  int saved = dup(STDOUT_FILENO);
  int log = open((dir / "log").c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(log, 0);
  // Text still buffered must go out to the real standard output; flushed after dup2 it would land
  // in the log and spoil the comparison below.
  std::fflush(stdout);
  dup2(log, STDOUT_FILENO);
  PosixFileSystem fs;
  FileFailure through_link, by_name;
  // Only the outcome is kept here. The checks wait until standard output is back, because a failed
  // one would print into the log.
  bool refused = !fs.CreateOutput(dir / "stdout", "test.", &through_link) &&
                 !fs.CreateOutput(dir / "log", "test.", &by_name);
  dup2(saved, STDOUT_FILENO);
  close(saved);
  close(log);
  EXPECT_TRUE(refused);
  EXPECT_EQ(through_link.dos_code, 5);
  EXPECT_EQ(by_name.dos_code, 5);
  EXPECT_TRUE(IsLink(dir / "stdout"));
  EXPECT_EQ(dir.Read("log"), "the log\n");
  // Just "log" and "stdout": the refusals left no temporary file behind.
  EXPECT_EQ(dir.List().size(), 2u);
}

TEST(PosixFileSystemTest, AFifoIsWrittenOnceItHasAReaderAndRefusedWithoutOne) {
  ScratchDir dir;
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  PosixFileSystem fs(std::chrono::milliseconds(200));
  FileFailure failure;
  auto begin = std::chrono::steady_clock::now();
  EXPECT_FALSE(fs.CreateOutput(dir / "fifo", "test.", &failure));
  // ENXIO is what POSIX gives for opening a FIFO to write, without blocking, while nobody reads
  // it. It is reported only after the whole wait has passed.
  EXPECT_EQ(failure.error, ENXIO);
  EXPECT_GE(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(200));
  // A reader that comes while the run waits.
  std::string got;
  std::thread reader([&] {
    // 50 ms falls well within the 200 ms wait, so CreateOutput normally begins without a reader
    // and has to notice one arriving.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    got = ReadFileBytes(dir / "fifo");
  });
  auto output = fs.CreateOutput(dir / "fifo", "test.", &failure);
  ASSERT_TRUE(output);
  EXPECT_TRUE(output->Direct());
  EXPECT_TRUE(WriteAndClose(*output, "through"));
  // The reader sees the end of the data only once the writer is closed, so closing comes before
  // the join, and `got` is read only after it.
  reader.join();
  EXPECT_EQ(got, "through");
  EXPECT_TRUE(S_ISFIFO(ModeOf(dir / "fifo")));
}

TEST(PosixFileSystemTest, ANewOutputMovedOrReplacedIsNotPutInPlace) {
  ScratchDir dir;
  dir.MakeDirectory("board");
  dir.Write("board/out", "old");
  PosixFileSystem fs;
  FileFailure failure;
  // Another file under the new file's name.
  auto output = fs.CreateOutput(dir / "board/out", "test.", &failure);
  ASSERT_TRUE(output && WriteAndClose(*output, "new"));
  std::string temporary = output->TemporaryPath();
  // The run's file moves to "mine" and a stranger's takes the temporary name. Commit must notice
  // that the name no longer leads to its own file, or it would put "theirs" in place as the
  // output.
  ASSERT_EQ(rename(temporary.c_str(), (dir / "mine").c_str()), 0);
  dir.Write("theirs", "theirs");
  ASSERT_EQ(rename((dir / "theirs").c_str(), temporary.c_str()), 0);
  EXPECT_FALSE(output->Commit(std::nullopt, &failure));
  EXPECT_EQ(failure.error, ESTALE);
  output.reset();
  EXPECT_EQ(ReadFileBytes(temporary), "theirs") << "not the run's to remove";
  EXPECT_EQ(dir.Read("board/out"), "old");
  unlink(temporary.c_str());
  // The directory moved away, another in its place.
  output = fs.CreateOutput(dir / "board/out", "test.", &failure);
  ASSERT_TRUE(output && WriteAndClose(*output, "new"));
  ASSERT_EQ(rename((dir / "board").c_str(), (dir / "moved").c_str()), 0);
  dir.MakeDirectory("board");
  EXPECT_FALSE(output->Commit(std::nullopt, &failure));
  EXPECT_EQ(failure.error, ESTALE);
  output.reset();
  // The temporary file was removed from the directory it was made in, though that is now called
  // "moved". Going by the old path would have missed it.
  EXPECT_EQ(dir.List("moved"), std::vector<std::string>{"out"});
  EXPECT_EQ(dir.Read("moved/out"), "old");
  EXPECT_TRUE(dir.List("board").empty());
}

TEST(PosixFileSystemTest, IdentityIsTheSameThroughLinksAndOtherSpellings) {
  ScratchDir dir;
  dir.Write("a", "x");
  link((dir / "a").c_str(), (dir / "hard").c_str());
  symlink((dir / "a").c_str(), (dir / "soft").c_str());
  PosixFileSystem fs;
  auto a = fs.Identify(dir / "a");
  ASSERT_TRUE(a);
  // A hard link is another name for the same file, and a symbolic link is followed to it, so both
  // compare equal to the first. A name with nothing behind it has no identity.
  EXPECT_EQ(fs.Identify(dir / "hard"), a);
  EXPECT_EQ(fs.Identify(dir / "soft"), a);
  EXPECT_EQ(fs.Identify(dir.path() + "/./a"), a);
  EXPECT_FALSE(fs.Identify(dir / "none"));
}

}  // namespace
