// SPDX-License-Identifier: GPL-2.0-or-later
// The harness on Windows: CreateProcessW, and the files through the wide
// API, with the programs' own conversion of names.
#include "tests/e2e/e2e_win32.h"

#include "platform/win32_windows.h"

#include <psapi.h>

#include <algorithm>
#include <stdexcept>

#include <gtest/gtest.h>

#include "platform/win32_text.h"

// Runs the real programs for the end-to-end tests on Windows and handles the files around them. A
// run gets its input from a file in a ScratchDir and writes its output and errors to two more,
// which are read back once the process has ended. RunProgram is the centre: ManualShell goes
// through it by way of cmd.exe, and its quoting, environment block, inheritable handles and shared
// console come from the helpers in the unnamed namespace. Names are kept as std::string and turned
// into wide ones just before a system call. Failures to start, to end in time or to interrupt are
// reported as test failures.
const char* const kManualPrompt = "C:\\BOARD> ";
const int kDiskFullStatus = ERROR_DISK_FULL;
const char* const kPathSeparator = "\\";

namespace {

class OwnedHandle {
 public:
  explicit OwnedHandle(HANDLE handle) : handle_(handle) {}
  ~OwnedHandle() {
    if (valid()) CloseHandle(handle_);
  }
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;
  HANDLE get() const { return handle_; }
  // CreateFileW reports failure with INVALID_HANDLE_VALUE, other calls with null, so neither may
  // reach CloseHandle.
  bool valid() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_;
};

bool WriteBytes(const std::string& path, const std::string& bytes) {
  OwnedHandle file(CreateFileW(WideFromText(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                               CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    DWORD written = 0;
    // WriteFile takes a 32-bit size, so large contents go in pieces of at most 16 MiB: 40,000,000
    // bytes go as 16,777,216 twice and then 6,445,568.
    DWORD size = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1 << 24));
    if (!WriteFile(file.get(), bytes.data() + done, size, &written, nullptr)) return false;
    done += written;
  }
  return true;
}

struct Entry {
  std::string name;
  DWORD attributes;
};

// The list is complete and the search closed before the caller sees it, so RemoveTree can delete
// entries and the directory without a search still holding it open. A directory that is missing or
// cannot be searched gives an empty list.
std::vector<Entry> Entries(const std::string& path) {
  std::vector<Entry> entries;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((WideFromText(path) + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return entries;
  do {
    std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") entries.push_back({TextFromWide(name), found.dwFileAttributes});
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return entries;
}

bool IsDirectory(DWORD attributes) {
  // A junction or a link to a directory is an entry, not a tree to walk.
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
         (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
}

// Works depth first, since RemoveDirectoryW takes only an empty directory. A path that does not
// exist is left at once, and a failed deletion is not reported.
void RemoveTree(const std::string& path) {
  std::wstring wide = WideFromText(path);
  DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return;
  // DeleteFileW refuses a read-only file, so that one bit is cleared first and the others are
  // kept.
  SetFileAttributesW(wide.c_str(), attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
  if (IsDirectory(attributes)) {
    for (const Entry& entry : Entries(path)) RemoveTree(path + "\\" + entry.name);
    RemoveDirectoryW(wide.c_str());
  } else if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    RemoveDirectoryW(wide.c_str());  // the link, not what it leads to
  } else {
    DeleteFileW(wide.c_str());
  }
}


// One argument as the runtime's command-line parser will split it again.
std::wstring Quoted(const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) return argument;
  std::wstring quoted = L"\"";
  size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are special to the parser only before a quote. There a run of n becomes 2n+1,
    // the last one escaping the quote: one backslash and a quote come out as three backslashes and
    // a quote. Before any other character the run stays as it was.
    quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  // The closing quote follows, so a run at the end is doubled: "a b\" is written with two
  // backslashes, and the quote still closes the argument.
  quoted.append(backslashes * 2, L'\\');
  return quoted + L"\"";
}

// The environment block: the test's whole environment, and what Windows
// itself needs of one.
std::wstring EnvironmentBlock(std::map<std::string, std::string> environment) {
  // Values the test sets itself win; only missing ones are taken from this process.
  for (const char* name : {"SystemRoot", "windir"}) {
    if (environment.count(name) != 0) continue;
    wchar_t value[MAX_PATH];
    DWORD length = GetEnvironmentVariableW(WideFromText(name).c_str(), value, MAX_PATH);
    // 0 means the variable is unset or empty; MAX_PATH or more is the size needed, with the value
    // not in the buffer.
    if (length > 0 && length < MAX_PATH) environment[name] = TextFromWide(value);
  }
  std::wstring block;
  // Each NAME=value ends with a NUL and one more closes the block: A=1 and B=2 give A=1, NUL, B=2,
  // NUL, NUL.
  for (const auto& [name, value] : environment) block += WideFromText(name + "=" + value) + L'\0';
  return block + L'\0';
}

// The TRUE makes the handle inheritable; without it the child could not use it as a standard
// stream, even when CreateProcessW is told to pass handles on.
HANDLE Inheritable(const std::string& path, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  return CreateFileW(WideFromText(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     &inherit, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// TRUE tells Windows the event is dealt with, so the default handler, which would end the test
// process, does not run.
BOOL WINAPI LetItPass(DWORD) { return TRUE; }

// A console of this process's own, for a program to share: the one it was
// started with may be none that can send an interrupt (a test run's). An
// interrupt sent on it reaches this process too, which lets it pass.
void ShareAConsole() {
  // The static makes this happen once per process; later calls share the same console.
  static bool made = [] {
    SetConsoleCtrlHandler(LetItPass, TRUE);
    // A process can have only one console, and AllocConsole fails while it is still attached to
    // another.
    FreeConsole();
    return AllocConsole() != 0;
  }();
  if (!made) ADD_FAILURE() << "no console to share: error " << GetLastError();
}

// To every process on the console.
void SendInterrupt() {
  if (!GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0))
    ADD_FAILURE() << "the console sent no interrupt: error " << GetLastError();
}

}  // namespace

bool EndedByInterrupt(const ProgramResult& result) {
  // The exit code a process gets when Ctrl-C ends it by default. RunProgram stores the code as an
  // int, where it is -1073741510, so it is turned back into a DWORD to compare.
  return static_cast<DWORD>(result.status) == 0xC000013A;
}

// A file that cannot be opened reads as empty, just like one with no bytes; use Exists to tell
// them apart.
std::string ReadFileBytes(const std::string& path) {
  OwnedHandle file(CreateFileW(WideFromText(path).c_str(), GENERIC_READ,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  std::string bytes;
  if (!file.valid()) return bytes;
  char buffer[1 << 16];
  DWORD got = 0;
  while (ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
  return bytes;
}

std::vector<std::string> ListDirectory(const std::string& path) {
  std::vector<std::string> names;
  for (const Entry& entry : Entries(path)) names.push_back(entry.name);
  return names;
}

// Keys are relative to root and joined with forward slashes, while the path opened starts with
// root and a backslash: under C:\b, the file x.toml in config has the key config/x.toml. Real
// directories are walked but get no record of their own.
void RecordTree(const std::string& root, const std::string& relative,
                std::map<std::string, FileRecord>* out) {
  for (const Entry& entry : Entries(relative.empty() ? root : root + "\\" + relative)) {
    std::string name = relative.empty() ? entry.name : relative + "/" + entry.name;
    std::string path = root + "\\" + name;
    if (IsDirectory(entry.attributes)) {
      RecordTree(root, name, out);
      continue;
    }
    // Made before the file is opened, so an entry that cannot be examined still shows up, with its
    // fields at their defaults.
    FileRecord& record = (*out)[name];
    // The first flag opens a link itself instead of its target; the second is needed to get a
    // handle on a directory, which a junction is.
    OwnedHandle file(CreateFileW(WideFromText(path).c_str(), FILE_READ_ATTRIBUTES,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING,
                                 FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION info;
    if (!file.valid() || !GetFileInformationByHandle(file.get(), &info)) continue;
    bool regular = (info.dwFileAttributes &
                    (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
    record.digest = regular ? DigestOfFile(path) : "";
    record.kind = info.dwFileAttributes;
    // Windows hands the index over in two 32-bit halves: high 1 and low 2 make 4294967298.
    record.identity = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    record.size = (static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    record.modified = static_cast<int64_t>((static_cast<uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) |
                                           info.ftLastWriteTime.dwLowDateTime);
  }
}

// Standard streams are files, not pipes, so a program with much output cannot block on a full pipe
// while the loop below only waits and measures.
ProgramResult RunProgram(const std::string& binary, const std::vector<std::string>& arguments,
                         const ProgramOptions& options) {
  if (options.user >= 0) ADD_FAILURE() << "no other user to run as on Windows";
  ScratchDir io;
  io.Write("stdin", options.input);
  ProgramResult result;
  {
    OwnedHandle in(Inheritable(io / "stdin", GENERIC_READ, OPEN_EXISTING));
    OwnedHandle out(Inheritable(io / "stdout", GENERIC_WRITE, CREATE_ALWAYS));
    OwnedHandle err(Inheritable(io / "stderr", GENERIC_WRITE, CREATE_ALWAYS));
    std::wstring command_line = Quoted(WideFromText(binary));
    for (const std::string& argument : arguments)
      command_line += L" " + (options.verbatim_arguments ? WideFromText(argument)
                                                          : Quoted(WideFromText(argument)));
    std::wstring environment = EnvironmentBlock(options.environment);
    std::wstring directory = WideFromText(options.directory);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in.get();
    startup.hStdOutput = out.get();
    startup.hStdError = err.get();
    PROCESS_INFORMATION process{};
    // A console of its own that no one sees, as a scheduled job has; or,
    // to be interrupted, this one's, which it then shares.
    bool interrupting = static_cast<bool>(options.interrupt_when);
    if (interrupting) ShareAConsole();
    DWORD flags = CREATE_UNICODE_ENVIRONMENT | (interrupting ? 0 : CREATE_NO_WINDOW);
    // Wine on a loaded machine now and then fails to start a process at
    // all (error 1359); nothing of the program has run then, so it is
    // tried again, a few times.
    bool started = false;
    DWORD start_error = 0;
    for (int attempt = 0; attempt < 4 && !started; ++attempt) {
      // Waits 200, 400 and 600 ms before the second, third and fourth attempts.
      if (attempt > 0) Sleep(200 * attempt);
      // CreateProcessW may write into the command line, so it gets the string's own buffer. The
      // binary is also named apart, so no search by the first word takes place.
      started = CreateProcessW(WideFromText(binary).c_str(), command_line.data(), nullptr,
                               nullptr, TRUE, flags, environment.data(),
                               directory.empty() ? nullptr : directory.c_str(), &startup,
                               &process) != 0;
      // Kept at once, since later calls may overwrite the thread's last error.
      if (!started) start_error = GetLastError();
    }
    if (!started) {
      ADD_FAILURE() << "cannot start " << binary << ": error " << start_error;
      return result;
    }
    OwnedHandle process_handle(process.hProcess);
    CloseHandle(process.hThread);
    ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(options.timeout_seconds) * 1000;
    // Its memory is looked at while it runs: not every system keeps the
    // counters of a process that has ended.
    bool interrupted = false;
    // Each wait lasts up to 2 ms, which sets how often the memory is sampled and the interrupt
    // condition asked. The interrupt is sent at most once.
    while (WaitForSingleObject(process.hProcess, 2) == WAIT_TIMEOUT) {
      if (interrupting && !interrupted && options.interrupt_when()) {
        SendInterrupt();
        interrupted = true;
      }
      PROCESS_MEMORY_COUNTERS memory{};
      if (GetProcessMemoryInfo(process.hProcess, &memory, sizeof memory))
        result.max_rss_kb =
            std::max(result.max_rss_kb, static_cast<long>(memory.PeakWorkingSetSize / 1024));
      if (GetTickCount64() > deadline) {
        TerminateProcess(process.hProcess, 1);
        // TerminateProcess only starts the ending; after this wait the exit code is final, here 1.
        WaitForSingleObject(process.hProcess, INFINITE);
        ADD_FAILURE() << binary << " did not end within " << options.timeout_seconds << " s";
        break;
      }
    }
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    result.status = static_cast<int>(code);
  }
  result.output = ReadFileBytes(io / "stdout");
  result.errors = ReadFileBytes(io / "stderr");
  return result;
}

ScratchDir::ScratchDir() {
  wchar_t temp[MAX_PATH + 1];
  DWORD length = GetTempPathW(MAX_PATH + 1, temp);
  if (length == 0 || length > MAX_PATH) throw std::runtime_error("GetTempPathW failed");
  std::string base = TextFromWide(std::wstring_view(temp, length));
  static LONG counter = 0;
  for (int attempt = 0; attempt < 1000; ++attempt) {
    // GetTempPathW ends its path with a backslash, so the name follows directly. The process id
    // keeps parallel test programs apart and the counter the directories of one; if a name is
    // taken, CreateDirectoryW fails and the next number is tried.
    std::string path = base + "tarnvel-test." + std::to_string(GetCurrentProcessId()) + "." +
                       std::to_string(InterlockedIncrement(&counter));
    if (CreateDirectoryW(WideFromText(path).c_str(), nullptr)) {
      path_ = path;
      return;
    }
  }
  throw std::runtime_error("cannot make a scratch directory");
}

ScratchDir::~ScratchDir() { RemoveTree(path_); }

void ScratchDir::Write(const std::string& name, const std::string& bytes) const {
  WriteBytes(*this / name, bytes);
}

bool ScratchDir::Exists(const std::string& name) const {
  return GetFileAttributesW(WideFromText(*this / name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

void ScratchDir::MakeDirectory(const std::string& name) const {
  CreateDirectoryW(WideFromText(*this / name).c_str(), nullptr);
}

// Empty, since Run starts a new cmd.exe each time and keeps nothing between commands.
struct ManualShell::Parts {};

ManualShell::ManualShell() = default;
ManualShell::~ManualShell() = default;

std::string WindowsSystemDirectory() {
  wchar_t system[MAX_PATH];
  UINT length = GetSystemDirectoryW(system, MAX_PATH);
  return TextFromWide(std::wstring_view(system, length));
}

std::string ProgramsDirectory() {
  std::string tarnvel = TarnvelBinary();
  // Slashes are turned first so that the last separator is found whichever kind was used:
  // C:/build/tarnvel.exe gives C:\build.
  std::replace(tarnvel.begin(), tarnvel.end(), '/', '\\');
  return tarnvel.substr(0, tarnvel.find_last_of('\\'));
}

ProgramResult ManualShell::Run(const std::string& command, ProgramOptions options) {
  std::string system_directory = WindowsSystemDirectory();
  // Replaces any PATH the caller set, with the built programs searched first; options is a copy,
  // so the caller's stays as it was.
  options.environment["PATH"] = ProgramsDirectory() + ";" + system_directory;
  // /s: cmd takes off the outer quotes and runs the rest as it is.
  options.verbatim_arguments = true;
  return RunProgram(system_directory + "\\cmd.exe", {"/d", "/s", "/c", "\"" + command + "\""},
                    options);
}
