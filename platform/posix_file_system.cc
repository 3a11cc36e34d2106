// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/posix_file_system.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <random>

#include "platform/dos_error_code.h"
#include "platform/interrupt_removal.h"

namespace {

constexpr int kAccessDenied = 5;

// A directory held only to work inside it: where the host allows, a handle
// that needs no permission to read the directory's list.
#ifdef O_PATH
constexpr int kHeldDirectory = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int kHeldDirectory = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

void Fail(FileFailure* failure, int error, const std::string& path) {
  if (failure != nullptr) *failure = FileFailure{error, DosErrorCode(error, path)};
}

FileIdentity IdentityOf(const struct stat& st) {
  return FileIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
                      S_ISREG(st.st_mode)};
}

// A handle's close: its descriptor is given up whatever close says.
int CloseOnce(int& fd) {
  int closing = fd;
  fd = -1;
  return ::close(closing) != 0 ? errno : 0;
}

class PosixReadHandle : public ReadHandle {
 public:
  explicit PosixReadHandle(int fd) : fd_(fd) {}
  ~PosixReadHandle() override {
    if (fd_ >= 0) ::close(fd_);
  }
  long Read(char* buffer, size_t size) override {
    for (;;) {
      ssize_t n = ::read(fd_, buffer, size);
      if (n >= 0) return static_cast<long>(n);
      if (errno != EINTR) return -errno;
    }
  }
  int Rewind() override { return ::lseek(fd_, 0, SEEK_SET) < 0 ? errno : 0; }
  int Close() override { return CloseOnce(fd_); }

 private:
  int fd_;
};

class PosixWriteHandle : public WriteHandle {
 public:
  PosixWriteHandle(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  ~PosixWriteHandle() override {
    if (fd_ >= 0) ::close(fd_);
  }
  long Write(const char* data, size_t size) override {
    for (;;) {
      ssize_t n = ::write(fd_, data, size);
      if (n >= 0) return static_cast<long>(n);
      if (errno != EINTR) return -errno;
    }
  }
  std::optional<FileIdentity> Identity() override {
    struct stat st;
    if (::fstat(fd_, &st) != 0) return std::nullopt;
    return IdentityOf(st);
  }
  bool Truncate(FileFailure* failure) override {
    struct stat st;
    if (::fstat(fd_, &st) == 0 && !S_ISREG(st.st_mode)) return true;
    if (::ftruncate(fd_, 0) == 0) return true;
    Fail(failure, errno, path_);
    return false;
  }
  int Close() override { return CloseOnce(fd_); }

 private:
  int fd_;
  std::string path_;
};

// A read handle for a file that is open, or the failure; directories are
// refused.
std::unique_ptr<ReadHandle> ReadHandleFor(int fd, const std::string& path, FileFailure* failure) {
  if (fd < 0) {
    Fail(failure, errno, path);
    return nullptr;
  }
  struct stat st;
  int error = 0;
  if (::fstat(fd, &st) != 0)
    error = errno;
  else if (S_ISDIR(st.st_mode))
    error = EISDIR;
  if (error != 0) {
    ::close(fd);
    Fail(failure, error, path);
    return nullptr;
  }
  return std::make_unique<PosixReadHandle>(fd);
}

// An existing file for writing, without emptying it. Under kOnlyToADevice a
// link is followed only when it leads to a device or a pipe.
int OpenExisting(const std::string& path, LinkRule links, int flags, FileFailure* failure) {
  if (links == LinkRule::kFollow) return ::open(path.c_str(), flags);
  int fd = ::open(path.c_str(), flags | O_NOFOLLOW);
  if (fd >= 0 || errno != ELOOP) return fd;
  fd = ::open(path.c_str(), flags);
  struct stat st;
  if (fd >= 0 && ::fstat(fd, &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) return fd;
  if (fd >= 0) ::close(fd);
  if (failure != nullptr) *failure = FileFailure{ELOOP, kAccessDenied};
  errno = ELOOP;
  return -2;  // refused; the failure is set
}

class PosixWorkDirectory : public WorkDirectory {
 public:
  PosixWorkDirectory(int parent_fd, int dir_fd, std::string name, std::string path, int slot)
      : parent_fd_(parent_fd), dir_fd_(dir_fd), name_(std::move(name)), path_(std::move(path)),
        slot_(slot) {}
  ~PosixWorkDirectory() override { Release(); }

  const std::string& Path() const override { return path_; }

  std::unique_ptr<WriteHandle> CreateFile(const std::string& name, FileFailure* failure) override {
    // Named for removal in the same step that makes it.
    BlockedInterrupts blocked;
    if (!RegisterWorkFile(slot_, name)) {
      Fail(failure, ENAMETOOLONG, FilePath(name));
      return nullptr;
    }
    int fd = ::openat(dir_fd_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                      0600);
    if (fd < 0) {
      Fail(failure, errno, FilePath(name));
      ForgetWorkFile(slot_, name);
      return nullptr;
    }
    return std::make_unique<PosixWriteHandle>(fd, FilePath(name));
  }

  std::unique_ptr<ReadHandle> OpenFile(const std::string& name, FileFailure* failure) override {
    return ReadHandleFor(::openat(dir_fd_, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC),
                         FilePath(name), failure);
  }

  std::unique_ptr<WriteHandle> RewriteFile(const std::string& name, FileFailure* failure) override {
    int fd = ::openat(dir_fd_, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC,
                      0600);
    if (fd < 0) {
      Fail(failure, errno, FilePath(name));
      return nullptr;
    }
    return std::make_unique<PosixWriteHandle>(fd, FilePath(name));
  }

  bool EraseFile(const std::string& name, FileFailure* failure) override {
    BlockedInterrupts blocked;
    if (::unlinkat(dir_fd_, name.c_str(), 0) != 0) {
      Fail(failure, errno, FilePath(name));
      return false;
    }
    ForgetWorkFile(slot_, name);
    return true;
  }

  bool Remove(FileFailure* failure) override {
    if (dir_fd_ < 0) {
      Fail(failure, ENOENT, path_);
      return false;
    }
    BlockedInterrupts blocked;
    struct stat here, held;
    if (::fstatat(parent_fd_, name_.c_str(), &here, AT_SYMLINK_NOFOLLOW) != 0) {
      Fail(failure, errno, path_);
      return false;
    }
    if (::fstat(dir_fd_, &held) != 0 || here.st_dev != held.st_dev || here.st_ino != held.st_ino) {
      Fail(failure, ESTALE, path_);
      return false;
    }
    if (::unlinkat(parent_fd_, name_.c_str(), AT_REMOVEDIR) != 0) {
      Fail(failure, errno, path_);
      return false;
    }
    Release();
    return true;
  }

 private:
  std::string FilePath(const std::string& name) const { return path_ + "/" + name; }

  void Release() {
    if (dir_fd_ < 0) return;
    ForgetWorkDirectory(slot_);
    ::close(dir_fd_);
    ::close(parent_fd_);
    dir_fd_ = parent_fd_ = -1;
  }

  int parent_fd_;
  int dir_fd_;
  std::string name_;
  std::string path_;
  int slot_;
};

std::string RandomLetters(size_t count) {
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static std::mt19937_64 generator{std::random_device{}()};
  std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
  std::string letters;
  for (size_t i = 0; i < count; ++i) letters += kLetters[pick(generator)];
  return letters;
}

// The directory part of a path ("." for none) and its last component.
std::pair<std::string, std::string> SplitPath(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

}  // namespace

std::unique_ptr<ReadHandle> PosixFileSystem::OpenForReading(const std::string& path,
                                                            FileFailure* failure) {
  return ReadHandleFor(::open(path.c_str(), O_RDONLY | O_CLOEXEC), path, failure);
}

std::unique_ptr<ReadHandle> PosixFileSystem::OpenRegularFileForReading(const std::string& path,
                                                                       FileFailure* failure) {
  auto refuse = [failure] {
    if (failure != nullptr) *failure = FileFailure{EACCES, kAccessDenied};
    return nullptr;
  };
  // Most names that are no regular file are refused before they are
  // opened: opening a device may already do something.
  struct stat st;
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return refuse();
  // Without blocking, so that a pipe put there meanwhile cannot hold the
  // open until someone writes to it; and never as the controlling terminal.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    Fail(failure, errno, path);
    return nullptr;
  }
  int flags = ::fcntl(fd, F_GETFL);
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || flags < 0 ||
      ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return refuse();
  }
  return std::make_unique<PosixReadHandle>(fd);
}

std::unique_ptr<WriteHandle> PosixFileSystem::OpenForWriting(const std::string& path, LinkRule links,
                                                             bool* created, FileFailure* failure) {
  constexpr int kFlags = O_WRONLY | O_NOCTTY | O_CLOEXEC;
  if (created != nullptr) *created = false;
  int fd = -1;
  // A name that goes away or comes back meanwhile is tried again.
  for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
    // Never through a link: O_EXCL refuses any name that is there.
    fd = ::open(path.c_str(), kFlags | O_CREAT | O_EXCL, 0666);
    if (fd >= 0) {
      if (created != nullptr) *created = true;
      break;
    }
    if (errno != EEXIST) break;
    fd = OpenExisting(path, links, kFlags, failure);
    if (fd == -2) return nullptr;
    if (fd < 0 && errno == ENOENT && links == LinkRule::kFollow) {
      // A link to nothing yet: the file is made where it leads.
      fd = ::open(path.c_str(), kFlags | O_CREAT, 0666);
      break;
    }
    if (fd < 0 && errno != ENOENT) break;
  }
  if (fd < 0) {
    Fail(failure, errno, path);
    return nullptr;
  }
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    Fail(failure, EISDIR, path);
    return nullptr;
  }
  return std::make_unique<PosixWriteHandle>(fd, path);
}

bool PosixFileSystem::Erase(const std::string& path, const FileIdentity& identity,
                            FileFailure* failure) {
  // The name is looked at and erased in one directory held between the two,
  // so that no rename of a directory on the way makes it another name.
  auto [dir, name] = SplitPath(path);
  int dir_fd = ::open(dir.c_str(), kHeldDirectory);
  if (dir_fd < 0) {
    Fail(failure, errno, path);
    return false;
  }
  struct stat st;
  int error = 0;
  if (::fstatat(dir_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
    error = errno;
  else if (!(IdentityOf(st) == identity))
    error = ESTALE;
  else if (::unlinkat(dir_fd, name.c_str(), 0) != 0)
    error = errno;
  ::close(dir_fd);
  if (error == 0) return true;
  Fail(failure, error, path);
  return false;
}

std::unique_ptr<WorkDirectory> PosixFileSystem::MakeWorkDirectory(const std::string& parent,
                                                                  const std::string& prefix,
                                                                  FileFailure* failure) {
  // The would-be entry names the failure, so that a missing parent reads
  // "path not found".
  const std::string entry = parent + prefix;
  int parent_fd = ::open(parent.c_str(), kHeldDirectory);
  if (parent_fd < 0) {
    Fail(failure, errno, entry);
    return nullptr;
  }
  // From its making until it is named for removal, no interrupt comes.
  BlockedInterrupts blocked;
  std::string name;
  int error = EEXIST;
  for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
    name = prefix + RandomLetters(6);
    error = ::mkdirat(parent_fd, name.c_str(), 0700) == 0 ? 0 : errno;
  }
  int dir_fd = -1;
  if (error == 0) {
    dir_fd = ::openat(parent_fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st;
    if (dir_fd < 0)
      error = errno;
    else if (::fstat(dir_fd, &st) != 0 || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0)
      error = ESTALE;  // not the directory just made: someone put another in its place
  }
  int slot = error == 0 ? RegisterWorkDirectory(parent_fd, dir_fd, name) : -1;
  if (error == 0 && slot < 0) {
    error = EMFILE;
    ::unlinkat(parent_fd, name.c_str(), AT_REMOVEDIR);
  }
  if (error != 0) {
    if (dir_fd >= 0) ::close(dir_fd);
    ::close(parent_fd);
    Fail(failure, error, entry);
    return nullptr;
  }
  return std::make_unique<PosixWorkDirectory>(parent_fd, dir_fd, name, parent + name, slot);
}

std::optional<FileIdentity> PosixFileSystem::Identify(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return IdentityOf(st);
}
