// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/dos_error_code.h"

#include <cerrno>
#include <sys/stat.h>

#include "platform/paths.h"

namespace {

// Translates an errno value through one switch, with the general failure for values not listed;
// only ENOENT consults the path, where a look at the parent directory tells code 2 from code 3.
constexpr int kFileNotFound = 2;
constexpr int kPathNotFound = 3;
constexpr int kTooManyOpenFiles = 4;
constexpr int kAccessDenied = 5;
constexpr int kNotEnoughMemory = 8;
constexpr int kSharingViolation = 32;
constexpr int kDiskFull = 39;
constexpr int kFileExists = 80;
constexpr int kGeneralFailure = 31;

bool DirectoryOfExists(const std::string& path) {
  const PathStyle paths = PosixPathStyle();
  // Trailing slashes go first, so that "a/b/" is judged by the directory holding b and not by a/b
  // itself.
  std::string entry = path;
  while (!entry.empty() && entry.back() == '/') entry.pop_back();
  std::string dir = DirectoryPart(paths, entry);
  if (dir.empty()) return true;  // the current directory
  struct stat st;
  // stat follows symbolic links, so a link to a directory counts. A plain file in the directory's
  // place, or any failure of stat, counts as missing.
  return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

int DosErrorCode(int host_error, const std::string& path) {
  switch (host_error) {
    case ENOENT:
      return DirectoryOfExists(path) ? kFileNotFound : kPathNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
      return kAccessDenied;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    case ENOMEM:
      return kNotEnoughMemory;
    case EBUSY:
      return kSharingViolation;
    case ENOSPC:
    case EDQUOT:
      return kDiskFull;
    case EEXIST:
      return kFileExists;
    default:
      return kGeneralFailure;
  }
}
