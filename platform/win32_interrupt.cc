#include "platform/win32_interrupt.h"

#include "platform/win32_text.h"

namespace {

constexpr DWORD kGraceMs = 1500;

// Plain data, so that the handler thread can read it while the program's
// thread is stuck anywhere; slots are claimed and released atomically.
struct InterruptState {
  static constexpr int kPaths = 16;
  static constexpr int kPathMax = 4096;
  static constexpr int kHandles = 64;
  volatile LONG path_used[kPaths];
  bool path_is_directory[kPaths];
  wchar_t paths[kPaths][kPathMax];
  HANDLE volatile handles[kHandles];
  volatile LONG pending = 0;
  volatile LONG ending = 0;
  HANDLE event = nullptr;
  void (*restore_console)() = nullptr;
};
InterruptState g_interrupt;

void RemoveEverything() {
  for (HANDLE volatile& slot : g_interrupt.handles) {
    HANDLE handle = InterlockedExchangePointer(const_cast<HANDLE*>(&slot), nullptr);
    if (handle != nullptr) CloseHandle(handle);
  }
  for (int pass = 0; pass < 2; ++pass)
    for (int i = 0; i < InterruptState::kPaths; ++i) {
      if (!g_interrupt.path_used[i] || g_interrupt.path_is_directory[i] != (pass == 1)) continue;
      if (pass == 0)
        DeleteFileW(g_interrupt.paths[i]);
      else
        RemoveDirectoryW(g_interrupt.paths[i]);
    }
  if (g_interrupt.restore_console != nullptr) g_interrupt.restore_console();
}

// Whichever thread comes first does the work; the other waits for the end.
[[noreturn]] void EndRun(bool on_program_thread) {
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

}  // namespace

BOOL WINAPI OnConsoleControl(DWORD) {
  InterlockedExchange(&g_interrupt.pending, 1);
  if (g_interrupt.event != nullptr) SetEvent(g_interrupt.event);
  // Returning would let Windows end the process (a closed window, logoff,
  // shutdown) or let the run go on (Ctrl-C): neither before the clean-up.
  Sleep(kGraceMs);
  EndRun(false);
}

void InstallInterruptHandler(void (*restore_console)()) {
  g_interrupt.restore_console = restore_console;
  if (g_interrupt.event == nullptr) g_interrupt.event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

void RemoveOnInterrupt(const std::string& path, bool is_directory) {
  std::wstring wide = WideFromText(path);
  if (wide.size() >= InterruptState::kPathMax) return;
  for (int i = 0; i < InterruptState::kPaths; ++i) {
    if (g_interrupt.path_used[i]) continue;
    wide.copy(g_interrupt.paths[i], wide.size());
    g_interrupt.paths[i][wide.size()] = L'\0';
    g_interrupt.path_is_directory[i] = is_directory;
    InterlockedExchange(&g_interrupt.path_used[i], 1);
    return;
  }
}

void ForgetOnInterrupt(const std::string& path) {
  std::wstring wide = WideFromText(path);
  for (int i = 0; i < InterruptState::kPaths; ++i)
    if (g_interrupt.path_used[i] && wide == g_interrupt.paths[i])
      InterlockedExchange(&g_interrupt.path_used[i], 0);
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

void InterruptPoint() {
  if (g_interrupt.pending) EndRun(true);
}

HANDLE InterruptEvent() { return g_interrupt.event; }
