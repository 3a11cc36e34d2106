#include "platform/posix_file_system.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "platform/dos_error_code.h"

namespace {

void Fail(FileFailure* failure, int error, const std::string& path) {
  if (failure != nullptr) *failure = FileFailure{error, DosErrorCode(error, path)};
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
  int Close() override {
    int fd = fd_;
    fd_ = -1;
    return ::close(fd) != 0 ? errno : 0;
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
  int Close() override {
    int fd = fd_;
    fd_ = -1;
    return ::close(fd) != 0 ? errno : 0;
  }

 private:
  int fd_;
};

std::unique_ptr<WriteHandle> OpenForWriting(const std::string& path, int flags,
                                            FileFailure* failure) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | flags, 0666);
  if (fd < 0) {
    Fail(failure, errno, path);
    return nullptr;
  }
  return std::make_unique<PosixWriteHandle>(fd);
}

}  // namespace

std::unique_ptr<ReadHandle> PosixFileSystem::OpenForReading(const std::string& path,
                                                            FileFailure* failure) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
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

std::unique_ptr<WriteHandle> PosixFileSystem::CreateForWriting(const std::string& path,
                                                               FileFailure* failure) {
  return OpenForWriting(path, O_TRUNC, failure);
}

std::unique_ptr<WriteHandle> PosixFileSystem::CreateExclusive(const std::string& path,
                                                              FileFailure* failure) {
  return OpenForWriting(path, O_EXCL | O_NOFOLLOW, failure);
}

bool PosixFileSystem::Erase(const std::string& path, FileFailure* failure) {
  if (::unlink(path.c_str()) == 0) return true;
  Fail(failure, errno, path);
  return false;
}

std::optional<std::string> PosixFileSystem::MakePrivateDirectory(const std::string& parent,
                                                                 const std::string& prefix,
                                                                 FileFailure* failure) {
  std::string pattern = parent + prefix + "XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (::mkdtemp(buffer.data()) == nullptr) {
    // The would-be entry, so that a missing directory reads "path not found".
    Fail(failure, errno, parent + prefix);
    return std::nullopt;
  }
  return std::string(buffer.data());
}

bool PosixFileSystem::RemoveDirectory(const std::string& path, FileFailure* failure) {
  if (::rmdir(path.c_str()) == 0) return true;
  Fail(failure, errno, path);
  return false;
}

std::optional<FileIdentity> PosixFileSystem::Identify(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return FileIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
                      S_ISREG(st.st_mode)};
}
