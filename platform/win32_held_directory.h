// SPDX-License-Identifier: GPL-2.0-or-later
// Files opened by name inside a directory held by a handle, never through
// a path: what is renamed or linked outside the directory meanwhile changes
// nothing. No reparse point among them is followed. Plain calls, which an
// interrupt's clean-up may make too.
#pragma once

#include "platform/win32_windows.h"

#include <string>
#include <string_view>

// The file `name` of `directory`, or INVALID_HANDLE_VALUE with `*error`
// set. `disposition` is FILE_CREATE (a new file), FILE_OPEN or
// FILE_OVERWRITE_IF (made anew, empty); `options` are added to the ones
// every such open has.
HANDLE OpenInDirectory(HANDLE directory, const std::wstring& name, ACCESS_MASK access,
                       ULONG disposition, ULONG options, DWORD* error);

// Erases the file `name` of `directory`; 0 or the error.
DWORD EraseInDirectory(HANDLE directory, const std::wstring& name);

// Erases the file or (empty) directory a handle has open, wherever it is
// now; the handle needs DELETE access. 0 or the error.
DWORD EraseByHandle(HANDLE handle);

// Gives the file a handle has open (with DELETE access) the name `name` in
// `directory`, in the place of whatever has that name, a reparse point
// included, which is replaced and not followed. 0 or the error.
DWORD RenameIntoDirectory(HANDLE file, HANDLE directory, const std::wstring& name);

// Whether a directory, held with FILE_LIST_DIRECTORY, has no entries.
// Windows refuses to erase one that has; not every system that runs its
// programs does (Wine), so it is asked first.
bool DirectoryIsEmpty(HANDLE directory);
