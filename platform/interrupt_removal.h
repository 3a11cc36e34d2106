// SPDX-License-Identifier: GPL-2.0-or-later
// What an interrupt (Ctrl-C, SIGTERM, SIGHUP and every other signal that
// would end the program) takes away before the program dies of it: the
// work directories that the file system made, with the files made in
// them, and the outputs not yet put in place, each through the handle of
// its directory, and an output only while its name still names the file
// made. The tables are plain data, so that a signal handler may walk them.
#pragma once

#include <signal.h>

#include <string>
#include <vector>

#include "platform/file_system.h"

// Keeps the interrupting signals waiting while it lives, so that making a
// file and naming it for removal are one step. They may nest.
class BlockedInterrupts {
 public:
  BlockedInterrupts();
  ~BlockedInterrupts();
  BlockedInterrupts(const BlockedInterrupts&) = delete;
  BlockedInterrupts& operator=(const BlockedInterrupts&) = delete;

 private:
  sigset_t saved_;
};

// The interrupting signals, for the handlers to be installed on: those
// whose default action ends the program, but for the ones that report a
// fault of the program itself (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP,
// SIGSYS, SIGABRT), which belong to a debugger or a sanitizer, and SIGPIPE
// and SIGXFSZ, which the host ignores so that the write fails instead.
const std::vector<int>& InterruptingSignals();

// Removes everything registered. Async-signal-safe: for the handlers.
void RemoveAfterInterrupt();

// A work directory: `name` inside the directory held by `parent_fd`, itself
// held by `dir_fd`. Returns its slot, or -1 when the table is full.
int RegisterWorkDirectory(int parent_fd, int dir_fd, const std::string& name);
void ForgetWorkDirectory(int slot);
// False when the name does not fit the table.
bool RegisterWorkFile(int slot, const std::string& name);
void ForgetWorkFile(int slot, const std::string& name);

// A new file, `name` inside the directory held by `dir_fd`, removed while
// that name is still the file of `identity`. Returns its slot, or -1 when
// the table is full.
int RegisterNewFile(int dir_fd, const std::string& name, const FileIdentity& identity);
void ForgetNewFile(int slot);
