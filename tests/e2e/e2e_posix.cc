// The harness on POSIX: fork and exec, and the files through POSIX calls.
#include "tests/e2e/e2e.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

const char* const kManualPrompt = "board$ ";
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

void RemoveTree(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return;
  if (S_ISDIR(st.st_mode)) {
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
  if (comm != name + "\n") return 0;
  std::istringstream status(ReadFileBytes(proc + "/status"));
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

}  // namespace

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
  record.modified = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

ProgramResult RunProgram(const std::string& binary, const std::vector<std::string>& arguments,
                         const ProgramOptions& options) {
  ScratchDir io;
  io.Write("stdin", options.input);
  std::string out_path = io / "stdout", err_path = io / "stderr", in_path = io / "stdin";

  std::vector<std::string> env_strings;
  for (const auto& [name, value] : options.environment) env_strings.push_back(name + "=" + value);
  std::vector<char*> env;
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
    if (options.user >= 0 && (setgid(static_cast<gid_t>(options.user)) != 0 ||
                              setuid(static_cast<uid_t>(options.user)) != 0))
      _exit(125);
    if (!options.directory.empty() && chdir(options.directory.c_str()) != 0) _exit(126);
    execve(binary.c_str(), argv.data(), env.data());
    _exit(127);
  }
  ProgramResult result;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.timeout_seconds);
  int wstatus = 0;
  std::string name = binary.substr(binary.rfind('/') + 1).substr(0, 15);
  bool interrupted = false;
  for (;;) {
    pid_t done = waitpid(pid, &wstatus, WNOHANG);
    if (done == pid) break;
    result.max_rss_kb = std::max(result.max_rss_kb, PeakMemoryKb(pid, name));
    if (options.interrupt_when && !interrupted && options.interrupt_when()) {
      kill(pid, SIGINT);
      interrupted = true;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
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

bool EndedByInterrupt(const ProgramResult& result) {
  return result.signal == SIGINT;
}

ScratchDir::ScratchDir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/tarnvel-test.XXXXXX";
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
  return lstat((*this / name).c_str(), &st) == 0;
}

void ScratchDir::MakeDirectory(const std::string& name) const {
  mkdir((*this / name).c_str(), 0755);
}
