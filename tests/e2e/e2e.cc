#include "tests/e2e/e2e.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

std::string TarnvelBinary() { return TARNVEL_BINARY; }
std::string NaconvBinary() { return NACONV_BINARY; }

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

namespace {

void RemoveTree(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return;
  if (S_ISDIR(st.st_mode)) {
    chmod(path.c_str(), 0700);
    if (DIR* dir = opendir(path.c_str())) {
      while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        RemoveTree(path + "/" + name);
      }
      closedir(dir);
    }
    rmdir(path.c_str());
  } else {
    unlink(path.c_str());
  }
}

// FNV-1a: inputs of 100 MB are recorded without being held.
uint64_t Digest(const std::string& bytes) {
  uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : bytes) hash = (hash ^ c) * 1099511628211ull;
  return hash;
}

void RecordTree(const std::string& root, const std::string& relative,
            std::map<std::string, std::pair<std::string, struct stat>>* out) {
  std::string path = relative.empty() ? root : root + "/" + relative;
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return;
  if (S_ISDIR(st.st_mode)) {
    if (DIR* dir = opendir(path.c_str())) {
      while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        RecordTree(root, relative.empty() ? name : relative + "/" + name, out);
      }
      closedir(dir);
    }
    return;
  }
  (*out)[relative] = {S_ISREG(st.st_mode) ? std::to_string(Digest(ReadFileBytes(path))) : "", st};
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
  for (;;) {
    pid_t done = waitpid(pid, &wstatus, WNOHANG);
    if (done == pid) break;
    result.max_rss_kb = std::max(result.max_rss_kb, PeakMemoryKb(pid, name));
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

std::string ScratchDir::Read(const std::string& name) const { return ReadFileBytes(*this / name); }

bool ScratchDir::Exists(const std::string& name) const {
  struct stat st;
  return lstat((*this / name).c_str(), &st) == 0;
}

void ScratchDir::MakeDirectory(const std::string& name) const {
  mkdir((*this / name).c_str(), 0755);
}

std::vector<std::string> ScratchDir::List(const std::string& name) const {
  std::vector<std::string> names;
  std::string path = name.empty() ? path_ : *this / name;
  if (DIR* dir = opendir(path.c_str())) {
    while (dirent* entry = readdir(dir)) {
      std::string entry_name = entry->d_name;
      if (entry_name != "." && entry_name != "..") names.push_back(entry_name);
    }
    closedir(dir);
  }
  return names;
}

InputGuard::InputGuard(const std::string& directory) : directory_(directory) {
  std::map<std::string, std::pair<std::string, struct stat>> found;
  RecordTree(directory, "", &found);
  for (auto& [name, record] : found) files_[name] = Record{record.first, record.second};
}

void InputGuard::ExpectUnchanged(const std::vector<std::string>& except) const {
  std::map<std::string, std::pair<std::string, struct stat>> now;
  RecordTree(directory_, "", &now);
  for (const auto& [name, before] : files_) {
    bool excepted = false;
    for (const std::string& e : except) excepted |= (e == name);
    if (excepted) continue;
    auto it = now.find(name);
    if (it == now.end()) {
      ADD_FAILURE() << "input " << name << " is gone";
      continue;
    }
    const struct stat& after = it->second.second;
    EXPECT_EQ(before.bytes, it->second.first) << "input " << name << " changed";
    EXPECT_EQ(before.info.st_mode, after.st_mode) << name;
    EXPECT_EQ(before.info.st_ino, after.st_ino) << name;
    EXPECT_EQ(before.info.st_size, after.st_size) << name;
    EXPECT_EQ(before.info.st_mtim.tv_sec, after.st_mtim.tv_sec) << name;
    EXPECT_EQ(before.info.st_mtim.tv_nsec, after.st_mtim.tv_nsec) << name;
  }
}

BoardRun::BoardRun() {
  environment["PATH"] = "/usr/bin:/bin";
  environment["TEMP"] = temp.path();
}

ProgramResult BoardRun::Tarnvel(const std::vector<std::string>& arguments,
                                const std::string& output, const std::string& keys) {
  InputGuard guard(board.path());
  ProgramOptions options;
  options.directory = board.path();
  options.environment = environment;
  options.input = keys;
  ProgramResult result = RunProgram(TarnvelBinary(), arguments, options);
  guard.ExpectUnchanged({output});
  EXPECT_TRUE(temp.List().empty()) << "the run left something in TEMP";
  return result;
}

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

std::string Dos(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}
