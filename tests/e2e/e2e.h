// SPDX-License-Identifier: GPL-2.0-or-later
// Running the real programs on files in a scratch directory, and checking
// that no input was harmed and no temporary file was left behind. What
// this needs of the host (starting a program, files, directories) has an
// implementation for POSIX and one for Windows; the rest is shared.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "synchroniser/run/work_files.h"

// The work files' names, which the tests look for in TEMP.
using tarnvel::kSqaFixWorkName;
using tarnvel::kSquishWorkName;

std::string TarnvelBinary();
std::string NaconvBinary();

// The host's separator in paths: ScratchDir joins with it, and the
// programs end their work directory with it.
extern const char* const kPathSeparator;
// The prompt before the commands of the manuals' examples for this host:
// "board$ " on POSIX, "C:\BOARD> " in the Windows section.
extern const char* const kManualPrompt;
// The exit status of a run whose output is a device that is always full
// (/dev/full): the host's error number for a full disk.
extern const int kDiskFullStatus;

struct ProgramResult {
  int status = -1;       // exit status (Windows: the process's exit code),
                         // or -1 when killed by a signal
  int signal = 0;        // the signal that ended it, if any
  std::string output;    // standard output
  std::string errors;    // standard error
  long max_rss_kb = 0;   // the most memory it held at once, as far as seen
};

struct ProgramOptions {
  std::string directory;                     // working directory
  std::map<std::string, std::string> environment;  // the whole environment
  std::string input;                         // standard input's bytes
  int timeout_seconds = 60;
  int user = -1;  // POSIX: run under this user and group id (when started as root)
  // Asked while the program runs; once it says so, the program is
  // interrupted as from its terminal or console: SIGINT on POSIX, the
  // console's Ctrl-C on Windows.
  std::function<bool()> interrupt_when;
  // Windows: the arguments go into the command line as they are, joined by
  // blanks, not quoted for the runtime's parser (cmd.exe reads its command
  // line its own way, and takes no backslash before a quote).
  bool verbatim_arguments = false;
};

// Whether a program ended as an interrupted program does on this host.
bool EndedByInterrupt(const ProgramResult& result);

ProgramResult RunProgram(const std::string& binary, const std::vector<std::string>& arguments,
                         const ProgramOptions& options);

// A directory of the test's own, removed with everything in it afterwards.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + kPathSeparator + name; }

  void Write(const std::string& name, const std::string& bytes) const;
  std::string Read(const std::string& name) const;
  bool Exists(const std::string& name) const;
  void MakeDirectory(const std::string& name) const;
  // Names of the entries directly inside `name` ("" for the directory itself).
  std::vector<std::string> List(const std::string& name = "") const;

 private:
  std::string path_;
};

// What a run could change of a file.
struct FileRecord {
  std::string digest;     // of its bytes; empty for anything but a regular file
  uint64_t kind = 0;      // POSIX: type and permission bits; Windows: attributes
  uint64_t identity = 0;  // POSIX: inode; Windows: file index
  uint64_t size = 0;
  int64_t modified = 0;   // last write, in the host's finest unit
};

// Every file in a directory tree, by its path relative to the directory
// ('/' between the names); links are recorded, not followed.
void RecordTree(const std::string& root, const std::string& relative,
                std::map<std::string, FileRecord>* records);
inline std::map<std::string, FileRecord> RecordTree(const std::string& directory) {
  std::map<std::string, FileRecord> records;
  RecordTree(directory, "", &records);
  return records;
}

// A digest of a file's bytes (inputs of 100 MB are recorded without being
// held).
std::string DigestOfFile(const std::string& path);

// Every file in a directory tree: its bytes and what the system says of it.
class InputGuard {
 public:
  explicit InputGuard(const std::string& directory);
  // Fails the test for every recorded file that changed or went missing,
  // except the ones named (the run's output).
  void ExpectUnchanged(const std::vector<std::string>& except = {}) const;

 private:
  std::string directory_;
  std::map<std::string, FileRecord> files_;
};

// A board to run the synchroniser on: its files in `board`, its TEMP in
// `temp`. Each run checks that the files present before it are unchanged
// afterwards (the output excepted), that TEMP is left empty, and that no
// new file of an output is left in the board.
class BoardRun {
 public:
  BoardRun();
  ScratchDir board;
  ScratchDir temp;
  std::map<std::string, std::string> environment;

  // Runs tarnvel in the board directory. `output` names the file the run
  // may write (relative to the board).
  ProgramResult Tarnvel(const std::vector<std::string>& arguments,
                        const std::string& output = "MSGAREA.TRV", const std::string& keys = "");
};

// Runs the commands of the manuals' examples that are not the programs
// themselves, as a reader's shell would, in the options' directory and
// environment: /bin/sh with the programs and the examples' clock first on
// PATH (POSIX), cmd.exe with the programs' directory first on PATH
// (Windows).
class ManualShell {
 public:
  ManualShell();
  ~ManualShell();
  ManualShell(const ManualShell&) = delete;
  ManualShell& operator=(const ManualShell&) = delete;
  ProgramResult Run(const std::string& command, ProgramOptions options);

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

// The bytes of a file (empty when it cannot be read).
std::string ReadFileBytes(const std::string& path);

// The names of the entries of a directory.
std::vector<std::string> ListDirectory(const std::string& path);

// CR LF line ends for a text written with "\n".
std::string Dos(const std::string& text);
