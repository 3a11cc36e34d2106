#include "platform/posix_file_system.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/e2e/e2e.h"

namespace {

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
  EXPECT_EQ(DosCodeOfOpen(dir / "nodir/missing"), 3);
  EXPECT_EQ(DosCodeOfOpen(dir / "file/inside"), 3) << "a path through a file";
  EXPECT_EQ(DosCodeOfOpen(dir / "sub"), 5) << "a directory is refused at open";
  EXPECT_EQ(DosCodeOfOpen("relative-missing-file"), 2);
}

TEST(PosixFileSystemTest, UnreadableFileIsAccessDenied) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads any file";
  ScratchDir dir;
  dir.Write("secret", "x");
  chmod((dir / "secret").c_str(), 0);
  EXPECT_EQ(DosCodeOfOpen(dir / "secret"), 5);
}

TEST(PosixFileSystemTest, TooManyOpenFilesIsCodeFour) {
  ScratchDir dir;
  dir.Write("file", "x");
  struct rlimit saved;
  getrlimit(RLIMIT_NOFILE, &saved);
  PosixFileSystem fs;
  std::vector<std::unique_ptr<ReadHandle>> held;
  struct rlimit low = saved;
  low.rlim_cur = 16;
  setrlimit(RLIMIT_NOFILE, &low);
  FileFailure failure;
  for (int i = 0; i < 32; ++i) {
    auto handle = fs.OpenForReading(dir / "file", &failure);
    if (!handle) break;
    held.push_back(std::move(handle));
  }
  // The limit goes back up first: the sanitizers need a descriptor of their
  // own to check the handles as they are released.
  setrlimit(RLIMIT_NOFILE, &saved);
  held.clear();
  EXPECT_EQ(failure.dos_code, 4);
}

TEST(PosixFileSystemTest, PrivateDirectoryInAMissingDirectoryIsPathNotFound) {
  PosixFileSystem fs;
  FileFailure failure;
  EXPECT_FALSE(fs.MakePrivateDirectory("/no/such/", "tarnvel.", &failure));
  EXPECT_EQ(failure.dos_code, 3);
  ScratchDir dir;
  EXPECT_FALSE(fs.MakePrivateDirectory(dir / "missing/", "tarnvel.", &failure));
  EXPECT_EQ(failure.dos_code, 3);
}

TEST(PosixFileSystemTest, ExclusiveCreateFollowsNoLinkAndOpensNoExistingFile) {
  ScratchDir dir;
  dir.Write("target", "precious");
  symlink((dir / "target").c_str(), (dir / "link").c_str());
  PosixFileSystem fs;
  FileFailure failure;
  EXPECT_EQ(fs.CreateExclusive(dir / "link", &failure), nullptr);
  EXPECT_EQ(fs.CreateExclusive(dir / "target", &failure), nullptr);
  EXPECT_EQ(dir.Read("target"), "precious");
}

TEST(PosixFileSystemTest, IdentityIsTheSameThroughLinksAndOtherSpellings) {
  ScratchDir dir;
  dir.Write("a", "x");
  link((dir / "a").c_str(), (dir / "hard").c_str());
  symlink((dir / "a").c_str(), (dir / "soft").c_str());
  PosixFileSystem fs;
  auto a = fs.Identify(dir / "a");
  ASSERT_TRUE(a);
  EXPECT_EQ(fs.Identify(dir / "hard"), a);
  EXPECT_EQ(fs.Identify(dir / "soft"), a);
  EXPECT_EQ(fs.Identify(dir.path() + "/./a"), a);
  EXPECT_FALSE(fs.Identify(dir / "none"));
}

}  // namespace
