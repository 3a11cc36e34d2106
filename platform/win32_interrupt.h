// SPDX-License-Identifier: GPL-2.0-or-later
// Ctrl-C, Ctrl-Break, the console window closed, logoff and shutdown.
//
// Windows calls the handler on a thread of its own. The handler only marks
// the interrupt; the program's thread ends the process at its next call
// into the platform (every file, keyboard, screen and clock operation of
// the Windows host begins with InterruptPoint, and every wait also wakes on
// the interrupt), unless interrupts are held there. There no file is half
// made and no handle is in use: the handles are closed, the work
// directories and their files removed through the directories' handles,
// the files registered by path removed while they are still the files
// registered, the console restored, and the process ends with the status
// of a program stopped by Ctrl-C. A program thread that does not come
// within a grace period (a read stuck on a slow network share) is not
// waited for: the handler does the same itself.
#pragma once

#include "platform/win32_windows.h"

#include <cstdint>
#include <string>

// What a program ended by Ctrl-C returns on Windows (STATUS_CONTROL_C_EXIT).
inline constexpr DWORD kInterruptedStatus = 0xC000013A;

// `restore_console` is called before the process ends; it must only use
// what was saved before, and call nothing that takes a lock.
void InstallInterruptHandler(void (*restore_console)());

// A file named by path (UTF-8), removed while the path names the file of
// this volume and index still; and forgotten again.
void RemoveOnInterrupt(const std::string& path, uint64_t volume, uint64_t index);
void ForgetOnInterrupt(const std::string& path);

// A work directory, held by a handle with DELETE access, and the names of
// the files made in it: removed through the handle. Returns the slot, or
// -1 when the table is full.
int RegisterWorkDirectory(HANDLE directory);
void ForgetWorkDirectory(int slot);
// False when the name does not fit the table.
bool RegisterWorkFile(int slot, const std::wstring& name);
void ForgetWorkFile(int slot, const std::wstring& name);

// The open handles, closed before anything is removed.
void TrackHandle(HANDLE handle);
void UntrackHandle(HANDLE handle);

// An interrupt waits from Hold to Release (they nest), so that a file can
// be made and registered for removal as one step.
void HoldInterrupts();
void ReleaseInterrupts();

// Ends the process here if an interrupt has come and none is held.
void InterruptPoint();

// Signalled when an interrupt comes, for waits to wake on.
HANDLE InterruptEvent();

// The handler Windows calls; a test may call it as Windows would.
BOOL WINAPI OnConsoleControl(DWORD event);
