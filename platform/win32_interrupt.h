// Ctrl-C, Ctrl-Break, the console window closed, logoff and shutdown.
//
// Windows calls the handler on a thread of its own. The handler only marks
// the interrupt; the program's thread ends the process at its next call
// into the platform (every file, keyboard, screen and clock operation of
// the Windows host begins with InterruptPoint, and every wait also wakes on
// the interrupt). There no file is half made and no handle is in use:
// the handles are closed, this run's files and directories removed, the
// console restored, and the process ends with the status of a program
// stopped by Ctrl-C. A program thread that does not come within a grace
// period (a read stuck on a slow network share) is not waited for: the
// handler does the same itself.
#pragma once

#include "platform/win32_windows.h"

#include <string>

// What a program ended by Ctrl-C returns on Windows (STATUS_CONTROL_C_EXIT).
inline constexpr DWORD kInterruptedStatus = 0xC000013A;

// `restore_console` is called before the process ends; it must only use
// what was saved before, and call nothing that takes a lock.
void InstallInterruptHandler(void (*restore_console)());

// Files and directories to remove on an interrupt (directories after the
// files), and those no longer to remove. Paths in UTF-8.
void RemoveOnInterrupt(const std::string& path, bool is_directory);
void ForgetOnInterrupt(const std::string& path);

// The open handles, closed before anything is removed.
void TrackHandle(HANDLE handle);
void UntrackHandle(HANDLE handle);

// Ends the process here if an interrupt has come.
void InterruptPoint();

// Signalled when an interrupt comes, for waits to wake on.
HANDLE InterruptEvent();

// The handler Windows calls; a test may call it as Windows would.
BOOL WINAPI OnConsoleControl(DWORD event);
