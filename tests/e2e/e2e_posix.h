// SPDX-License-Identifier: GPL-2.0-or-later
// What the end-to-end tests need that only POSIX has: a FIFO to pace a
// run, runs started on a terminal of their own and stopped by signals, and
// a PATH for the shell commands of the manuals and the example jobs.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/e2e.h"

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
