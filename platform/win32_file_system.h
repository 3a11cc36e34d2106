// The file system of Windows, through its wide-character API. Failures
// carry the system's own error code, which for the failures the reports
// name is the DOS code already (2, 3, 4, 5, 8 ...). Every file is opened
// so that it can be erased while open, as an interrupt needs; this run's
// private directories are held open so that no one can replace them, and
// no reparse point inside them is followed.
#pragma once

#include "platform/win32_windows.h"

#include <map>

#include "platform/file_system.h"

class Win32FileSystem : public FileSystem {
 public:
  Win32FileSystem() = default;
  ~Win32FileSystem() override;
  Win32FileSystem(const Win32FileSystem&) = delete;
  Win32FileSystem& operator=(const Win32FileSystem&) = delete;

  std::unique_ptr<ReadHandle> OpenForReading(const std::string& path,
                                             FileFailure* failure) override;
  std::unique_ptr<WriteHandle> CreateForWriting(const std::string& path,
                                                FileFailure* failure) override;
  std::unique_ptr<WriteHandle> CreateExclusive(const std::string& path,
                                               FileFailure* failure) override;
  bool Erase(const std::string& path, FileFailure* failure) override;
  // The directory's security descriptor gives its owner, this process's
  // user, all access and no one else any.
  std::optional<std::string> MakePrivateDirectory(const std::string& parent,
                                                  const std::string& prefix,
                                                  FileFailure* failure) override;
  bool RemoveDirectory(const std::string& path, FileFailure* failure) override;
  // The volume's serial number and the file's index on it.
  std::optional<FileIdentity> Identify(const std::string& path) override;

 private:
  // FILE_FLAG_OPEN_REPARSE_POINT for a path inside a private directory.
  DWORD LinkFlags(const std::string& path) const;

  // The private directories made, each held open.
  std::map<std::string, HANDLE> private_directories_;
};
