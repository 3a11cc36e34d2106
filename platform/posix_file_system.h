// SPDX-License-Identifier: GPL-2.0-or-later
// The file system of this host, through POSIX calls.
#pragma once

#include "platform/file_system.h"

class PosixFileSystem : public FileSystem {
 public:
  std::unique_ptr<ReadHandle> OpenForReading(const std::string& path,
                                             FileFailure* failure) override;
  std::unique_ptr<ReadHandle> OpenRegularFileForReading(const std::string& path,
                                                        FileFailure* failure) override;
  std::unique_ptr<WriteHandle> OpenForWriting(const std::string& path, LinkRule links,
                                              bool* created, FileFailure* failure) override;
  bool Erase(const std::string& path, const FileIdentity& identity,
             FileFailure* failure) override;
  std::unique_ptr<WorkDirectory> MakeWorkDirectory(const std::string& parent,
                                                   const std::string& prefix,
                                                   FileFailure* failure) override;
  std::optional<FileIdentity> Identify(const std::string& path) override;
};
