// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/win32_interrupt.h"

#include <algorithm>
#include <cstdlib>
#include <thread>

#include <gtest/gtest.h>

#include "platform/file_system.h"
#include "platform/win32_file_system.h"
#include "platform/win32_text.h"
#include "tests/e2e/e2e.h"

namespace {

// The handler ends the process, so each case runs in a child: this test
// program started again for the one test, told by its environment which
// case to play and where.
constexpr char kCaseVariable[] = "TARNVEL_INTERRUPT_CASE";
// The directory the child works in, which is the parent's ScratchDir.
constexpr char kDirectoryVariable[] = "TARNVEL_INTERRUPT_DIR";

std::string g_directory;
// Set before the handler is installed, so that RestoreForTest can tell which thread is ending the
// process.
DWORD g_program_thread = 0;

// The child reports to its parent through files such as this and through its exit code.
void WriteMarker(const std::string& name, const std::string& text) {
  HANDLE file = CreateFileW(WideFromText(g_directory + "\\" + name).c_str(), GENERIC_WRITE, 0,
                            nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
}

// Runs on whichever thread ends the process, and leaves that thread's kind in "restored" for the
// parent to compare.
void RestoreForTest() {
  WriteMarker("restored", GetCurrentThreadId() == g_program_thread ? "program thread" : "handler");
}

// What a run holds when the interrupt comes: its work directory with a
// work file being written and another being read, and its new output
// beside the old one.
[[noreturn]] void PlayCase(const std::string& which) {
  g_program_thread = GetCurrentThreadId();
  InstallInterruptHandler(RestoreForTest);
  Win32FileSystem files;
  FileFailure failure;
  std::unique_ptr<WorkDirectory> dir = files.MakeWorkDirectory(g_directory + "\\", "tarnvel.", &failure);
  // The exit codes from 101 on show how far a child came when it was not ended by the interrupt.
  // None equals kInterruptedStatus, so the parent's check fails and shows the code.
  if (!dir) std::exit(101);
  auto output = files.CreateOutput(g_directory + "\\OUT", "tarnvel.", &failure);
  if (!output) std::exit(102);
  auto writer = output->TakeWriter();
  auto work = dir->CreateFile("work", &failure);
  auto made = dir->CreateFile("read", &failure);
  if (!work || !made || made->Close() != 0) std::exit(103);
  auto read = dir->OpenFile("read", &failure);
  if (!read) std::exit(104);
  // The writer is left unclosed, so the interrupt finds the new output unfinished; OUT must keep
  // its old text.
  writer->Write("part", 4);

  DWORD event = which == "close" ? CTRL_CLOSE_EVENT : which == "break" ? CTRL_BREAK_EVENT : CTRL_C_EVENT;
  if (which == "held") HoldInterrupts();
  // Called on a second thread, as Windows would. It is detached because the process is meant to
  // end while both threads are alive.
  std::thread([event] { OnConsoleControl(event); }).detach();
  if (which == "stuck") {
    // The program's thread never calls into the platform again.
    Sleep(30000);
    // Reached only if the handler has not ended the process in 30 seconds. The parent waits 60, so
    // it still sees this code.
    std::exit(105);
  }
  // Makes sure the interrupt has come before the next call; a write made earlier would simply
  // succeed.
  WaitForSingleObject(InterruptEvent(), 10000);
  if (which == "held") {
    // Held: the calls go on, and the run ends when the hold is let go.
    if (work->Write("more", 4) != 4) std::exit(106);
    // Shows the parent that the write before it succeeded with the interrupt already pending.
    WriteMarker("went on", "yes");
    // The run must end inside this call; code 107 means that it came back.
    ReleaseInterrupts();
    std::exit(107);
  }
  work->Write("more", 4);  // the next call into the platform ends the run
  std::exit(108);
}

struct Ended {
  DWORD code = 0;
  std::string restored_on;
};

// Starts this program again with a filter for the running test alone. The case and the directory
// pass through the environment, which the child inherits because CreateProcessW is given none of
// its own.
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
  // CreateProcessW may write into the command line, so it gets the string's own buffer and not a
  // constant.
  BOOL started = CreateProcessW(self, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                                nullptr, nullptr, &startup, &process);
  // The child has its copy by now; taking the variable away keeps it out of processes started
  // later.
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

// False in the parent. In the child it never returns, since PlayCase ends the process. Each test
// must call it first, or the child would go on to start children itself.
bool PlayingACase() {
  const char* which = std::getenv(kCaseVariable);
  if (which == nullptr) return false;
  g_directory = std::getenv(kDirectoryVariable);
  PlayCase(which);
}

// Compares the whole listing, so a leftover work directory or half-written output fails the test
// as surely as a lost file. `also` names further files the case is expected to leave. Both lists
// are sorted, as the order of the listing does not matter.
void ExpectOnlyTheUnregisteredLeft(const ScratchDir& dir, std::vector<std::string> also = {}) {
  std::vector<std::string> left = dir.List();
  std::sort(left.begin(), left.end());
  also.insert(also.end(), {"OUT", "kept", "restored"});
  std::sort(also.begin(), also.end());
  EXPECT_EQ(left, also);
  EXPECT_EQ(dir.Read("OUT"), "the old output");
}

TEST(Win32InterruptTest, TheProgramThreadEndsTheRunAtItsNextCall) {
  if (PlayingACase()) return;
  // Each event gets a fresh directory, so a "restored" file from the round before cannot pass for
  // this one's.
  for (const char* which : {"ctrl-c", "break", "close"}) {
    SCOPED_TRACE(which);
    ScratchDir dir;
    dir.Write("kept", "not this run's");
    dir.Write("OUT", "the old output");
    Ended ended = RunCase(which, dir);
    EXPECT_EQ(ended.code, kInterruptedStatus);
    EXPECT_EQ(ended.restored_on, "program thread");
    ExpectOnlyTheUnregisteredLeft(dir);
  }
}

TEST(Win32InterruptTest, AHeldInterruptWaitsForItsRelease) {
  if (PlayingACase()) return;
  ScratchDir dir;
  dir.Write("kept", "not this run's");
  dir.Write("OUT", "the old output");
  Ended ended = RunCase("held", dir);
  EXPECT_EQ(ended.code, kInterruptedStatus);
  EXPECT_EQ(ended.restored_on, "program thread");
  // The "went on" marker is required here: it is there only if the program kept working while the
  // interrupt was held.
  ExpectOnlyTheUnregisteredLeft(dir, {"went on"});
}

TEST(Win32InterruptTest, AProgramThreadThatDoesNotComeIsNotWaitedFor) {
  if (PlayingACase()) return;
  ScratchDir dir;
  dir.Write("kept", "not this run's");
  dir.Write("OUT", "the old output");
  Ended ended = RunCase("stuck", dir);
  EXPECT_EQ(ended.code, kInterruptedStatus);
  // The program's thread is asleep throughout, so only the handler's thread can have ended the
  // run.
  EXPECT_EQ(ended.restored_on, "handler");
  ExpectOnlyTheUnregisteredLeft(dir);
}

}  // namespace
