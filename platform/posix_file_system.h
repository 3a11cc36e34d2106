// SPDX-License-Identifier: GPL-2.0-or-later
// The file system of this host, through POSIX calls.
#pragma once

#include <chrono>

#include "platform/file_system.h"

class PosixFileSystem : public FileSystem {
 public:
  // How long an output that is a FIFO is waited for to have a reader.
  explicit PosixFileSystem(std::chrono::milliseconds reader_wait = std::chrono::seconds(10))
      : reader_wait_(reader_wait) {}

  std::unique_ptr<ReadHandle> OpenForReading(const std::string& path,
                                             FileFailure* failure) override;
  std::unique_ptr<ReadHandle> OpenRegularFileForReading(const std::string& path,
                                                        FileFailure* failure) override;
  std::unique_ptr<NewOutput> CreateOutput(const std::string& path, const std::string& prefix,
                                          FileFailure* failure) override;
  std::unique_ptr<WorkDirectory> MakeWorkDirectory(const std::string& parent,
                                                   const std::string& prefix,
                                                   FileFailure* failure) override;
  std::optional<FileIdentity> Identify(const std::string& path) override;

 private:
  std::chrono::milliseconds reader_wait_;
};
