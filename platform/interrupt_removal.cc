// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/interrupt_removal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <iterator>

namespace {

// Keeps fixed tables of work directories, their files and single paths, and removes from disk
// whatever is still registered when an interrupt ends the program. Registering fills a free slot
// and forgetting clears its flag, so the removal walk needs no allocation or lock. Directories are
// reached through descriptors that the tables only borrow: they must stay open while registered.
constexpr int kInterrupting[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

constexpr int kNameMax = 256;
constexpr int kPathMax = 4096;
constexpr int kDirectories = 4;
constexpr int kFilesPerDirectory = 8;
constexpr int kPaths = 8;

struct WorkDirectorySlot {
  volatile sig_atomic_t used;
  int parent_fd;
  int dir_fd;
  char name[kNameMax];
  volatile sig_atomic_t file_used[kFilesPerDirectory];
  char files[kFilesPerDirectory][kNameMax];
};

struct PathSlot {
  volatile sig_atomic_t used;
  dev_t device;
  ino_t inode;
  char path[kPathMax];
};

WorkDirectorySlot g_directories[kDirectories];
PathSlot g_paths[kPaths];

// Strictly less, to leave a byte for the ending zero: with room 256, 255 bytes fit and 256 do not.
// A zero inside the text would cut the stored name short and make it name another file.
bool Fits(const std::string& text, size_t room) {
  return text.size() < room && text.find('\0') == std::string::npos;
}

// The name in the held parent names the held directory still.
bool StillThere(const WorkDirectorySlot& slot) {
  struct stat here, held;
  // A link put under the name is compared as itself, not as the directory it leads to.
  return fstatat(slot.parent_fd, slot.name, &here, AT_SYMLINK_NOFOLLOW) == 0 &&
         fstat(slot.dir_fd, &held) == 0 && here.st_dev == held.st_dev &&
         here.st_ino == held.st_ino;
}

}  // namespace

BlockedInterrupts::BlockedInterrupts() {
  sigset_t interrupting;
  sigemptyset(&interrupting);
  for (int sig : kInterrupting) sigaddset(&interrupting, sig);
  sigprocmask(SIG_BLOCK, &interrupting, &saved_);
}

BlockedInterrupts::~BlockedInterrupts() {
  // Puts back the saved mask instead of unblocking, so an inner guard leaves the signals blocked
  // until the outer one ends.
  sigprocmask(SIG_SETMASK, &saved_, nullptr);
}

const int* InterruptingSignals(int* count) {
  *count = static_cast<int>(std::size(kInterrupting));
  return kInterrupting;
}

void RemoveAfterInterrupt() {
  for (PathSlot& slot : g_paths) {
    if (!slot.used) continue;
    struct stat st;
    if (lstat(slot.path, &st) == 0 && st.st_dev == slot.device && st.st_ino == slot.inode)
      unlink(slot.path);
  }
  // Files go before their directory, since only an empty directory can be removed; one that holds
  // anything else stays.
  for (WorkDirectorySlot& slot : g_directories) {
    if (!slot.used) continue;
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
    // A reused slot may still carry the file flags of its previous directory.
    for (volatile sig_atomic_t& used : slot.file_used) used = 0;
    // Set after the other fields, because the removal walk acts on any slot marked used.
    slot.used = 1;
    return i;
  }
  return -1;
}

void ForgetWorkDirectory(int slot) {
  // The -1 of a failed registration is ignored here.
  if (slot >= 0 && slot < kDirectories) g_directories[slot].used = 0;
}

bool RegisterWorkFile(int slot, const std::string& name) {
  if (slot < 0 || slot >= kDirectories || !Fits(name, kNameMax)) return false;
  WorkDirectorySlot& dir = g_directories[slot];
  for (int i = 0; i < kFilesPerDirectory; ++i) {
    if (dir.file_used[i]) continue;
    std::memcpy(dir.files[i], name.c_str(), name.size() + 1);
    dir.file_used[i] = 1;
    return true;
  }
  // A ninth file held at once in a directory is refused.
  return false;
}

void ForgetWorkFile(int slot, const std::string& name) {
  if (slot < 0 || slot >= kDirectories) return;
  WorkDirectorySlot& dir = g_directories[slot];
  for (int i = 0; i < kFilesPerDirectory; ++i)
    if (dir.file_used[i] && name == dir.files[i]) dir.file_used[i] = 0;
}

bool RegisterFileByPath(const std::string& path, const FileIdentity& identity) {
  if (!Fits(path, kPathMax)) return false;
  for (PathSlot& slot : g_paths) {
    if (slot.used) continue;
    slot.device = static_cast<dev_t>(identity.device);
    slot.inode = static_cast<ino_t>(identity.inode);
    std::memcpy(slot.path, path.c_str(), path.size() + 1);
    slot.used = 1;
    return true;
  }
  return false;
}

void ForgetFileByPath(const std::string& path) {
  // Registering a path twice takes two slots; this frees both.
  for (PathSlot& slot : g_paths)
    if (slot.used && path == slot.path) slot.used = 0;
}
