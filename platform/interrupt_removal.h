// SPDX-License-Identifier: GPL-2.0-or-later
// What an interrupt (Ctrl-C, SIGTERM, SIGHUP, SIGQUIT) takes away before
// the program dies of it: the work directories that the file system made,
// with the files made in them, through the directories' own handles; and
// the files registered by path (the synchroniser's unfinished output), each
// only while its name still names the file registered. The tables are
// plain data, so that a signal handler may walk them.
#pragma once

#include <signal.h>

#include <string>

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

// The interrupting signals, for the handlers to be installed on.
const int* InterruptingSignals(int* count);

// Removes everything registered. Async-signal-safe: for the handlers.
void RemoveAfterInterrupt();

// A work directory: `name` inside the directory held by `parent_fd`, itself
// held by `dir_fd`. Returns its slot, or -1 when the table is full.
int RegisterWorkDirectory(int parent_fd, int dir_fd, const std::string& name);
void ForgetWorkDirectory(int slot);
// False when the name does not fit the table.
bool RegisterWorkFile(int slot, const std::string& name);
void ForgetWorkFile(int slot, const std::string& name);

bool RegisterFileByPath(const std::string& path, const FileIdentity& identity);
void ForgetFileByPath(const std::string& path);
