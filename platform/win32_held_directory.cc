// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/win32_held_directory.h"

#include <winternl.h>

#include <cstring>
#include <vector>

namespace {

// The name as it is, a reparse point included, never followed.
HANDLE OpenAsItIs(HANDLE directory, const std::wstring& name, ACCESS_MASK access,
                  ULONG disposition, ULONG options, DWORD* error) {
  // The NT call takes a counted name: Length is in bytes and no terminator is counted, so "work"
  // gives 8. Length is a USHORT, so a name may have at most 32767 characters.
  UNICODE_STRING object_name;
  object_name.Buffer = const_cast<PWSTR>(name.c_str());
  object_name.Length = static_cast<USHORT>(name.size() * sizeof(wchar_t));
  object_name.MaximumLength = object_name.Length;
  OBJECT_ATTRIBUTES attributes;
  InitializeObjectAttributes(&attributes, &object_name, OBJ_CASE_INSENSITIVE, directory, nullptr);
  IO_STATUS_BLOCK status_block{};
  HANDLE handle = INVALID_HANDLE_VALUE;
  // FILE_SYNCHRONOUS_IO_NONALERT needs SYNCHRONIZE access, hence its addition to what the caller
  // asks. Sharing includes delete, so the file can be renamed or erased while this handle is open.
  // A directory under the name makes the open fail.
  NTSTATUS status = NtCreateFile(
      &handle, access | SYNCHRONIZE, &attributes, &status_block, nullptr, FILE_ATTRIBUTE_NORMAL,
      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, disposition,
      options | FILE_NON_DIRECTORY_FILE | FILE_SYNCHRONOUS_IO_NONALERT | FILE_OPEN_REPARSE_POINT,
      nullptr, 0);
  if (status >= 0) return handle;
  *error = RtlNtStatusToDosError(status);
  // Callers read 0 as success, so a failure must not be passed on as 0.
  if (*error == 0) *error = ERROR_GEN_FAILURE;
  // A new file's name taken is "file exists", as CreateFile has it.
  if (*error == ERROR_ALREADY_EXISTS) *error = ERROR_FILE_EXISTS;
  return INVALID_HANDLE_VALUE;
}

}  // namespace

HANDLE OpenInDirectory(HANDLE directory, const std::wstring& name, ACCESS_MASK access,
                       ULONG disposition, ULONG options, DWORD* error) {
  HANDLE handle = OpenAsItIs(directory, name, access, disposition, options, error);
  if (handle == INVALID_HANDLE_VALUE) return handle;
  // A reparse point planted under the name is no file of ours to use.
  BY_HANDLE_FILE_INFORMATION info;
  // The check looks at the open handle rather than the name, so the file checked is the very file
  // returned.
  if (GetFileInformationByHandle(handle, &info) &&
      (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    CloseHandle(handle);
    *error = ERROR_ACCESS_DENIED;
    return INVALID_HANDLE_VALUE;
  }
  return handle;
}

// Opens with OpenAsItIs and not OpenInDirectory: a reparse point under the name is itself erased
// here, where OpenInDirectory would refuse it.
DWORD EraseInDirectory(HANDLE directory, const std::wstring& name) {
  DWORD error = 0;
  HANDLE handle = OpenAsItIs(directory, name, DELETE, FILE_OPEN, 0, &error);
  if (handle == INVALID_HANDLE_VALUE) return error;
  error = EraseByHandle(handle);
  CloseHandle(handle);
  return error;
}

// The first entry besides "." and ".." settles the answer. Only a listing that ran to its end
// counts as empty; a listing that fails in another way gives false.
bool DirectoryIsEmpty(HANDLE directory) {
  // The entries hold 64-bit fields, so the buffer must be aligned to 8.
  alignas(8) unsigned char buffer[4096];
  // The restart class lists from the beginning even if this handle was listed before; the later
  // rounds go on from there.
  FILE_INFO_BY_HANDLE_CLASS which = FileIdBothDirectoryRestartInfo;
  while (GetFileInformationByHandleEx(directory, which, buffer, sizeof buffer)) {
    which = FileIdBothDirectoryInfo;
    for (size_t at = 0;;) {
      auto* entry = reinterpret_cast<FILE_ID_BOTH_DIR_INFO*>(buffer + at);
      // The name has no terminator and its length is in bytes: ".." has 4, which makes 2
      // characters.
      std::wstring_view name(entry->FileName, entry->FileNameLength / sizeof(wchar_t));
      if (name != L"." && name != L"..") return false;
      if (entry->NextEntryOffset == 0) break;
      at += entry->NextEntryOffset;
    }
  }
  return GetLastError() == ERROR_NO_MORE_FILES;
}

DWORD EraseByHandle(HANDLE handle) {
  // This marks the file for deletion; the last handle to it must close before it is gone, so
  // EraseInDirectory closes its own right after.
  FILE_DISPOSITION_INFO disposition{TRUE};
  if (SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof disposition))
    return 0;
  DWORD error = GetLastError();
  return error != 0 ? error : ERROR_GEN_FAILURE;
}

DWORD RenameIntoDirectory(HANDLE file, HANDLE directory, const std::wstring& name) {
  // The structure already has room for one character of the name, so adding the whole name's bytes
  // is always enough.
  std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFORMATION) + name.size() * sizeof(wchar_t));
  auto* rename = reinterpret_cast<FILE_RENAME_INFORMATION*>(buffer.data());
  rename->ReplaceIfExists = TRUE;
  rename->RootDirectory = directory;
  rename->FileNameLength = static_cast<ULONG>(name.size() * sizeof(wchar_t));
  std::memcpy(rename->FileName, name.data(), name.size() * sizeof(wchar_t));
  IO_STATUS_BLOCK status_block{};
  NTSTATUS status = NtSetInformationFile(file, &status_block, rename,
                                         static_cast<ULONG>(buffer.size()), FileRenameInformation);
  if (status >= 0) return 0;
  DWORD error = RtlNtStatusToDosError(status);
  return error != 0 ? error : ERROR_GEN_FAILURE;
}
