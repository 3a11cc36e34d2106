// Running the real programs on files in a scratch directory, and checking
// that no input was harmed and no temporary file was left behind.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/types.h>

#include "synchroniser/work_files.h"

// The work files' names, which the tests look for in TEMP.
using tarnvel::kSqaFixWorkName;
using tarnvel::kSquishWorkName;

std::string TarnvelBinary();
std::string NaconvBinary();

struct ProgramResult {
  int status = -1;       // exit status, or -1 when killed by a signal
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
  int user = -1;  // run under this user and group id (when started as root)
};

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
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  void Write(const std::string& name, const std::string& bytes) const;
  std::string Read(const std::string& name) const;
  bool Exists(const std::string& name) const;
  void MakeDirectory(const std::string& name) const;
  // Names of the entries directly inside `name` ("" for the directory itself).
  std::vector<std::string> List(const std::string& name = "") const;

 private:
  std::string path_;
};

// Every file in a directory tree: its bytes and what stat says of it.
class InputGuard {
 public:
  explicit InputGuard(const std::string& directory);
  // Fails the test for every recorded file that changed or went missing,
  // except the ones named (the run's output).
  void ExpectUnchanged(const std::vector<std::string>& except = {}) const;

 private:
  struct Record {
    std::string bytes;  // a digest of them
    struct stat info;
  };
  std::string directory_;
  std::map<std::string, Record> files_;
};

// A board to run the synchroniser on: its files in `board`, its TEMP in
// `temp`. Each run checks that the files present before it are unchanged
// afterwards (the output excepted) and that TEMP is left empty.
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

// A FIFO stands in for SQAFIX.CFG, so that the run waits inside the
// extraction of its work files for as long as the test likes (SQUISH.CFG is
// read whole on the command line, before the output exists). The test holds
// it open for reading and writing both: the run's opens never wait, and no
// write of the test's meets a FIFO without a reader.
class PacedInput {
 public:
  explicit PacedInput(const std::string& path);
  void Send(const std::string& lines);
  // Waits until the run has read all that was sent (so it holds the FIFO
  // open); false if it never does.
  bool WaitUntilRead();
  void End();
  ~PacedInput() { End(); }

 private:
  int fd_ = -1;
};

// Waits until a run has made its work directory and its SqaFix work file,
// the one that it makes from the paced input, in `temp`; the directory's
// name when it has.
std::string WaitForWorkFile(const ScratchDir& temp);

struct Started {
  pid_t pid = -1;
  int terminal = -1;  // the terminal's controlling side, if it runs on one
  int terminal_slave = -1;
  // What it showed: the terminal's bytes, or off a terminal its log.
  std::string screen;
  std::shared_ptr<ScratchDir> io;  // off a terminal: where its log goes
};

// A terminal for a run: its controlling side kept in `started`, and its
// other side too, in the mode a shell leaves it in. Returns the other
// side's name, for the run to open.
std::string OpenTerminal(Started& started);

// What execve needs to start tarnvel with these arguments in the board's
// environment (and TERM set): built once, valid while it lives.
class TarnvelExec {
 public:
  TarnvelExec(const BoardRun& run, const std::vector<std::string>& arguments);
  char** argv() { return argv_.data(); }
  char** env() { return env_.data(); }

 private:
  std::vector<std::string> arg_strings_, env_strings_;
  std::vector<char*> argv_, env_;
};

// Starts tarnvel in the board directory, on a terminal of its own when asked.
Started Start(const BoardRun& run, const std::vector<std::string>& arguments, bool on_terminal);
// Reads what the run shows, until it ends; returns its wait status.
int WaitForEnd(Started& started);
// Takes in what the run has shown so far on its terminal.
void ReadScreen(Started& started);
void ExpectSaneTerminal(const Started& started);
void CloseTerminal(Started& started);

// A directory to put first in PATH for the shell commands of the manuals
// and the example jobs: tarnvel and naconv (links to the programs built),
// and a `date` that keeps the examples' clock: 04:30 UTC on 22 December
// 2026 at its first call, one day later at every further call.
class ExampleBin {
 public:
  ExampleBin();
  const std::string& path() const { return dir_.path(); }

 private:
  ScratchDir dir_;
};

// The bytes of a file (empty when it cannot be read).
std::string ReadFileBytes(const std::string& path);

// CR LF line ends for a text written with "\n".
std::string Dos(const std::string& text);
