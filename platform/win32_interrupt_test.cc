#include "platform/win32_interrupt.h"

#include <algorithm>
#include <cstdlib>
#include <thread>

#include <gtest/gtest.h>

#include "platform/win32_file_system.h"
#include "platform/win32_text.h"
#include "tests/e2e/e2e.h"

namespace {

// The handler ends the process, so each case runs in a child: this test
// program started again for the one test, told by its environment which
// case to play and where.
constexpr char kCaseVariable[] = "TARNVEL_INTERRUPT_CASE";
constexpr char kDirectoryVariable[] = "TARNVEL_INTERRUPT_DIR";

std::string g_directory;
DWORD g_program_thread = 0;

void WriteMarker(const std::string& name, const std::string& text) {
  HANDLE file = CreateFileW(WideFromText(g_directory + "\\" + name).c_str(), GENERIC_WRITE, 0,
                            nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
}

void RestoreForTest() {
  WriteMarker("restored", GetCurrentThreadId() == g_program_thread ? "program thread" : "handler");
}

// What a run holds when the interrupt comes: its private directory with a
// work file being written and another being read, and its output.
[[noreturn]] void PlayCase(const std::string& which) {
  g_program_thread = GetCurrentThreadId();
  InstallInterruptHandler(RestoreForTest);
  Win32FileSystem files;
  FileFailure failure;
  std::optional<std::string> dir = files.MakePrivateDirectory(g_directory + "\\", "tarnvel.", &failure);
  if (!dir) std::exit(101);
  RemoveOnInterrupt(*dir, true);
  RemoveOnInterrupt(g_directory + "\\OUT", false);
  RemoveOnInterrupt(*dir + "\\work", false);
  RemoveOnInterrupt(*dir + "\\read", false);
  auto output = files.CreateForWriting(g_directory + "\\OUT", &failure);
  auto work = files.CreateExclusive(*dir + "\\work", &failure);
  auto made = files.CreateExclusive(*dir + "\\read", &failure);
  if (!output || !work || !made || made->Close() != 0) std::exit(102);
  auto read = files.OpenForReading(*dir + "\\read", &failure);
  if (!read) std::exit(103);
  output->Write("part", 4);

  DWORD event = which == "close" ? CTRL_CLOSE_EVENT : which == "break" ? CTRL_BREAK_EVENT : CTRL_C_EVENT;
  std::thread([event] { OnConsoleControl(event); }).detach();
  if (which == "stuck") {
    // The program's thread never calls into the platform again.
    Sleep(30000);
    std::exit(104);
  }
  WaitForSingleObject(InterruptEvent(), 10000);
  work->Write("more", 4);  // the next call into the platform ends the run
  std::exit(105);
}

struct Ended {
  DWORD code = 0;
  std::string restored_on;
};

Ended RunCase(const std::string& which, const ScratchDir& dir) {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  std::wstring command = L"\"" + std::wstring(self) + L"\" --gtest_filter=" +
                         WideFromText(std::string(test->test_suite_name()) + "." + test->name());
  SetEnvironmentVariableW(WideFromText(kCaseVariable).c_str(), WideFromText(which).c_str());
  SetEnvironmentVariableW(WideFromText(kDirectoryVariable).c_str(), WideFromText(dir.path()).c_str());
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  BOOL started = CreateProcessW(self, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                                nullptr, nullptr, &startup, &process);
  SetEnvironmentVariableW(WideFromText(kCaseVariable).c_str(), nullptr);
  Ended ended;
  if (!started) {
    ADD_FAILURE() << "cannot start the child: " << GetLastError();
    return ended;
  }
  if (WaitForSingleObject(process.hProcess, 60000) != WAIT_OBJECT_0) {
    TerminateProcess(process.hProcess, 1);
    ADD_FAILURE() << "the child did not end";
  }
  GetExitCodeProcess(process.hProcess, &ended.code);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  ended.restored_on = dir.Read("restored");
  return ended;
}

bool PlayingACase() {
  const char* which = std::getenv(kCaseVariable);
  if (which == nullptr) return false;
  g_directory = std::getenv(kDirectoryVariable);
  PlayCase(which);
}

void ExpectOnlyTheUnregisteredLeft(const ScratchDir& dir) {
  std::vector<std::string> left = dir.List();
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"kept", "restored"}));
}

TEST(Win32InterruptTest, TheProgramThreadEndsTheRunAtItsNextCall) {
  if (PlayingACase()) return;
  for (const char* which : {"ctrl-c", "break", "close"}) {
    SCOPED_TRACE(which);
    ScratchDir dir;
    dir.Write("kept", "not this run's");
    Ended ended = RunCase(which, dir);
    EXPECT_EQ(ended.code, kInterruptedStatus);
    EXPECT_EQ(ended.restored_on, "program thread");
    ExpectOnlyTheUnregisteredLeft(dir);
  }
}

TEST(Win32InterruptTest, AProgramThreadThatDoesNotComeIsNotWaitedFor) {
  if (PlayingACase()) return;
  ScratchDir dir;
  dir.Write("kept", "not this run's");
  Ended ended = RunCase("stuck", dir);
  EXPECT_EQ(ended.code, kInterruptedStatus);
  EXPECT_EQ(ended.restored_on, "handler");
  ExpectOnlyTheUnregisteredLeft(dir);
}

}  // namespace
