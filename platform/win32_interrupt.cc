// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/win32_interrupt.h"

#include <iterator>

#include "platform/win32_held_directory.h"
#include "platform/win32_text.h"

namespace {

// Ends the process after a console interrupt and removes what the run had registered in the fixed
// tables of g_interrupt. The handler marks the interrupt and signals the event, then gives the
// program's thread 1500 ms to reach InterruptPoint with nothing held. Whichever thread enters
// EndRun first does the removals and ends the process. A slot's fields are filled before its used
// flag is set, so the handler's thread finds a complete entry.
constexpr DWORD kGraceMs = 1500;

// Plain data, so that the handler thread can read it while the program's
// thread is stuck anywhere; slots are claimed and released atomically.
struct PathSlot {
  volatile LONG used;
  uint64_t volume;
  uint64_t index;
  wchar_t path[4096];
};

// One work directory and up to eight files in it, erased through the directory's handle; a name
// holds at most 255 characters plus the terminator.
struct DirectorySlot {
  static constexpr int kFiles = 8;
  static constexpr int kNameMax = 256;
  volatile LONG used;
  HANDLE directory;
  volatile LONG file_used[kFiles];
  wchar_t files[kFiles][kNameMax];
};

struct InterruptState {
  PathSlot paths[8];
  DirectorySlot directories[4];
  HANDLE volatile handles[64];
  volatile LONG held = 0;
  volatile LONG pending = 0;
  volatile LONG ending = 0;
  HANDLE event = nullptr;
  void (*restore_console)() = nullptr;
};
InterruptState g_interrupt;

// Opens a link itself rather than its target, and erases only when volume and index both match: an
// index of high 1 and low 2 is compared as 0x100000002. A different file now at the path stays.
void RemoveByPath(const PathSlot& slot) {
  HANDLE handle = CreateFileW(slot.path, DELETE | FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return;
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileInformationByHandle(handle, &info) && info.dwVolumeSerialNumber == slot.volume &&
      ((static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow) == slot.index)
    EraseByHandle(handle);
  CloseHandle(handle);
}

// Handles go first because one opened without delete sharing would make the removals fail. The
// exchange takes each entry out of the table, so UntrackHandle can no longer match it.
void RemoveEverything() {
  for (HANDLE volatile& slot : g_interrupt.handles) {
    HANDLE handle = InterlockedExchangePointer(const_cast<HANDLE*>(&slot), nullptr);
    if (handle != nullptr) CloseHandle(handle);
  }
  for (const PathSlot& slot : g_interrupt.paths)
    if (slot.used) RemoveByPath(slot);
  for (DirectorySlot& slot : g_interrupt.directories) {
    if (!slot.used) continue;
    for (int i = 0; i < DirectorySlot::kFiles; ++i)
      if (slot.file_used[i]) EraseInDirectory(slot.directory, slot.files[i]);
    if (DirectoryIsEmpty(slot.directory)) EraseByHandle(slot.directory);
    CloseHandle(slot.directory);
  }
  if (g_interrupt.restore_console != nullptr) g_interrupt.restore_console();
}

// Whichever thread comes first does the work; the other waits for the end.
[[noreturn]] void EndRun(bool on_program_thread) {
  // The exchange returns the old value: 0 for the first thread, 1 for a later one, which then
  // sleeps until the process is gone.
  if (InterlockedExchange(&g_interrupt.ending, 1) != 0) {
    for (;;) Sleep(INFINITE);
  }
  RemoveEverything();
  if (on_program_thread) ExitProcess(kInterruptedStatus);
  // The program's thread may be inside anything: no clean-up of the
  // runtime, which could wait for a lock it holds.
  TerminateProcess(GetCurrentProcess(), kInterruptedStatus);
  for (;;) Sleep(INFINITE);
}

template <size_t N>
bool Copy(const std::wstring& text, wchar_t (&to)[N]) {
  // With N = 256 a name of 255 characters fits and one of 256 is refused; an embedded NUL would
  // cut the stored copy short.
  if (text.size() >= N || text.find(L'\0') != std::wstring::npos) return false;
  text.copy(to, text.size());
  to[text.size()] = L'\0';
  return true;
}

}  // namespace

BOOL WINAPI OnConsoleControl(DWORD) {
  // Set before the event, so that a thread woken by the event finds the interrupt pending.
  InterlockedExchange(&g_interrupt.pending, 1);
  if (g_interrupt.event != nullptr) SetEvent(g_interrupt.event);
  // Returning would let Windows end the process (a closed window, logoff,
  // shutdown) or let the run go on (Ctrl-C): neither before the clean-up.
  Sleep(kGraceMs);
  EndRun(false);
}

void InstallInterruptHandler(void (*restore_console)()) {
  g_interrupt.restore_console = restore_console;
  // Manual reset: once signalled it stays so, and later waits wake at once too. A second call
  // keeps the event.
  if (g_interrupt.event == nullptr) g_interrupt.event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

void RemoveOnInterrupt(const std::string& path, uint64_t volume, uint64_t index) {
  std::wstring wide = WideFromText(path);
  for (PathSlot& slot : g_interrupt.paths) {
    // The used test comes first so that Copy cannot overwrite a claimed slot; a path that fits
    // nowhere is left unregistered.
    if (slot.used || !Copy(wide, slot.path)) continue;
    slot.volume = volume;
    slot.index = index;
    InterlockedExchange(&slot.used, 1);
    return;
  }
}

void ForgetOnInterrupt(const std::string& path) {
  std::wstring wide = WideFromText(path);
  for (PathSlot& slot : g_interrupt.paths)
    if (slot.used && wide == slot.path) InterlockedExchange(&slot.used, 0);
}

int RegisterWorkDirectory(HANDLE directory) {
  for (int i = 0; i < static_cast<int>(std::size(g_interrupt.directories)); ++i) {
    DirectorySlot& slot = g_interrupt.directories[i];
    if (slot.used) continue;
    slot.directory = directory;
    // Clears names left by the slot's previous directory before the slot becomes visible.
    for (volatile LONG& used : slot.file_used) used = 0;
    InterlockedExchange(&slot.used, 1);
    return i;
  }
  return -1;
}

void ForgetWorkDirectory(int slot) {
  if (slot >= 0 && slot < static_cast<int>(std::size(g_interrupt.directories)))
    InterlockedExchange(&g_interrupt.directories[slot].used, 0);
}

bool RegisterWorkFile(int slot, const std::wstring& name) {
  if (slot < 0 || slot >= static_cast<int>(std::size(g_interrupt.directories))) return false;
  DirectorySlot& dir = g_interrupt.directories[slot];
  for (int i = 0; i < DirectorySlot::kFiles; ++i) {
    if (dir.file_used[i] || !Copy(name, dir.files[i])) continue;
    InterlockedExchange(&dir.file_used[i], 1);
    return true;
  }
  return false;
}

void ForgetWorkFile(int slot, const std::wstring& name) {
  if (slot < 0 || slot >= static_cast<int>(std::size(g_interrupt.directories))) return;
  DirectorySlot& dir = g_interrupt.directories[slot];
  for (int i = 0; i < DirectorySlot::kFiles; ++i)
    if (dir.file_used[i] && name == dir.files[i]) InterlockedExchange(&dir.file_used[i], 0);
}

void TrackHandle(HANDLE handle) {
  for (HANDLE volatile& slot : g_interrupt.handles)
    if (InterlockedCompareExchangePointer(const_cast<HANDLE*>(&slot), handle, nullptr) == nullptr)
      return;
}

void UntrackHandle(HANDLE handle) {
  for (HANDLE volatile& slot : g_interrupt.handles)
    if (InterlockedCompareExchangePointer(const_cast<HANDLE*>(&slot), nullptr, handle) == handle)
      return;
}

void HoldInterrupts() { InterlockedIncrement(&g_interrupt.held); }

void ReleaseInterrupts() {
  // Two holds need two releases: going from 2 to 1 does nothing, from 1 to 0 lets a pending
  // interrupt end the run. A count below 0 is set back to 0.
  if (InterlockedDecrement(&g_interrupt.held) <= 0) {
    InterlockedExchange(&g_interrupt.held, 0);
    InterruptPoint();
  }
}

void InterruptPoint() {
  if (g_interrupt.pending && g_interrupt.held == 0) EndRun(true);
}

HANDLE InterruptEvent() { return g_interrupt.event; }
