// SPDX-License-Identifier: GPL-2.0-or-later
// The harness on POSIX: fork and exec, and the files through POSIX calls.
#include "tests/e2e/e2e_posix.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

// Starts programs with fork and execve, and implements the file helpers with POSIX calls.
// RunProgram handles a run from start to end: it redirects the streams to files in a ScratchDir,
// polls for the exit, and reads the files back. For runs that a test steers while they go, Start
// returns a Started, whose screen ReadScreen fills and whose end WaitForEnd collects;
// CloseTerminal then releases the descriptors. PacedInput and WaitForWorkFile let the test hold
// such a run at a known point.
const char* const kManualPrompt = "board$ ";
const int kDiskFullStatus = ENOSPC;
const char* const kPathSeparator = "/";

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

std::vector<std::string> ListDirectory(const std::string& path) {
  std::vector<std::string> names;
  if (DIR* dir = opendir(path.c_str())) {
    while (dirent* entry = readdir(dir)) {
      std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
  }
  return names;
}

namespace {

// Uses lstat, so a symbolic link is itself unlinked and its target stays untouched. Failures are
// passed over, and a path that is already gone is no error.
void RemoveTree(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return;
  if (S_ISDIR(st.st_mode)) {
    // A test may have taken away permissions on the directory; without them its entries could be
    // neither listed nor removed.
    chmod(path.c_str(), 0700);
    for (const std::string& name : ListDirectory(path)) RemoveTree(path + "/" + name);
    rmdir(path.c_str());
  } else {
    unlink(path.c_str());
  }
}


// The high-water mark of a running program's memory, once it runs the named
// binary (before its exec the child still has the test's memory).
long PeakMemoryKb(pid_t pid, const std::string& name) {
  std::string proc = "/proc/" + std::to_string(pid);
  std::string comm = ReadFileBytes(proc + "/comm");
  // The kernel ends comm with a newline. A mismatch gives 0, which leaves the caller's running
  // maximum as it was.
  if (comm != name + "\n") return 0;
  std::istringstream status(ReadFileBytes(proc + "/status"));
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

}  // namespace

// Adds to `out` without clearing it. Directories are walked but get no record of their own, so an
// empty one leaves no trace. An entry that vanishes before lstat is skipped.
void RecordTree(const std::string& root, const std::string& relative,
                std::map<std::string, FileRecord>* out) {
  std::string path = relative.empty() ? root : root + "/" + relative;
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return;
  if (S_ISDIR(st.st_mode)) {
    for (const std::string& name : ListDirectory(path))
      RecordTree(root, relative.empty() ? name : relative + "/" + name, out);
    return;
  }
  FileRecord& record = (*out)[relative];
  record.digest = S_ISREG(st.st_mode) ? DigestOfFile(path) : "";
  record.kind = st.st_mode;
  record.identity = st.st_ino;
  record.size = static_cast<uint64_t>(st.st_size);
  // Nanoseconds since the epoch: 2 s and 5 ns give 2000000005.
  record.modified = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

ProgramResult RunProgram(const std::string& binary, const std::vector<std::string>& arguments,
                         const ProgramOptions& options) {
  // The streams live in a directory apart from the board and TEMP, so they don't show up in the
  // checks on those. Being files, not pipes, they cannot fill up and block the program while the
  // loop below merely polls.
  ScratchDir io;
  io.Write("stdin", options.input);
  std::string out_path = io / "stdout", err_path = io / "stderr", in_path = io / "stdin";

  std::vector<std::string> env_strings;
  for (const auto& [name, value] : options.environment) env_strings.push_back(name + "=" + value);
  std::vector<char*> env;
  // Pointers are taken once the vector of strings is complete, since a later push_back could move
  // the strings and leave the pointers dangling. The same holds for argv.
  for (std::string& s : env_strings) env.push_back(s.data());
  env.push_back(nullptr);
  std::vector<std::string> arg_strings{binary};
  arg_strings.insert(arg_strings.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& s : arg_strings) argv.push_back(s.data());
  argv.push_back(nullptr);

  pid_t pid = fork();
  if (pid == 0) {
    int in = open(in_path.c_str(), O_RDONLY);
    int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    // The group goes first: after setuid has given up root, setgid would be refused. The stream
    // files are already open by now, as mkdtemp's directory admits its owner alone.
    if (options.user >= 0 && (setgid(static_cast<gid_t>(options.user)) != 0 ||
                              setuid(static_cast<uid_t>(options.user)) != 0))
      _exit(125);
    // The child's own failures show up as exit statuses: 125 for the change of user, 126 for the
    // directory, 127 for a failed execve.
    if (!options.directory.empty() && chdir(options.directory.c_str()) != 0) _exit(126);
    execve(binary.c_str(), argv.data(), env.data());
    _exit(127);
  }
  ProgramResult result;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.timeout_seconds);
  int wstatus = 0;
  // Linux cuts the name in /proc/<pid>/comm to 15 characters, so the name to compare is cut
  // likewise.
  std::string name = binary.substr(binary.rfind('/') + 1).substr(0, 15);
  bool interrupted = false;
  for (;;) {
    pid_t done = waitpid(pid, &wstatus, WNOHANG);
    if (done == pid) break;
    // Sampled about every 2 ms while the program runs, so a very short run may leave this at 0.
    result.max_rss_kb = std::max(result.max_rss_kb, PeakMemoryKb(pid, name));
    // The signal is sent once, and the loop goes on: the program still has until the deadline to
    // finish, and its streams are collected as usual.
    if (options.interrupt_when && !interrupted && options.interrupt_when()) {
      kill(pid, SIGINT);
      interrupted = true;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      // A blocking wait reaps the killed child and fills wstatus, so the result then normally
      // carries SIGKILL as its signal.
      waitpid(pid, &wstatus, 0);
      ADD_FAILURE() << binary << " did not end within " << options.timeout_seconds << " s";
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (WIFEXITED(wstatus)) result.status = WEXITSTATUS(wstatus);
  if (WIFSIGNALED(wstatus)) result.signal = WTERMSIG(wstatus);
  result.output = ReadFileBytes(out_path);
  result.errors = ReadFileBytes(err_path);
  return result;
}

// True for death by the signal itself; a program that catches SIGINT and exits with a status of
// its own does not count.
bool EndedByInterrupt(const ProgramResult& result) {
  return result.signal == SIGINT;
}

ScratchDir::ScratchDir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/tarnvel-test.XXXXXX";
  // mkdtemp replaces the X's in place, so it needs a writable buffer with a terminating null.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = buffer.data();
}

ScratchDir::~ScratchDir() { RemoveTree(path_); }

void ScratchDir::Write(const std::string& name, const std::string& bytes) const {
  std::ofstream out(*this / name, std::ios::binary | std::ios::trunc);
  out << bytes;
}

bool ScratchDir::Exists(const std::string& name) const {
  struct stat st;
  // lstat makes a dangling symbolic link count as existing.
  return lstat((*this / name).c_str(), &st) == 0;
}

void ScratchDir::MakeDirectory(const std::string& name) const {
  mkdir((*this / name).c_str(), 0755);
}

// The `date` script keeps its call count in a file beside itself, so the clock runs on for as long
// as this object lives. The first call finds no file and takes n = 0; the second takes n = 1 and
// shows 1797913800 + 86400 = 1798000200. It runs /bin/date by full path, as plain `date` could
// find the script again.
ExampleBin::ExampleBin() {
  for (const std::string& binary : {TarnvelBinary(), NaconvBinary()}) {
    std::string link = dir_ / binary.substr(binary.rfind('/') + 1);
    if (symlink(binary.c_str(), link.c_str()) != 0) ADD_FAILURE() << "cannot link " << link;
  }
  // 1797913800 is 2026-12-22 04:30:00 UTC.
  dir_.Write("date",
             "#!/bin/sh\n"
             "n=$(cat \"$0.count\" 2>/dev/null || echo 0)\n"
             "echo $((n + 1)) >\"$0.count\"\n"
             "exec /bin/date -u -d \"@$((1797913800 + n * 86400))\" \"$@\"\n");
  if (chmod((dir_ / "date").c_str(), 0755) != 0) ADD_FAILURE() << "cannot make date runnable";
}

PacedInput::PacedInput(const std::string& path) {
  EXPECT_EQ(mkfifo(path.c_str(), 0644), 0);
  // A started program that inherited this descriptor would itself count as a writer, and End would
  // then bring it no end of file.
  fd_ = open(path.c_str(), O_RDWR | O_CLOEXEC);  // the run must see its end
}

void PacedInput::Send(const std::string& lines) {
  // The descriptor blocks, so text larger than the FIFO's free space waits here for the run to
  // read.
  EXPECT_EQ(write(fd_, lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
}

// FIONREAD gives the bytes still in the FIFO. With nothing sent it returns true at once; otherwise
// it gives up after 5000 tries, 1 ms or more apart.
bool PacedInput::WaitUntilRead() {
  for (int i = 0; i < 5000; ++i) {
    int unread = 0;
    if (ioctl(fd_, FIONREAD, &unread) == 0 && unread == 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

void PacedInput::End() {
  if (fd_ >= 0) close(fd_);
  // Makes a second call harmless, so the destructor may follow an explicit End.
  fd_ = -1;
}

// Looks exactly one level below `temp`. An entry that is a plain file, or is gone by now, simply
// lists as empty. After 5000 tries the result is an empty string.
std::string WaitForWorkFile(const ScratchDir& temp) {
  for (int i = 0; i < 5000; ++i) {
    for (const std::string& dir : temp.List())
      for (const std::string& file : temp.List(dir))
        if (file == kSqaFixWorkName) return dir;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return "";
}

std::string OpenTerminal(Started& started) {
  // O_NOCTTY keeps the terminal from becoming the test process's own controlling terminal.
  started.terminal = posix_openpt(O_RDWR | O_NOCTTY);
  EXPECT_GE(started.terminal, 0);
  grantpt(started.terminal);
  unlockpt(started.terminal);
  std::string slave_name = ptsname(started.terminal);
  // Held open for the test's side too, so the terminal's mode can still be read in
  // ExpectSaneTerminal after the run has closed its own descriptors.
  started.terminal_slave = open(slave_name.c_str(), O_RDWR | O_NOCTTY);
  struct termios mode;
  tcgetattr(started.terminal_slave, &mode);
  // ISIG makes the terminal turn a typed Ctrl-C into SIGINT; ICANON and ECHO are what
  // ExpectSaneTerminal later looks for.
  mode.c_lflag |= ICANON | ECHO | ISIG;
  tcsetattr(started.terminal_slave, TCSANOW, &mode);
  return slave_name;
}

TarnvelExec::TarnvelExec(const BoardRun& run, const std::vector<std::string>& arguments) {
  for (const auto& [name, value] : run.environment) env_strings_.push_back(name + "=" + value);
  env_strings_.push_back("TERM=vt100");
  for (std::string& s : env_strings_) env_.push_back(s.data());
  env_.push_back(nullptr);
  arg_strings_.push_back(TarnvelBinary());
  arg_strings_.insert(arg_strings_.end(), arguments.begin(), arguments.end());
  for (std::string& s : arg_strings_) argv_.push_back(s.data());
  argv_.push_back(nullptr);
}

// Terminal, argument arrays and log path are all prepared before the fork, so the child has little
// left but system calls. The caller must collect the child, for instance with WaitForEnd.
Started Start(const BoardRun& run, const std::vector<std::string>& arguments, bool on_terminal) {
  Started started;
  std::string slave_name;
  if (on_terminal) slave_name = OpenTerminal(started);
  TarnvelExec exec(run, arguments);
  std::string log;
  if (!on_terminal) {
    started.io = std::make_shared<ScratchDir>();
    log = *started.io / "log";
  }
  started.pid = fork();
  if (started.pid == 0) {
    if (on_terminal) {
      // Only a session leader without a controlling terminal can acquire one by opening it, hence
      // setsid before an open without O_NOCTTY.
      setsid();
      int fd = open(slave_name.c_str(), O_RDWR);  // becomes the controlling terminal
      dup2(fd, 0);
      dup2(fd, 1);
      dup2(fd, 2);
    } else {
      int null = open("/dev/null", O_RDWR);
      // Output and errors share one open file and thus one offset, so they follow each other in
      // the log instead of overwriting.
      int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(null, 0);
      dup2(out, 1);
      dup2(out, 2);
    }
    if (chdir(run.board.path().c_str()) != 0) _exit(126);
    execve(exec.argv()[0], exec.argv(), exec.env());
    _exit(127);
  }
  return started;
}

// The log is read afresh and replaces `screen`, while bytes from the terminal are consumed by
// reading and so are appended. The poll has a zero timeout, so with nothing to read it returns at
// once.
void ReadScreen(Started& started) {
  if (started.io) started.screen = ReadFileBytes(*started.io / "log");
  if (started.terminal < 0) return;
  struct pollfd fd = {started.terminal, POLLIN, 0};
  char buffer[4096];
  while (poll(&fd, 1, 0) > 0 && (fd.revents & POLLIN)) {
    ssize_t n = read(started.terminal, buffer, sizeof buffer);
    if (n <= 0) break;
    started.screen.append(buffer, static_cast<size_t>(n));
  }
}

// Returns the raw wait status, to be taken apart with WIFEXITED and its kin. A run still going
// after 30 s fails the test and is killed.
int WaitForEnd(Started& started) {
  int wstatus = 0;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (;;) {
    // Reading on every pass keeps the terminal's limited buffer from filling, which would block
    // the run in a write and keep it from ending.
    ReadScreen(started);
    if (waitpid(started.pid, &wstatus, WNOHANG) == started.pid) {
      // Picks up what the run wrote between the last read and its exit.
      ReadScreen(started);
      return wstatus;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      ADD_FAILURE() << "the run did not end";
      kill(started.pid, SIGKILL);
      waitpid(started.pid, &wstatus, 0);
      return wstatus;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

void ExpectSaneTerminal(const Started& started) {
  struct termios mode;
  // ASSERT leaves the function on failure, so `mode` is not examined unless it was filled in.
  ASSERT_EQ(tcgetattr(started.terminal_slave, &mode), 0);
  EXPECT_TRUE(mode.c_lflag & ICANON) << "the terminal is left in raw mode";
  EXPECT_TRUE(mode.c_lflag & ECHO) << "the terminal is left without echo";
}

void CloseTerminal(Started& started) {
  if (started.terminal_slave >= 0) close(started.terminal_slave);
  if (started.terminal >= 0) close(started.terminal);
  // With -1 in place a second call closes nothing, and ReadScreen leaves the terminal alone.
  started.terminal_slave = started.terminal = -1;
}

struct ManualShell::Parts {
  ExampleBin bin;
};

ManualShell::ManualShell() : parts_(std::make_unique<Parts>()) {}
// Defined here because unique_ptr needs the complete Parts to delete it, and the header merely
// declares that type.
ManualShell::~ManualShell() = default;

// `options` is a copy, so replacing PATH does not reach the caller. Successive calls share one
// ExampleBin, and with it the count of its `date`.
ProgramResult ManualShell::Run(const std::string& command, ProgramOptions options) {
  options.environment["PATH"] = parts_->bin.path() + ":/usr/bin:/bin";
  return RunProgram("/bin/sh", {"-c", command}, options);
}
