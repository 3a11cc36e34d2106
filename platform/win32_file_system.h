// SPDX-License-Identifier: GPL-2.0-or-later
// The file system of Windows, through its wide-character API. Failures
// carry the system's own error code, which for the failures the reports
// name is the DOS code already (2, 3, 4, 5, 8 ...). Every file is opened
// so that it can be erased while open, as an interrupt needs. A work
// directory is made with access for its owner only and held open, so that
// no one can rename or replace it; its files are opened by name through
// that handle, and no reparse point among them is followed. An output's
// directory is held the same way until its new file is in place; who made
// a reparse point under an output's name is not asked (making one takes a
// privilege here), it is replaced.
#pragma once

#include "platform/win32_windows.h"

#include "platform/file_system.h"

class Win32FileSystem : public FileSystem {
 public:
  std::unique_ptr<ReadHandle> OpenForReading(const std::string& path,
                                             FileFailure* failure) override;
  std::unique_ptr<ReadHandle> OpenRegularFileForReading(const std::string& path,
                                                        FileFailure* failure) override;
  // The new file is put in place by its own handle, so that whatever is
  // renamed meanwhile, the file put in place is the one written.
  std::unique_ptr<NewOutput> CreateOutput(const std::string& path, const std::string& prefix,
                                          FileFailure* failure) override;
  std::unique_ptr<WorkDirectory> MakeWorkDirectory(const std::string& parent,
                                                   const std::string& prefix,
                                                   FileFailure* failure) override;
  // The volume's serial number and the file's index on it.
  std::optional<FileIdentity> Identify(const std::string& path) override;
};

// The number a new output fails with when another file has its name.
inline constexpr int kFileReplacedError = ERROR_FILE_INVALID;

