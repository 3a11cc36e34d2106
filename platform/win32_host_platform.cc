// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/win32_windows.h"
#include <shellapi.h>

#include <algorithm>
#include <string>

#include "platform/console_display.h"
#include "platform/host_platform.h"
#include "platform/screen.h"
#include "platform/snapshot.h"
#include "platform/sound.h"
#include "platform/win32_console.h"
#include "platform/win32_file_system.h"
#include "platform/win32_interrupt.h"
#include "platform/win32_keyboards.h"
#include "platform/win32_text.h"

namespace {

// The least height of the Screen, whatever the console has: with 20 rows the Screen gets 25, while
// the display is still told 20.
constexpr int kMinimumRows = 25;

// GetConsoleMode succeeds only for a console, so a handle redirected to a file or a pipe gives
// false.
bool IsConsole(HANDLE handle) {
  DWORD mode;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

// The real tone and the waits. Beep itself waits for the tone on Windows;
// where it returns at once (no speaker, or Wine), the rest of the time is
// waited all the same. A log in a file gets no tone, as on POSIX.
class Win32Tone : public Speaker, public Clock {
 public:
  explicit Win32Tone(bool audible) : audible_(audible) {}
  // Only the pitch is kept here. The sound is made by the Sleep that follows, for as long as that
  // lasts; a pitch of 0 makes it a silent wait.
  void StartTone(int hertz) override {
    InterruptPoint();
    hertz_ = audible_ ? hertz : 0;
  }
  void StopTone() override { hertz_ = 0; }
  void Sleep(int milliseconds) override {
    InterruptPoint();
    ULONGLONG start = GetTickCount64();
    if (hertz_ > 0) Beep(static_cast<DWORD>(hertz_), static_cast<DWORD>(milliseconds));
    ULONGLONG passed = GetTickCount64() - start;
    // If Beep took 50 of 200 ms, the other 150 are waited here. The comparison also keeps the
    // unsigned subtraction from going below zero when Beep took longer. An interrupt wakes the
    // wait early, and the InterruptPoint after it acts on it.
    if (passed < static_cast<ULONGLONG>(milliseconds))
      WaitForSingleObject(InterruptEvent(), static_cast<DWORD>(milliseconds - passed));
    InterruptPoint();
  }

 private:
  bool audible_;
  int hertz_ = 0;
};

// A console display that stops at an interrupt like every other part.
class Win32ConsoleDisplay : public ConsoleDisplay {
 public:
  using ConsoleDisplay::ConsoleDisplay;
  void Changed(const Screen& screen) override {
    InterruptPoint();
    ConsoleDisplay::Changed(screen);
  }
  void Refresh(const Screen& screen) override {
    InterruptPoint();
    ConsoleDisplay::Refresh(screen);
  }
};

// The system allocates the message, so it is copied and then freed with LocalFree. The line end
// and blanks it closes with are cut off, so the text can stand within a line. An error 5 without a
// message becomes "error 5".
std::string SystemErrorText(int error) {
  wchar_t* message = nullptr;
  DWORD length = FormatMessageW(
      FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER,
      nullptr, static_cast<DWORD>(error), 0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
  std::wstring text = length > 0 && message != nullptr ? std::wstring(message, length) : L"";
  if (message != nullptr) LocalFree(message);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' '))
    text.pop_back();
  if (text.empty()) return "error " + std::to_string(error);
  return Cp437FromWide(text);
}

// The first call gives the size with the terminator, the second the length without it: "ABC" gives
// 4, then 3. A variable set to nothing gives 1 at first and so an empty string, while an unset one
// gives 0 and no value.
std::optional<std::string> Environment(const std::string& name) {
  std::wstring wide_name = WideFromText(name);
  DWORD size = GetEnvironmentVariableW(wide_name.c_str(), nullptr, 0);
  if (size == 0) return std::nullopt;
  std::wstring value(size, L'\0');
  DWORD length = GetEnvironmentVariableW(wide_name.c_str(), value.data(), size);
  // If the value grew between the two calls, the second returns a size that does not fit and the
  // result is empty.
  value.resize(length < size ? length : 0);
  return TextFromWide(value);
}

std::string SystemTempDirectory() {
  wchar_t buffer[MAX_PATH + 1];
  DWORD length = GetTempPathW(MAX_PATH + 1, buffer);
  // A result above MAX_PATH is not a length but the size the buffer should have had, so its
  // contents are not used.
  if (length == 0 || length > MAX_PATH) return "C:\\";
  return TextFromWide(std::wstring_view(buffer, length));
}

// Writes at most 1 MiB at a time and goes on after a short write from where it stopped. An error,
// or a write of nothing, ends it without a report, so the loop cannot run forever.
void WriteAll(HANDLE handle, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    DWORD written = 0;
    DWORD size = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1 << 20));
    if (!WriteFile(handle, bytes.data() + done, size, &written, nullptr) || written == 0) return;
    done += written;
  }
}

}  // namespace

// The order of the members matters. They are initialised from the top, so `output` must come
// before `console_output`, and that before `tone`. They are destroyed from the bottom, so
// `platform` goes before the parts it is built on, and `console` before the `cells` it was given.
struct HostPlatform::Parts {
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  bool console_output = IsConsole(output);
  int rows = kPlainScreenRows;
  std::unique_ptr<Win32ConsoleCells> cells;
  std::unique_ptr<Win32ConsoleDisplay> console;
  std::unique_ptr<Screen> screen;
  std::unique_ptr<Keyboard> keyboard;
  Win32Tone tone{console_output};
  Win32FileSystem files;
  std::unique_ptr<Platform> platform;
  // Set by Finish, so that a second Finish does nothing and the destructor does not restore the
  // console again.
  bool finished = false;
};

HostPlatform::HostPlatform() : parts_(std::make_unique<Parts>()) {
  Parts& parts = *parts_;
  // The console's state is saved before the handler is installed, since an interrupt may call
  // RestoreConsole from then on, and that relies on what was saved.
  SaveConsole(parts.input, parts.output);
  InstallInterruptHandler(RestoreConsole);
  if (parts.console_output) {
    parts.cells = std::make_unique<Win32ConsoleCells>(parts.output);
    parts.rows = std::max(parts.cells->Rows(), kMinimumRows);
    // The display is told 4096 rows at most, but the Screen keeps the full count: a console of
    // 9001 rows gives 9001 and 4096.
    parts.console = std::make_unique<Win32ConsoleDisplay>(*parts.cells, parts.cells->Columns(),
                                                          std::min(parts.cells->Rows(), 4096));
  }
  // Without a console the display pointer is null, and the Screen's contents go out only when
  // Finish writes them as text.
  parts.screen = std::make_unique<Screen>(parts.rows, parts.console.get());
  if (IsConsole(parts.input))
    parts.keyboard = std::make_unique<ConsoleKeyboard>(parts.input);
  else
    parts.keyboard = std::make_unique<StreamKeyboard>(parts.input);

  // The one tone object is both speaker and clock, because its Sleep must know the pitch that
  // StartTone left.
  parts.platform.reset(new Platform{*parts.screen, *parts.keyboard, parts.tone, parts.tone,
                                    parts.files, Environment, LargestBlockByTrying,
                                    WindowsPathStyle(SystemTempDirectory()), SystemErrorText,
                                    ERROR_NOT_ENOUGH_MEMORY});
}

// A program that leaves without Finish still gets its console back, but its last screen is not
// written out.
HostPlatform::~HostPlatform() {
  if (!parts_->finished) RestoreConsole();
}

int HostPlatform::ScreenRows() const { return parts_->rows; }

Platform& HostPlatform::Get() { return *parts_->platform; }

std::vector<std::string> HostPlatform::Arguments(int, char**) const {
  // The wide command line: the arguments as typed, whatever the code page.
  std::vector<std::string> arguments;
  int count = 0;
  wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
  if (words == nullptr) return arguments;
  // Word 0 is the program, so the arguments start at 1. If the line cannot be split, the caller
  // gets an empty list.
  for (int i = 1; i < count; ++i) arguments.push_back(TextFromWide(words[i]));
  // The array and its strings are one block, so this single call frees them all.
  LocalFree(words);
  return arguments;
}

void HostPlatform::Finish() {
  InterruptPoint();
  if (parts_->finished) return;
  parts_->finished = true;
  if (parts_->console)
    parts_->console->Finish(*parts_->screen);
  else
    WriteAll(parts_->output, SnapshotText(*parts_->screen));
  // Restored last, after the final screen has gone out.
  RestoreConsole();
}
