// SPDX-License-Identifier: GPL-2.0-or-later
// The disk as the programs see it: byte streams opened by path, outputs
// made under a name of their own and put in place only when the run
// succeeds, a work directory of the run's own held by a handle, and files
// told apart by identity.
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
  bool operator==(const FileIdentity&) const = default;
};

// The permission bits of a file, as POSIX has them (0644); a host without
// them gives none.
using PermissionBits = uint32_t;

class ReadHandle {
 public:
  virtual ~ReadHandle() = default;
  // Bytes read, 0 at the end, or -errno.
  virtual long Read(char* buffer, size_t size) = 0;
  // Back to the first byte; 0 or errno.
  virtual int Rewind() = 0;
  // 0 or errno.
  virtual int Close() = 0;
  // The file's permission bits, for an output made from it.
  virtual std::optional<PermissionBits> Permissions() { return std::nullopt; }
};

class WriteHandle {
 public:
  virtual ~WriteHandle() = default;
  // Bytes written (possibly fewer than asked) or -errno.
  virtual long Write(const char* data, size_t size) = 0;
  // 0 or errno.
  virtual int Close() = 0;
};

// An output in the making. Its bytes go to a new file of the run's own,
// made exclusively in the output's directory and held by a handle of that
// directory, and take the output's name in one rename when the run has
// done its work: until then nothing under the name is opened, emptied or
// followed, and a run that ends any other way leaves what was there as it
// was. An interrupt of the program removes the new file.
//
// A character device or a FIFO under the name, or a link to one, is written
// directly instead, when the running user or root put it there: that is
// plainly what was meant (/dev/null, /dev/stdout, a pipe). It has nothing
// to put in place or take away.
class NewOutput {
 public:
  // One neither put in place nor discarded is discarded, quietly.
  virtual ~NewOutput() = default;
  // The handle that writes it; there is one.
  virtual std::unique_ptr<WriteHandle> TakeWriter() = 0;
  // Written directly: a device or a FIFO.
  virtual bool Direct() const = 0;
  // The file written.
  virtual FileIdentity Identity() const = 0;
  // Where the new file lies until it is put in place, for reports.
  virtual const std::string& TemporaryPath() const = 0;
  // Puts the new file (its writer closed) under the output's name, in the
  // place of whatever is there, a link included. It gets `permissions`
  // (those of the file it was made from) as far as the umask allows, or
  // without them the umask's. It must still be the run's own file, in the
  // directory the output's path names: else nothing is put in place and
  // the failure is ENOENT (gone) or ESTALE (another in its place).
  virtual bool Commit(std::optional<PermissionBits> permissions, FileFailure* failure) = 0;
  // Removes the new file.
  virtual bool Discard(FileFailure* failure) = 0;
  // Removes what stands under the output's name from before the run, but
  // only a regular file of the running user's own; anything else (a link, a
  // file of another user's) stays. For a run that has nothing to write.
  virtual bool RemoveOld(FileFailure* failure) = 0;
};

// An output written directly: what every host's has in common.
class DirectOutput : public NewOutput {
 public:
  DirectOutput(FileIdentity identity, std::string path)
      : identity_(identity), path_(std::move(path)) {}
  bool Direct() const override { return true; }
  FileIdentity Identity() const override { return identity_; }
  const std::string& TemporaryPath() const override { return path_; }
  bool Commit(std::optional<PermissionBits>, FileFailure*) override { return true; }
  bool Discard(FileFailure*) override { return true; }
  bool RemoveOld(FileFailure*) override { return true; }

 private:
  FileIdentity identity_;
  std::string path_;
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
  // The output to be named `path`: a new file whose name begins with
  // `prefix`, or the device or FIFO under the name. Refused as access
  // denied: a directory, a block device, any other special file, and a
  // link, a device or a FIFO under the name that anyone but the running
  // user or root put there. A FIFO is opened once a reader has it open, and
  // refused (ENXIO) when none comes within a few seconds; signals are not
  // held meanwhile.
  virtual std::unique_ptr<NewOutput> CreateOutput(const std::string& path,
                                                  const std::string& prefix,
                                                  FileFailure* failure) = 0;
  // Makes a directory private to this run inside `parent` (which ends in
  // '/'): its name begins with `prefix`.
  virtual std::unique_ptr<WorkDirectory> MakeWorkDirectory(const std::string& parent,
                                                           const std::string& prefix,
                                                           FileFailure* failure) = 0;
  // Which file a path names, following links; nothing when it names none.
  virtual std::optional<FileIdentity> Identify(const std::string& path) = 0;
};
