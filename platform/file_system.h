// The disk as the programs see it: byte streams opened by path, created,
// erased, and told apart by identity. Everything above this interface
// (buffering, DOS text lines, CR LF) is common code, so a fake underneath
// can make any single operation fail.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// Error results carry the host's error number (errno) and, for opens,
// creates and erases, the DOS error code that the reports show.
struct FileFailure {
  int error = 0;
  int dos_code = 0;
};

class ReadHandle {
 public:
  virtual ~ReadHandle() = default;
  // Bytes read, 0 at the end, or -errno.
  virtual long Read(char* buffer, size_t size) = 0;
  // Back to the first byte; 0 or errno.
  virtual int Rewind() = 0;
  // 0 or errno.
  virtual int Close() = 0;
};

class WriteHandle {
 public:
  virtual ~WriteHandle() = default;
  // Bytes written (possibly fewer than asked) or -errno.
  virtual long Write(const char* data, size_t size) = 0;
  // 0 or errno.
  virtual int Close() = 0;
};

struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  // False for a device, a pipe or a directory: such a name is never erased.
  bool regular = true;
  bool operator==(const FileIdentity&) const = default;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // A directory is refused here (access denied), not at the first read.
  virtual std::unique_ptr<ReadHandle> OpenForReading(const std::string& path,
                                                     FileFailure* failure) = 0;
  // Creates the file or empties an existing one.
  virtual std::unique_ptr<WriteHandle> CreateForWriting(const std::string& path,
                                                        FileFailure* failure) = 0;
  // Creates a new file inside a directory of this run's own; never follows
  // a symbolic link and never opens a file that is already there.
  virtual std::unique_ptr<WriteHandle> CreateExclusive(const std::string& path,
                                                       FileFailure* failure) = 0;
  virtual bool Erase(const std::string& path, FileFailure* failure) = 0;
  // Makes a new directory, private to this run, inside `parent` (which ends
  // in '/'); its path is returned without a trailing '/'.
  virtual std::optional<std::string> MakePrivateDirectory(const std::string& parent,
                                                          const std::string& prefix,
                                                          FileFailure* failure) = 0;
  virtual bool RemoveDirectory(const std::string& path, FileFailure* failure) = 0;
  // Which file a path names, following links; nothing when it names none.
  virtual std::optional<FileIdentity> Identify(const std::string& path) = 0;
};
