// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/posix_file_system.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <random>

#include "platform/dos_error_code.h"
#include "platform/interrupt_removal.h"

namespace {

// A directory held only to work inside it: where the host allows, a handle
// that needs no permission to read the directory's list.
#ifdef O_PATH
constexpr int kHeldDirectory = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
// Opening this way needs read permission on the directory, which the form above does without.
constexpr int kHeldDirectory = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

// A null failure drops the details. The path goes along because the errno alone does not settle
// the DOS code: ENOENT is 2 for a missing file but 3 for a missing directory on the way.
void Fail(FileFailure* failure, int error, const std::string& path) {
  if (failure != nullptr) *failure = FileFailure{error, DosErrorCode(error, path)};
}

FileIdentity IdentityOf(const struct stat& st) {
  return FileIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

// A handle's close: its descriptor is given up whatever close says.
int CloseOnce(int& fd) {
  // The member is cleared before the call, so that the destructor does not close the number a
  // second time, when it may already belong to another file.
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
  std::optional<PermissionBits> Permissions() override {
    struct stat st;
    if (::fstat(fd_, &st) != 0) return std::nullopt;
    return static_cast<PermissionBits>(st.st_mode & 07777);
  }

 private:
  int fd_;
};

class PosixWriteHandle : public WriteHandle {
 public:
  explicit PosixWriteHandle(int fd) : fd_(fd) {}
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
  int Close() override { return CloseOnce(fd_); }

 private:
  int fd_;
};

// A read handle for a file that is open, or the failure; directories are
// refused.
std::unique_ptr<ReadHandle> ReadHandleFor(int fd, const std::string& path, FileFailure* failure) {
  // Callers pass the result of their open unchecked; a failed one is reported here from errno.
  if (fd < 0) {
    Fail(failure, errno, path);
    return nullptr;
  }
  struct stat st;
  // Kept apart from errno, which the close below may overwrite. A directory opens for reading
  // without an error, so it has to be recognised here.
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

class PosixWorkDirectory : public WorkDirectory {
 public:
  PosixWorkDirectory(int parent_fd, int dir_fd, std::string name, std::string path, int slot)
      : parent_fd_(parent_fd), dir_fd_(dir_fd), name_(std::move(name)), path_(std::move(path)),
        slot_(slot) {}
  // Does not call Remove: a caller that wants the directory gone must do so first.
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
    return std::make_unique<PosixWriteHandle>(fd);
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
    return std::make_unique<PosixWriteHandle>(fd);
  }

  bool EraseFile(const std::string& name, FileFailure* failure) override {
    BlockedInterrupts blocked;
    if (::unlinkat(dir_fd_, name.c_str(), 0) != 0) {
      Fail(failure, errno, FilePath(name));
      return false;
    }
    // Only after the erase has succeeded, so that a file still there stays named for removal.
    ForgetWorkFile(slot_, name);
    return true;
  }

  // Removes the directory only while its name in the parent still leads to the one held open, and
  // only when it is empty. After a failure the descriptors are kept, so the call can be repeated.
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
    // A different device or inode means that something else now stands under the name, and removal
    // by name would hit that instead.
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

  // Takes the directory out of the registry before closing, since the registry was given these
  // descriptor numbers. The -1 makes a later call, such as the destructor's after Remove, do
  // nothing.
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
  // The range includes its upper end and sizeof counts the closing zero: 62 characters make 63, so
  // picks run from 0 to 61.
  std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
  std::string letters;
  for (size_t i = 0; i < count; ++i) letters += kLetters[pick(generator)];
  return letters;
}

// The directory part of a path ("." for none) and its last component.
std::pair<std::string, std::string> SplitPath(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  // "/a" gives "/" and "a", where cutting before the slash would leave an empty directory; "out/a"
  // gives "out" and "a".
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// The path of `name` in `dir` as SplitPath gave it.
std::string InDirectory(const std::string& dir, const std::string& name) {
  if (dir == ".") return name;
  return dir == "/" ? "/" + name : dir + "/" + name;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Only these may have put a link, a device or a FIFO under an output's name
// for the run to write through: anyone else's is a trap.
bool TrustedOwner(const struct stat& st) { return st.st_uid == ::geteuid() || st.st_uid == 0; }

// The file of the program's own standard input, output or error, such as
// -O/dev/stdout leads to when the log goes to a file: writing that stream
// is what was meant, and putting a new file in place of its name is not.
bool IsAStandardStream(const struct stat& st) {
  if (!S_ISREG(st.st_mode)) return false;
  for (int fd = 0; fd <= 2; ++fd) {
    struct stat stream;
    if (::fstat(fd, &stream) == 0 && SameFile(stream, st)) return true;
  }
  return false;
}

mode_t CurrentUmask() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// A device or a FIFO, written directly.
class PosixDirectOutput : public DirectOutput {
 public:
  PosixDirectOutput(int fd, const struct stat& st, std::string path)
      : DirectOutput(IdentityOf(st), std::move(path)), fd_(fd) {}
  ~PosixDirectOutput() override {
    if (fd_ >= 0) ::close(fd_);
  }
  std::unique_ptr<WriteHandle> TakeWriter() override {
    int fd = fd_;
    fd_ = -1;
    return std::make_unique<PosixWriteHandle>(fd);
  }

 private:
  int fd_;
};

// A new file beside the output's name, in a directory held from its making
// on: it is put in place, removed, and its name looked at through that
// directory's handle only.
class PosixReplacingOutput : public NewOutput {
 public:
  PosixReplacingOutput(int dir_fd, const struct stat& dir, std::string dir_path,
                       std::string name, std::string temporary, std::string temporary_path,
                       int fd, int writer_fd, const struct stat& st, int slot)
      : dir_fd_(dir_fd), dir_(dir), dir_path_(std::move(dir_path)), name_(std::move(name)),
        temporary_(std::move(temporary)), temporary_path_(std::move(temporary_path)), fd_(fd),
        writer_fd_(writer_fd), identity_(IdentityOf(st)), slot_(slot) {}
  ~PosixReplacingOutput() override {
    if (pending_) Discard(nullptr);
    if (pending_) ForgetNewFile(slot_);  // its directory is let go of now
    if (writer_fd_ >= 0) ::close(writer_fd_);
    ::close(fd_);
    ::close(dir_fd_);
  }

  // A descriptor of its own: the one kept here gives the file its
  // permissions once the writer is closed.
  std::unique_ptr<WriteHandle> TakeWriter() override {
    int fd = writer_fd_;
    writer_fd_ = -1;
    return std::make_unique<PosixWriteHandle>(fd);
  }
  bool Direct() const override { return false; }
  FileIdentity Identity() const override { return identity_; }
  const std::string& TemporaryPath() const override { return temporary_path_; }

  bool Commit(std::optional<PermissionBits> permissions, FileFailure* failure) override {
    if (!pending_) return Refuse(failure, ENOENT);
    BlockedInterrupts blocked;
    if (int error = StillInPlace(); error != 0) return Refuse(failure, error);
    mode_t mode = (permissions ? static_cast<mode_t>(*permissions) & 0777 : 0666) & ~CurrentUmask();
    if (::fchmod(fd_, mode) != 0) return Refuse(failure, errno);
    if (::renameat(dir_fd_, temporary_.c_str(), dir_fd_, name_.c_str()) != 0)
      return Refuse(failure, errno);
    Done();
    return true;
  }

  bool Discard(FileFailure* failure) override {
    if (!pending_) return true;
    BlockedInterrupts blocked;
    struct stat st;
    // A name that no longer names the file made holds nothing of the run's.
    if (::fstatat(dir_fd_, temporary_.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        IdentityOf(st) == identity_ && ::unlinkat(dir_fd_, temporary_.c_str(), 0) != 0 &&
        errno != ENOENT)
      return Refuse(failure, errno);
    Done();
    return true;
  }

  bool RemoveOld(FileFailure* failure) override {
    struct stat st;
    if (::fstatat(dir_fd_, name_.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
      return errno == ENOENT || Refuse(failure, errno);
    if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) return true;
    if (::unlinkat(dir_fd_, name_.c_str(), 0) != 0 && errno != ENOENT)
      return Refuse(failure, errno);
    return true;
  }

 private:
  bool Refuse(FileFailure* failure, int error) const {
    Fail(failure, error, InDirectory(dir_path_, name_));
    return false;
  }

  // 0 while the new file is the run's own and its directory is where the
  // output's path names it; else why not.
  int StillInPlace() const {
    struct stat st, here;
    if (::fstatat(dir_fd_, temporary_.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno;
    if (!(IdentityOf(st) == identity_)) return ESTALE;
    if (::stat(dir_path_.c_str(), &here) != 0) return errno;
    return SameFile(here, dir_) ? 0 : ESTALE;
  }

  void Done() {
    pending_ = false;
    ForgetNewFile(slot_);
  }

  int dir_fd_;
  struct stat dir_;
  std::string dir_path_;
  std::string name_;
  std::string temporary_;
  std::string temporary_path_;
  int fd_;
  int writer_fd_;
  FileIdentity identity_;
  int slot_;
  bool pending_ = true;
};

// Opens the device or FIFO `name` of the directory, found as `target`
// (through the link `link`, when there is one), without waiting on it:
// a FIFO with no reader yet is tried again until `wait` has passed.
std::unique_ptr<NewOutput> OpenDirect(int dir_fd, const std::string& name, const std::string& path,
                                      const struct stat* link, const struct stat& target,
                                      std::chrono::milliseconds wait, FileFailure* failure) {
  int flags = O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK | (link ? 0 : O_NOFOLLOW);
  auto deadline = std::chrono::steady_clock::now() + wait;
  int fd;
  while ((fd = ::openat(dir_fd, name.c_str(), flags)) < 0) {
    if (errno == EINTR) continue;
    if (errno != ENXIO || !S_ISFIFO(target.st_mode) || std::chrono::steady_clock::now() > deadline)
      break;
    struct timespec pause = {0, 20 * 1000 * 1000};
    ::nanosleep(&pause, nullptr);
  }
  if (fd < 0) {
    Fail(failure, errno, path);
    return nullptr;
  }
  // What was opened must be what was looked at: nobody swapped the name
  // for another file, or the link for another link, in between.
  struct stat opened, again;
  bool same = ::fstat(fd, &opened) == 0 && SameFile(opened, target) &&
              (link == nullptr || (::fstatat(dir_fd, name.c_str(), &again, AT_SYMLINK_NOFOLLOW) == 0 &&
                                   SameFile(again, *link)));
  int status = same ? ::fcntl(fd, F_GETFL) : -1;
  if (!same || status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
    ::close(fd);
    Fail(failure, EACCES, path);
    return nullptr;
  }
  return std::make_unique<PosixDirectOutput>(fd, opened, path);
}

std::unique_ptr<NewOutput> MakeReplacingOutput(int dir_fd, const std::string& dir,
                                               const std::string& name, const std::string& path,
                                               const std::string& prefix, FileFailure* failure) {
  struct stat held;
  if (::fstat(dir_fd, &held) != 0) {
    Fail(failure, errno, path);
    ::close(dir_fd);
    return nullptr;
  }
  // From its making until it is named for removal, no interrupt comes.
  BlockedInterrupts blocked;
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporary = prefix + RandomLetters(6) + ".new";
    fd = ::openat(dir_fd, temporary.c_str(),
                  O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) break;
  }
  struct stat st;
  int writer_fd = -1;
  int error = fd < 0 ? errno : ::fstat(fd, &st) != 0 ? errno : 0;
  if (error == 0 && (writer_fd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0)) < 0) error = errno;
  int slot = error == 0 ? RegisterNewFile(dir_fd, temporary, IdentityOf(st)) : -1;
  if (error == 0 && slot < 0) error = ENAMETOOLONG;
  if (error != 0) {
    if (fd >= 0) {
      ::unlinkat(dir_fd, temporary.c_str(), 0);
      ::close(fd);
    }
    if (writer_fd >= 0) ::close(writer_fd);
    ::close(dir_fd);
    Fail(failure, error, path);
    return nullptr;
  }
  return std::make_unique<PosixReplacingOutput>(dir_fd, held, dir, name, temporary,
                                                InDirectory(dir, temporary),
                                                fd, writer_fd, st, slot);
}
}  // namespace

std::unique_ptr<ReadHandle> PosixFileSystem::OpenForReading(const std::string& path,
                                                            FileFailure* failure) {
  return ReadHandleFor(::open(path.c_str(), O_RDONLY | O_CLOEXEC), path, failure);
}

std::unique_ptr<ReadHandle> PosixFileSystem::OpenRegularFileForReading(const std::string& path,
                                                                       FileFailure* failure) {
  auto refuse = [&] {
    Fail(failure, EACCES, path);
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

std::unique_ptr<NewOutput> PosixFileSystem::CreateOutput(const std::string& path,
                                                         const std::string& prefix,
                                                         FileFailure* failure) {
  auto [dir, name] = SplitPath(path);
  if (name.empty() || name == "." || name == "..") {
    Fail(failure, EISDIR, path);
    return nullptr;
  }
  int dir_fd = ::open(dir.c_str(), kHeldDirectory);
  if (dir_fd < 0) {
    Fail(failure, errno, path);
    return nullptr;
  }
  struct stat st, target;
  int error = 0;
  bool direct = false, link = false;
  if (::fstatat(dir_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno != ENOENT) error = errno;
  } else if (S_ISLNK(st.st_mode)) {
    // Replaced, never followed, unless it is its owner's way to a device
    // or a FIFO.
    link = true;
    if (!TrustedOwner(st))
      error = EACCES;
    else if (::fstatat(dir_fd, name.c_str(), &target, 0) != 0)
      ;  // a link to nothing
    else if (S_ISCHR(target.st_mode) || S_ISFIFO(target.st_mode))
      direct = true;
    else if (S_ISBLK(target.st_mode) || IsAStandardStream(target))
      error = EACCES;
  } else if (IsAStandardStream(st)) {
    error = EACCES;
  } else if (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)) {
    direct = true;
    target = st;
    if (!TrustedOwner(st)) error = EACCES;
  } else if (S_ISDIR(st.st_mode)) {
    error = EISDIR;
  } else if (!S_ISREG(st.st_mode)) {
    error = EACCES;  // a block device, a socket
  }
  if (error != 0) {
    ::close(dir_fd);
    Fail(failure, error, path);
    return nullptr;
  }
  if (!direct) return MakeReplacingOutput(dir_fd, dir, name, path, prefix, failure);
  std::unique_ptr<NewOutput> output =
      OpenDirect(dir_fd, name, path, link ? &st : nullptr, target, reader_wait_, failure);
  ::close(dir_fd);
  return output;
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
    if (dir_fd < 0) {
      error = errno;
      // Made, but it cannot be held (no descriptor left, a failing disk):
      // it goes again, unless what stands there now is not a directory,
      // and so not the one made.
      if (error != ENOTDIR && error != ELOOP) ::unlinkat(parent_fd, name.c_str(), AT_REMOVEDIR);
    } else if (::fstat(dir_fd, &st) != 0 || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
      error = ESTALE;  // not the directory just made: someone put another in its place
    }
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

// Follows links, unlike the check in Erase, so a link and its target give one identity.
std::optional<FileIdentity> PosixFileSystem::Identify(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return IdentityOf(st);
}
