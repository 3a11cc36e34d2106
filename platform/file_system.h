// SPDX-License-Identifier: GPL-2.0-or-later
// The disk as the programs see it: byte streams opened by path, a work
// directory of the run's own held by a handle, names erased only while
// they still name the file meant, and files told apart by identity.
// Everything above this interface (buffering, DOS text lines, CR LF) is
// common code, so a fake underneath can make any single operation fail.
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

struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  // False for a device, a pipe or a directory: such a name is never erased.
  bool regular = true;
  bool operator==(const FileIdentity&) const = default;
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
  // The file this handle has open, whatever its name leads to by now.
  virtual std::optional<FileIdentity> Identity() = 0;
  // Empties the file; a device or a pipe has nothing to empty.
  virtual bool Truncate(FileFailure* failure) = 0;
  // 0 or errno.
  virtual int Close() = 0;
};

// A directory of the run's own, made inside another one and held open from
// then on: its files are made, opened and erased by name through it, never
// through a path, so that nothing outside it can be touched whatever is
// renamed or linked meanwhile. Until it is removed, an interrupt of the
// program takes it and the files made in it away, through the same handle.
class WorkDirectory {
 public:
  virtual ~WorkDirectory() = default;
  // Its path as it was made, for reports.
  virtual const std::string& Path() const = 0;
  // A new file; never one that is there already, never through a link.
  virtual std::unique_ptr<WriteHandle> CreateFile(const std::string& name,
                                                  FileFailure* failure) = 0;
  // One of its files, for reading; never through a link.
  virtual std::unique_ptr<ReadHandle> OpenFile(const std::string& name, FileFailure* failure) = 0;
  // One of its files made anew, empty, for writing; never through a link.
  virtual std::unique_ptr<WriteHandle> RewriteFile(const std::string& name,
                                                   FileFailure* failure) = 0;
  virtual bool EraseFile(const std::string& name, FileFailure* failure) = 0;
  // Removes the directory, which must be empty, from where it was made. When
  // that name no longer names it (someone moved it, or put something else
  // there), nothing is removed and the failure is ESTALE.
  virtual bool Remove(FileFailure* failure) = 0;
};

// What a symbolic link as the last part of a name to write through is
// allowed to lead to.
enum class LinkRule {
  kFollow,
  // Only a device or a pipe (/dev/stdout); a link to a file, or to nothing,
  // is refused as access denied.
  kOnlyToADevice,
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // A directory is refused here (access denied), not at the first read.
  virtual std::unique_ptr<ReadHandle> OpenForReading(const std::string& path,
                                                     FileFailure* failure) = 0;
  // The same for a name that must be a regular file: a device, a pipe or
  // a directory is refused (access denied) without a wait for a writer
  // and without a byte read from it.
  virtual std::unique_ptr<ReadHandle> OpenRegularFileForReading(const std::string& path,
                                                                FileFailure* failure) = 0;
  // Opens a file for writing, making it when it is missing, without
  // emptying it: the caller looks at the file it has (Identity) before it
  // empties it (Truncate). `created` (if given) tells whether this open
  // certainly made the file.
  virtual std::unique_ptr<WriteHandle> OpenForWriting(const std::string& path, LinkRule links,
                                                      bool* created, FileFailure* failure) = 0;
  // Erases the name while it still names `identity`'s file, and not through
  // a link; another file there is left alone (ESTALE).
  virtual bool Erase(const std::string& path, const FileIdentity& identity,
                     FileFailure* failure) = 0;
  // Makes a directory private to this run inside `parent` (which ends in
  // '/'): its name begins with `prefix`.
  virtual std::unique_ptr<WorkDirectory> MakeWorkDirectory(const std::string& parent,
                                                           const std::string& prefix,
                                                           FileFailure* failure) = 0;
  // Which file a path names, following links; nothing when it names none.
  virtual std::optional<FileIdentity> Identify(const std::string& path) = 0;
};
