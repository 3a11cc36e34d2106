// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/host_platform.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/interrupt_removal.h"
#include "platform/posix_keyboards.h"
#include "platform/posix_file_system.h"
#include "platform/screen.h"
#include "platform/snapshot.h"
#include "platform/sound.h"
#include "platform/terminal_display.h"

namespace {

// Wires the process's standard streams, signals and clock into the Platform object that Get hands
// out. Construction measures the terminal, switches input to raw mode and only then arms the
// handlers, because these read the shared g_signals. A resize, or a continuation after a stop,
// leaves a flag there, which the terminal display collects before its next frame. Finish paints
// the last screen or writes it as a text snapshot, then puts the saved terminal mode back; the
// destructor does the latter when Finish never ran.
constexpr int kMinimumRows = 25;

// State the signal handlers need; plain data, set before they are armed.
struct SignalState {
  // Becomes true only after saved_terminal has been filled and raw mode was set, so
  // RestoreTerminal never applies an unfilled mode.
  bool terminal_raw = false;
  struct termios saved_terminal;
  bool stdout_is_terminal = false;
  // The display clears each flag before acting on it, so a signal that arrives during the action
  // is kept for the next frame.
  volatile sig_atomic_t resized = 0;
  volatile sig_atomic_t resumed = 0;
};
SignalState g_signals;

// write may take fewer bytes than offered, so this advances and repeats. An interrupted call is
// retried; any other failure drops the rest without a report.
void WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data += n;
    size -= static_cast<size_t>(n);
  }
}

void RestoreTerminal() {
  if (g_signals.terminal_raw) tcsetattr(STDIN_FILENO, TCSANOW, &g_signals.saved_terminal);
}

void OnTerminatingSignal(int sig) {
  int saved_errno = errno;
  RestoreTerminal();
  RemoveAfterInterrupt();
  if (g_signals.stdout_is_terminal) WriteAll(STDOUT_FILENO, "\r\n", 2);
  errno = saved_errno;
  // The signal is blocked while its handler runs, so the raise stays pending and the default
  // action ends the process on return. The parent then sees a death by that signal, not a normal
  // exit.
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

void Handle(int sig, void (*handler)(int)) {
  struct sigaction action = {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // Restarts interrupted system calls where the system allows it; nanosleep and poll still return
  // EINTR, so their callers need loops of their own.
  action.sa_flags = SA_RESTART;
  sigaction(sig, &action, nullptr);
}

struct termios RawMode(struct termios mode) {
  // Keys arrive one by one and unechoed; Ctrl-C still interrupts.
  mode.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  // With both at zero a read returns at once, with 0 when no key waits. A reader must therefore
  // poll first, or it would take an idle terminal for the end of input.
  mode.c_cc[VMIN] = 0;
  mode.c_cc[VTIME] = 0;
  return mode;
}

void OnStop(int) {
  int saved_errno = errno;
  RestoreTerminal();
  // Stopped by the default action, which needs the signal let through: it
  // is blocked while this handler runs, and raised blocked it would only
  // come back to the handler when it returns, for ever.
  Handle(SIGTSTP, SIG_DFL);
  std::raise(SIGTSTP);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  // Here the program stands until SIGCONT.
  sigprocmask(SIG_BLOCK, &stop, nullptr);
  // The default action was needed only for this stop; without this the next one would leave the
  // terminal raw for the shell.
  Handle(SIGTSTP, OnStop);
  // Continued: raw again, and the terminal's contents are unknown.
  if (g_signals.terminal_raw) {
    struct termios raw = RawMode(g_signals.saved_terminal);
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  }
  g_signals.resumed = 1;
  errno = saved_errno;
}

void OnResize(int) { g_signals.resized = 1; }

// On failure or a height of 0 both outputs keep their values. A width of 0 does pass, and
// TerminalDisplay::Paint clamps it to 1.
bool TerminalSize(int* columns, int* rows) {
  struct winsize size;
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0) return false;
  *columns = size.ws_col;
  *rows = size.ws_row;
  return true;
}

class HostSpeaker : public Speaker {
 public:
  // The pitch is ignored: the terminal's bell has neither pitch nor length to set, so StopTone has
  // nothing to end.
  void StartTone(int) override {
    if (g_signals.stdout_is_terminal) WriteAll(STDOUT_FILENO, "\a", 1);
  }
  void StopTone() override {}
};

class HostClock : public Clock {
 public:
  void Sleep(int milliseconds) override {
    // 1500 ms becomes 1 s and 500,000,000 ns, as nanosleep requires the second part to stay below
    // a full second.
    struct timespec left = {milliseconds / 1000, (milliseconds % 1000) * 1000000L};
    // An interrupted sleep stores the time still due in left, so the loop sleeps only the
    // remainder.
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
  }
};

// A terminal display that also notices resizes and resumes.
class HostTerminalDisplay : public TerminalDisplay {
 public:
  using TerminalDisplay::TerminalDisplay;
  void Changed(const Screen& screen) override {
    CheckSignals();
    TerminalDisplay::Changed(screen);
  }
  void Refresh(const Screen& screen) override {
    CheckSignals();
    TerminalDisplay::Refresh(screen);
  }

 private:
  // Must run before the base class paints, so that the frame uses the new size and, after a stop,
  // does not rely on what the terminal showed before.
  void CheckSignals() {
    if (g_signals.resized) {
      g_signals.resized = 0;
      int columns, rows;
      if (TerminalSize(&columns, &rows)) Resized(columns, rows);
    }
    if (g_signals.resumed) {
      g_signals.resumed = 0;
      Invalidate();
    }
  }
};

// Keeps standard output out of the display's way: it only takes the bytes
// the display sends.
void WriteToTerminal(const std::string& bytes) {
  WriteAll(STDOUT_FILENO, bytes.data(), bytes.size());
}

}  // namespace

struct HostPlatform::Parts {
  int rows = kPlainScreenRows;
  std::unique_ptr<HostTerminalDisplay> terminal;
  std::unique_ptr<Screen> screen;
  std::unique_ptr<Keyboard> keyboard;
  HostSpeaker speaker;
  HostClock clock;
  PosixFileSystem files;
  std::unique_ptr<Platform> platform;
  bool finished = false;
};

HostPlatform::HostPlatform() : parts_(std::make_unique<Parts>()) {
  g_signals.stdout_is_terminal = isatty(STDOUT_FILENO) == 1;
  if (g_signals.stdout_is_terminal) {
    int columns = 80, rows = kMinimumRows;
    if (!TerminalSize(&columns, &rows)) rows = kMinimumRows;
    parts_->rows = std::max(rows, kMinimumRows);
    parts_->terminal =
        std::make_unique<HostTerminalDisplay>(WriteToTerminal, columns, std::min(rows, 4096));
  }
  parts_->screen = std::make_unique<Screen>(parts_->rows, parts_->terminal.get());

  if (isatty(STDIN_FILENO) == 1 && tcgetattr(STDIN_FILENO, &g_signals.saved_terminal) == 0) {
    struct termios raw = RawMode(g_signals.saved_terminal);
    g_signals.terminal_raw = tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0;
  }
  if (g_signals.terminal_raw)
    parts_->keyboard = std::make_unique<TerminalKeyboard>(STDIN_FILENO);
  else
    parts_->keyboard = std::make_unique<StreamKeyboard>(STDIN_FILENO);

  // One clean-up at a time: the others wait while it runs. A signal that
  // is ignored already (nohup's SIGHUP) stays ignored.
  struct sigaction terminating = {};
  terminating.sa_handler = OnTerminatingSignal;
  sigemptyset(&terminating.sa_mask);
  for (int sig : InterruptingSignals()) sigaddset(&terminating.sa_mask, sig);
  terminating.sa_flags = SA_RESTART;
  for (int sig : InterruptingSignals()) {
    struct sigaction was;
    if (sigaction(sig, nullptr, &was) == 0 && was.sa_handler != SIG_IGN)
      sigaction(sig, &terminating, nullptr);
  }
  // A write to a pipe without a reader, or past the limit of a file's
  // size, fails instead, and is reported as the fatal error it is.
  Handle(SIGPIPE, SIG_IGN);
  Handle(SIGXFSZ, SIG_IGN);
  if (g_signals.terminal_raw) Handle(SIGTSTP, OnStop);
  if (g_signals.stdout_is_terminal) Handle(SIGWINCH, OnResize);

  parts_->platform.reset(new Platform{
      *parts_->screen, *parts_->keyboard, parts_->speaker, parts_->clock, parts_->files,
      [](const std::string& name) -> std::optional<std::string> {
        const char* value = std::getenv(name.c_str());
        if (value == nullptr) return std::nullopt;
        return std::string(value);
      },
      LargestBlockByTrying});
}

HostPlatform::~HostPlatform() {
  if (!parts_->finished) RestoreTerminal();
}

int HostPlatform::ScreenRows() const { return parts_->rows; }

Platform& HostPlatform::Get() { return *parts_->platform; }

std::vector<std::string> HostPlatform::Arguments(int argc, char** argv) const {
  // Skips the program's name; argc must be at least 1 for the range to be valid.
  return std::vector<std::string>(argv + 1, argv + argc);
}

void HostPlatform::Finish() {
  // Makes a repeated call harmless: the last screen is written once.
  if (parts_->finished) return;
  parts_->finished = true;
  if (parts_->terminal) {
    parts_->terminal->Finish(*parts_->screen);
  } else {
    // Without a terminal the screen had no display, so this is the first and only time its text is
    // written.
    std::string text = SnapshotText(*parts_->screen);
    WriteAll(STDOUT_FILENO, text.data(), text.size());
  }
  RestoreTerminal();
}
