// The file system of this host, through POSIX calls.
#pragma once

#include "platform/file_system.h"

class PosixFileSystem : public FileSystem {
 public:
  std::unique_ptr<ReadHandle> OpenForReading(const std::string& path,
                                             FileFailure* failure) override;
  std::unique_ptr<WriteHandle> CreateForWriting(const std::string& path,
                                                FileFailure* failure) override;
  std::unique_ptr<WriteHandle> CreateExclusive(const std::string& path,
                                               FileFailure* failure) override;
  bool Erase(const std::string& path, FileFailure* failure) override;
  std::optional<std::string> MakePrivateDirectory(const std::string& parent,
                                                  const std::string& prefix,
                                                  FileFailure* failure) override;
  bool RemoveDirectory(const std::string& path, FileFailure* failure) override;
  std::optional<FileIdentity> Identify(const std::string& path) override;
};
