// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/interrupt_removal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace {

// Keeps fixed tables of the work directories, their files and the new outputs that an interrupt
// must delete, and walks them when it comes. Registering claims the first free slot and returns
// its index, which the caller hands back to forget the entry. The tables borrow the caller's
// descriptors and never close them, so an entry has to be forgotten before its descriptors are
// closed. Fixed arrays let the walk run inside a signal handler without allocating.
constexpr int kNameMax = 256;
constexpr int kDirectories = 4;
constexpr int kFilesPerDirectory = 8;
constexpr int kNewFiles = 8;

struct WorkDirectorySlot {
  volatile sig_atomic_t used;
  int parent_fd;
  int dir_fd;
  char name[kNameMax];
  volatile sig_atomic_t file_used[kFilesPerDirectory];
  char files[kFilesPerDirectory][kNameMax];
};

struct NewFileSlot {
  volatile sig_atomic_t used;
  int dir_fd;
  dev_t device;
  ino_t inode;
  char name[kNameMax];
};

WorkDirectorySlot g_directories[kDirectories];
NewFileSlot g_new_files[kNewFiles];

// The strict comparison leaves a byte for the ending NUL: with room 256, a name of 255 bytes fits
// and one of 256 does not. A NUL inside the name would cut the stored copy short, so that it named
// another file.
bool Fits(const std::string& text, size_t room) {
  return text.size() < room && text.find('\0') == std::string::npos;
}

// The name in the held parent names the held directory still.
bool StillThere(const WorkDirectorySlot& slot) {
  struct stat here, held;
  return fstatat(slot.parent_fd, slot.name, &here, AT_SYMLINK_NOFOLLOW) == 0 &&
         fstat(slot.dir_fd, &held) == 0 && here.st_dev == held.st_dev &&
         here.st_ino == held.st_ino;
}

std::vector<int> ListInterruptingSignals() {
  std::vector<int> signals = {SIGINT,  SIGTERM, SIGHUP,    SIGQUIT, SIGUSR1,
                              SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU};
#ifdef SIGPOLL
  signals.push_back(SIGPOLL);
#endif
#ifdef SIGPWR
  signals.push_back(SIGPWR);
#endif
#ifdef SIGSTKFLT
  signals.push_back(SIGSTKFLT);
#endif
#ifdef SIGRTMIN
  // SIGRTMIN and SIGRTMAX may be values known only at run time, so the range is walked here rather
  // than listed above.
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) signals.push_back(sig);
#endif
  return signals;
}

const sigset_t& InterruptingSet() {
  static const sigset_t set = [] {
    sigset_t interrupting;
    sigemptyset(&interrupting);
    for (int sig : InterruptingSignals()) sigaddset(&interrupting, sig);
    return interrupting;
  }();
  return set;
}

}  // namespace

BlockedInterrupts::BlockedInterrupts() {
  sigprocmask(SIG_BLOCK, &InterruptingSet(), &saved_);
}

BlockedInterrupts::~BlockedInterrupts() {
  // Puts back the mask saved by this object instead of unblocking the set, so the end of an inner
  // block leaves the signals blocked for the outer one.
  sigprocmask(SIG_SETMASK, &saved_, nullptr);
}

const std::vector<int>& InterruptingSignals() {
  static const std::vector<int> signals = ListInterruptingSignals();
  return signals;
}

void RemoveAfterInterrupt() {
  for (NewFileSlot& slot : g_new_files) {
    if (!slot.used) continue;
    struct stat st;
    if (fstatat(slot.dir_fd, slot.name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        st.st_dev == slot.device && st.st_ino == slot.inode)
      unlinkat(slot.dir_fd, slot.name, 0);
  }
  for (WorkDirectorySlot& slot : g_directories) {
    if (!slot.used) continue;
    // The files go first, because a directory can be removed only when it is empty.
    for (int i = 0; i < kFilesPerDirectory; ++i)
      if (slot.file_used[i]) unlinkat(slot.dir_fd, slot.files[i], 0);
    if (StillThere(slot)) unlinkat(slot.parent_fd, slot.name, AT_REMOVEDIR);
  }
}

int RegisterWorkDirectory(int parent_fd, int dir_fd, const std::string& name) {
  if (!Fits(name, kNameMax)) return -1;
  for (int i = 0; i < kDirectories; ++i) {
    WorkDirectorySlot& slot = g_directories[i];
    if (slot.used) continue;
    slot.parent_fd = parent_fd;
    slot.dir_fd = dir_fd;
    std::memcpy(slot.name, name.c_str(), name.size() + 1);
    // Forgetting a directory clears only its own flag, so a reused slot may still carry file flags
    // of the directory before it.
    for (volatile sig_atomic_t& used : slot.file_used) used = 0;
    slot.used = 1;
    return i;
  }
  return -1;
}

void ForgetWorkDirectory(int slot) {
  if (slot >= 0 && slot < kDirectories) g_directories[slot].used = 0;
}

// Takes the first free entry, so a forgotten name makes room again; with 8 in use, a ninth is
// refused just as an overlong name is.
bool RegisterWorkFile(int slot, const std::string& name) {
  if (slot < 0 || slot >= kDirectories || !Fits(name, kNameMax)) return false;
  WorkDirectorySlot& dir = g_directories[slot];
  for (int i = 0; i < kFilesPerDirectory; ++i) {
    if (dir.file_used[i]) continue;
    std::memcpy(dir.files[i], name.c_str(), name.size() + 1);
    dir.file_used[i] = 1;
    return true;
  }
  return false;
}

void ForgetWorkFile(int slot, const std::string& name) {
  if (slot < 0 || slot >= kDirectories) return;
  WorkDirectorySlot& dir = g_directories[slot];
  for (int i = 0; i < kFilesPerDirectory; ++i)
    if (dir.file_used[i] && name == dir.files[i]) dir.file_used[i] = 0;
}

int RegisterNewFile(int dir_fd, const std::string& name, const FileIdentity& identity) {
  if (!Fits(name, kNameMax)) return -1;
  for (int i = 0; i < kNewFiles; ++i) {
    NewFileSlot& slot = g_new_files[i];
    if (slot.used) continue;
    slot.dir_fd = dir_fd;
    slot.device = static_cast<dev_t>(identity.device);
    slot.inode = static_cast<ino_t>(identity.inode);
    std::memcpy(slot.name, name.c_str(), name.size() + 1);
    slot.used = 1;
    return i;
  }
  return -1;
}

// A slot of -1, as a failed registration returns, is ignored.
void ForgetNewFile(int slot) {
  if (slot >= 0 && slot < kNewFiles) g_new_files[slot].used = 0;
}
