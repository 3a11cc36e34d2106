// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/posix_file_system.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include <gtest/gtest.h>

#include "platform/interrupt_removal.h"

#include "tests/e2e/e2e.h"

namespace {

// Runs the POSIX file system on real files in scratch directories and checks its DOS codes, its
// rules for links and the identities it gives. What needs another user or a deadly signal happens
// in a forked child that answers through its exit status. Several tests rename or replace names
// between two calls, to show that the file meant is still reached or the call refused. The helper
// here opens a path that must fail and returns the DOS code.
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
  // The errno is ENOENT as in the line before; the missing directory on the way turns 2 into 3.
  EXPECT_EQ(DosCodeOfOpen(dir / "nodir/missing"), 3);
  EXPECT_EQ(DosCodeOfOpen(dir / "file/inside"), 3) << "a path through a file";
  EXPECT_EQ(DosCodeOfOpen(dir / "sub"), 5) << "a directory is refused at open";
  EXPECT_EQ(DosCodeOfOpen("relative-missing-file"), 2);
}

TEST(PosixFileSystemTest, UnreadableFileIsAccessDenied) {
  ScratchDir dir;
  dir.Write("secret", "x");
  chmod((dir / "secret").c_str(), 0);
  // The child below gives up root and must still pass through the directory, so that the refusal
  // comes from the file's own mode.
  chmod(dir.path().c_str(), 0755);
  if (geteuid() != 0) {
    EXPECT_EQ(DosCodeOfOpen(dir / "secret"), 5);
    return;
  }
  // Root reads any file: ask as an ordinary user, in a child process.
  pid_t child = fork();
  if (child == 0) {
    // The group changes first, because setgid would be refused once the user is no longer root.
    // Status 100 marks a failed setup, apart from the DOS codes.
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(100);
    PosixFileSystem fs;
    FileFailure failure;
    // The status carries the answer: 101 when the file opened, otherwise the DOS code. _exit keeps
    // the child from running the exit handlers it inherited.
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
  // Only the soft limit is lowered, so the saved one can be restored without privilege. At most 16
  // descriptors can then be open, and 32 tries that keep their handles must run out.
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
  held.clear();
  EXPECT_EQ(failure.dos_code, 4);
}

TEST(PosixFileSystemTest, WorkDirectoryInAMissingDirectoryIsPathNotFound) {
  PosixFileSystem fs;
  FileFailure failure;
  EXPECT_FALSE(fs.MakeWorkDirectory("/no/such/", "tarnvel.", &failure));
  // 3 and not 2, because the failure is named by the entry that would have been made inside the
  // missing directory.
  EXPECT_EQ(failure.dos_code, 3);
  ScratchDir dir;
  EXPECT_FALSE(fs.MakeWorkDirectory(dir / "missing/", "tarnvel.", &failure));
  EXPECT_EQ(failure.dos_code, 3);
}

std::string ReadAll(ReadHandle& handle) {
  std::string bytes;
  char buffer[256];
  // A negative count ends the loop just as 0 does, so a read error shows up as missing text.
  for (long n; (n = handle.Read(buffer, sizeof buffer)) > 0;) bytes.append(buffer, static_cast<size_t>(n));
  return bytes;
}

bool IsLink(const std::string& path) {
  struct stat st;
  // lstat looks at the entry itself, where stat would describe what the link leads to.
  return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

TEST(PosixFileSystemTest, AWorkDirectoryKeepsToItselfWhateverIsRenamedOrLinked) {
  ScratchDir temp, elsewhere;
  elsewhere.Write("x", "precious");
  PosixFileSystem fs;
  FileFailure failure;
  auto work = fs.MakeWorkDirectory(temp.path() + "/", "tarnvel.", &failure);
  ASSERT_TRUE(work);
  // The name ends in random letters, so it is cut from the path: the scratch directory and one
  // slash are skipped.
  const std::string name = work->Path().substr(temp.path().size() + 1);
  EXPECT_EQ(name.rfind("tarnvel.", 0), 0u) << name;
  struct stat st;
  ASSERT_EQ(stat(work->Path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 077, 0u) << "readable by its owner only";

  auto file = work->CreateFile("x", &failure);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->Write("mine", 4), 4);
  EXPECT_EQ(file->Close(), 0);
  EXPECT_FALSE(work->CreateFile("x", &failure)) << "a file that is there is never opened";
  EXPECT_EQ(failure.error, EEXIST);

  // Another user of TEMP moves the directory and leaves a link to one of
  // theirs in its place, with a link under the file's name to a victim.
  ASSERT_EQ(rename(work->Path().c_str(), (temp / "moved").c_str()), 0);
  ASSERT_EQ(symlink(elsewhere.path().c_str(), work->Path().c_str()), 0);
  // By path this would now reach the other directory's x, "precious"; only the descriptor held
  // since the making leads to "mine".
  auto reader = work->OpenFile("x", &failure);
  ASSERT_TRUE(reader);
  EXPECT_EQ(ReadAll(*reader), "mine");
  auto rewriter = work->RewriteFile("x", &failure);
  ASSERT_TRUE(rewriter);
  EXPECT_EQ(rewriter->Write("wiped", 5), 5);
  EXPECT_EQ(rewriter->Close(), 0);
  // The rewriting also went to the directory that was moved, not to what stands under the old
  // path.
  EXPECT_EQ(temp.Read("moved/x"), "wiped");
  EXPECT_TRUE(work->EraseFile("x", &failure));
  EXPECT_FALSE(temp.Exists("moved/x"));
  EXPECT_EQ(elsewhere.Read("x"), "precious");

  EXPECT_FALSE(work->Remove(&failure)) << "what stands under its name is not its own";
  EXPECT_EQ(failure.error, ESTALE);
  EXPECT_TRUE(IsLink(temp.path() + "/" + name));
  EXPECT_TRUE(temp.Exists("moved"));
  // Put back, it is removed.
  ASSERT_EQ(unlink(work->Path().c_str()), 0);
  ASSERT_EQ(rename((temp / "moved").c_str(), work->Path().c_str()), 0);
  // The refused call kept its descriptors, so the same object can try again once its directory is
  // back under its name.
  EXPECT_TRUE(work->Remove(&failure));
  EXPECT_TRUE(temp.List().empty());
}

// In a child: a work directory with a file in it, then SIGTERM with the
// handler the programs install; `tamper` runs in between.
int InterruptedChild(const std::string& temp, void (*tamper)(const std::string& work)) {
  pid_t child = fork();
  if (child == 0) {
    struct sigaction action = {};
    action.sa_handler = [](int) {
      // The handler ends in _exit, which runs no destructors: whatever is gone afterwards was
      // removed by this call.
      RemoveAfterInterrupt();
      _exit(0);
    };
    sigaction(SIGTERM, &action, nullptr);
    PosixFileSystem fs;
    auto work = fs.MakeWorkDirectory(temp + "/", "tarnvel.", nullptr);
    if (!work || !work->CreateFile("x", nullptr)) _exit(100);
    tamper(work->Path());
    // raise returns only after the handler has run, so the 101 below is reached only if the
    // handler did not end the process.
    raise(SIGTERM);
    _exit(101);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // 0 comes from the handler, 100 from a failed setup, and -1 stands for a child that did not exit
  // by itself.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(PosixFileSystemTest, AnInterruptTakesTheWorkDirectoryAwayButNothingInItsPlace) {
  ScratchDir temp;
  EXPECT_EQ(InterruptedChild(temp.path(), [](const std::string&) {}), 0);
  EXPECT_TRUE(temp.List().empty()) << testing::PrintToString(temp.List());

  EXPECT_EQ(InterruptedChild(temp.path(),
                             [](const std::string& work) {
                               std::string moved = work.substr(0, work.rfind('/')) + "/moved";
                               // The work directory moves away and a new, empty one takes its
                               // name, so that removal by name alone would take the wrong one.
                               rename(work.c_str(), moved.c_str());
                               mkdir(work.c_str(), 0755);
                             }),
            0);
  std::vector<std::string> left = temp.List();
  // The other entry begins with "tarnvel.", and m sorts before t, so "moved" comes first whatever
  // the random letters are.
  std::sort(left.begin(), left.end());
  ASSERT_EQ(left.size(), 2u) << "the directory put in its place stays";
  EXPECT_EQ(left[0], "moved");
  EXPECT_TRUE(temp.List("moved").empty()) << "its file is gone, wherever it was moved";
}

TEST(PosixFileSystemTest, OpeningForWritingEmptiesNothingUntilAsked) {
  ScratchDir dir;
  dir.Write("file", "precious");
  PosixFileSystem fs;
  FileFailure failure;
  // Starts as true so that the check below shows the call itself cleared it.
  bool created = true;
  auto handle = fs.OpenForWriting(dir / "file", LinkRule::kOnlyToADevice, &created, &failure);
  ASSERT_TRUE(handle);
  EXPECT_FALSE(created);
  EXPECT_EQ(dir.Read("file"), "precious");
  // One identity is read from the open descriptor, the other from the path; they must agree for
  // Erase to accept a file known by its handle.
  EXPECT_EQ(handle->Identity(), fs.Identify(dir / "file"));
  EXPECT_TRUE(handle->Truncate(&failure));
  EXPECT_EQ(dir.Read("file"), "");
  auto fresh = fs.OpenForWriting(dir / "new", LinkRule::kOnlyToADevice, &created, &failure);
  ASSERT_TRUE(fresh);
  EXPECT_TRUE(created);
  auto device = fs.OpenForWriting("/dev/null", LinkRule::kOnlyToADevice, &created, &failure);
  ASSERT_TRUE(device);
  EXPECT_TRUE(device->Truncate(&failure)) << "a device has nothing to empty";
}

TEST(PosixFileSystemTest, ALinkIsFollowedToADeviceOnlyWhenTheRuleSaysSo) {
  ScratchDir dir;
  dir.Write("target", "precious");
  symlink("target", (dir / "to-file").c_str());
  symlink("nowhere", (dir / "to-nothing").c_str());
  symlink("/dev/null", (dir / "to-device").c_str());
  PosixFileSystem fs;
  FileFailure failure;
  for (const char* name : {"to-file", "to-nothing"}) {
    EXPECT_FALSE(fs.OpenForWriting(dir / name, LinkRule::kOnlyToADevice, nullptr, &failure)) << name;
    // The link to nothing gives access denied as well, not 2: when the second open fails, the link
    // counts as refused.
    EXPECT_EQ(failure.dos_code, 5) << name;
  }
  // The refusal must not have created the target of the link on the way.
  EXPECT_FALSE(dir.Exists("nowhere"));
  EXPECT_TRUE(fs.OpenForWriting(dir / "to-device", LinkRule::kOnlyToADevice, nullptr, &failure));
  bool created = true;
  auto through = fs.OpenForWriting(dir / "to-file", LinkRule::kFollow, &created, &failure);
  ASSERT_TRUE(through);
  EXPECT_FALSE(created);
  EXPECT_EQ(through->Identity(), fs.Identify(dir / "target"));
  // The exclusive open stops at the link and the plain one finds no target, so the last open
  // creates it.
  EXPECT_TRUE(fs.OpenForWriting(dir / "to-nothing", LinkRule::kFollow, nullptr, &failure));
  EXPECT_TRUE(dir.Exists("nowhere")) << "made where the link leads";
  EXPECT_EQ(dir.Read("target"), "precious");
}

TEST(PosixFileSystemTest, ANameIsErasedOnlyWhileItNamesTheFileMeant) {
  ScratchDir dir;
  dir.Write("out", "mine");
  PosixFileSystem fs;
  FileFailure failure;
  // Taken while the file is still called "out"; the identity stays with the file when the name
  // changes.
  FileIdentity mine = *fs.Identify(dir / "out");
  // Someone puts a link to it, then another file, under its name.
  ASSERT_EQ(rename((dir / "out").c_str(), (dir / "moved").c_str()), 0);
  ASSERT_EQ(symlink("moved", (dir / "out").c_str()), 0);
  // The link leads to the right file but has an inode of its own, and the link is what would be
  // erased.
  EXPECT_FALSE(fs.Erase(dir / "out", mine, &failure));
  EXPECT_EQ(failure.error, ESTALE);
  EXPECT_TRUE(IsLink(dir / "out"));
  ASSERT_EQ(unlink((dir / "out").c_str()), 0);
  // The first file still exists as "moved", so the new one cannot be given its inode.
  dir.Write("out", "theirs");
  EXPECT_FALSE(fs.Erase(dir / "out", mine, &failure));
  EXPECT_EQ(dir.Read("out"), "theirs");
  // The identity fits under the new name, so the erase goes through; the repeat below finds no
  // entry and gives code 2.
  EXPECT_TRUE(fs.Erase(dir / "moved", mine, &failure));
  EXPECT_FALSE(dir.Exists("moved"));
  EXPECT_FALSE(fs.Erase(dir / "moved", mine, &failure));
  EXPECT_EQ(failure.dos_code, 2);
}

TEST(PosixFileSystemTest, IdentityIsTheSameThroughLinksAndOtherSpellings) {
  ScratchDir dir;
  dir.Write("a", "x");
  link((dir / "a").c_str(), (dir / "hard").c_str());
  symlink((dir / "a").c_str(), (dir / "soft").c_str());
  PosixFileSystem fs;
  auto a = fs.Identify(dir / "a");
  ASSERT_TRUE(a);
  // A hard link is a second name for the same inode, while the soft one below matches because
  // Identify follows it.
  EXPECT_EQ(fs.Identify(dir / "hard"), a);
  EXPECT_EQ(fs.Identify(dir / "soft"), a);
  EXPECT_EQ(fs.Identify(dir.path() + "/./a"), a);
  EXPECT_FALSE(fs.Identify(dir / "none"));
}

}  // namespace
