// SPDX-License-Identifier: GPL-2.0-or-later
// Fakes of the platform for tests: a scripted keyboard, a speaker and clock
// that record, a file system in memory that can be made to fail, and a
// Platform that bundles them with a screen model.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/paths.h"
#include "platform/keyboard.h"
#include "platform/platform.h"
#include "platform/screen.h"
#include "platform/sound.h"

// Keys waiting at given polls (counted from 1), and keys for blocking reads.
// The polls of EscapeWithin count one by one, as if Poll had been called.
class ScriptedKeyboard : public Keyboard {
 public:
  void KeyAtPoll(int64_t poll_number, int key) { at_poll_[poll_number] = key; }
  void KeyForWait(int key) { for_wait_.push_back(key); }
  int64_t Polls() const { return polls_; }
  // Called when a blocking read starts, to look at the screen then.
  std::function<void()> before_wait;

  std::optional<int> Poll() override;
  bool EscapeWithin(size_t polls) override;
  int Wait() override;

 private:
  std::map<int64_t, int> at_poll_;
  std::deque<int> for_wait_;
  int64_t polls_ = 0;
};

// Tones and waits in the order they came: "tone 777", "stop", "sleep 777".
class SoundLog : public Speaker, public Clock {
 public:
  void StartTone(int hertz) override { events.push_back("tone " + std::to_string(hertz)); }
  void StopTone() override { events.push_back("stop"); }
  void Sleep(int milliseconds) override { events.push_back("sleep " + std::to_string(milliseconds)); }
  std::vector<std::string> events;
};

// Files and directories in memory. Paths are plain texts, split by the
// rules of a host; a directory is named without a separator at its end,
// and the current directory, the roots and the style's fallback directory
// for temporary files exist from the start. Every operation can be made to
// fail. A work directory keeps to its directory, wherever that is moved.
// An output's new file lies beside its name as "<prefix><number>.new".
class MemoryFileSystem : public FileSystem {
 public:
  enum class Operation {
    kOpen, kCreate, kRead, kRewind, kWrite, kClose, kErase, kRename, kMakeDir, kRemoveDir
  };

  explicit MemoryFileSystem(PathStyle paths = PosixPathStyle());

  void AddFile(const std::string& path, const std::string& bytes);
  void AddDirectory(const std::string& path);
  // A name that opens and takes writes like a file but is no regular file
  // (a device such as /dev/null).
  void AddDevice(const std::string& path);
  // A second name for the same file.
  void Link(const std::string& existing, const std::string& new_name);
  // The file belongs to another user than the one the run is.
  void GiveToAnotherUser(const std::string& path);
  // A file's permission bits (0644 unless set), and the umask (022).
  void SetPermissions(const std::string& path, PermissionBits permissions);
  PermissionBits Permissions(const std::string& path) const;
  void SetUmask(PermissionBits umask) { umask_ = umask; }
  // A file made or emptied, for a test to write to.
  std::unique_ptr<WriteHandle> CreateForWriting(const std::string& path, FileFailure* failure) {
    return Create(path, Making::kAnew, nullptr, failure);
  }
  // Renames a directory with everything in it, as another user might.
  void MoveDirectory(const std::string& from, const std::string& to);
  bool Exists(const std::string& path) const;
  std::string Contents(const std::string& path) const;
  std::vector<std::string> Files() const;
  std::vector<std::string> Directories() const;

  // The next `count`th operation of this kind (1 = the very next) fails
  // with `error`.
  void FailAt(Operation operation, int count, int error);
  // Writes take at most this many bytes at a time (0: no limit).
  void LimitWrites(size_t bytes) { write_limit_ = bytes; }
  int Count(Operation operation) const;

  std::unique_ptr<ReadHandle> OpenForReading(const std::string& path,
                                             FileFailure* failure) override;
  // Refuses a device or a directory, then opens as OpenForReading does.
  std::unique_ptr<ReadHandle> OpenRegularFileForReading(const std::string& path,
                                                        FileFailure* failure) override;
  std::unique_ptr<NewOutput> CreateOutput(const std::string& path, const std::string& prefix,
                                          FileFailure* failure) override;
  std::unique_ptr<WorkDirectory> MakeWorkDirectory(const std::string& parent,
                                                   const std::string& prefix,
                                                   FileFailure* failure) override;
  std::optional<FileIdentity> Identify(const std::string& path) override;

  // Used by the handles.
  int Tick(Operation operation);  // 0, or the error injected for this one
  size_t write_limit() const { return write_limit_; }

 private:
  struct Node {
    std::string bytes;
    uint64_t inode;
    bool regular = true;
    PermissionBits permissions = 0644;
    bool another_users = false;
  };
  enum class Making { kNew, kAnew, kKeep };  // must not exist; emptied; left as it is
  std::unique_ptr<WriteHandle> Create(const std::string& path, Making making, bool* created,
                                      FileFailure* failure);
  bool EraseName(const std::string& path, FileFailure* failure);
  FileIdentity IdentityOf(const Node& node) const { return {1, node.inode}; }
  bool DirectoryOfExists(const std::string& path) const;
  // Where the directory of this number is now; nothing once it is removed.
  std::optional<std::string> DirectoryNumbered(uint64_t number) const;

  PathStyle paths_;
  std::map<std::string, std::shared_ptr<Node>> files_;
  std::map<std::string, uint64_t> directories_;  // with the number each was made with
  std::map<Operation, int> counts_;
  std::map<std::pair<Operation, int>, int> failures_;
  size_t write_limit_ = 0;
  PermissionBits umask_ = 022;
  uint64_t next_inode_ = 1;
  int next_directory_ = 1;
  int next_output_ = 1;

  friend class MemoryReadHandle;
  friend class MemoryWorkDirectory;
  friend class MemoryWriteHandle;
  friend class MemoryNewOutput;
};

// Every frame the screen offered its display: whether it was to be shown at
// once or could be skipped, and what it would have shown.
class FrameLog : public Display {
 public:
  struct Frame {
    bool at_once = false;
    std::vector<std::string> rows;  // 1 to the last, trailing blanks removed
    int cursor_row = 0;
  };
  void Changed(const Screen& screen) override { Record(screen, false); }
  void Refresh(const Screen& screen) override { Record(screen, true); }
  std::vector<Frame> frames;

 private:
  void Record(const Screen& screen, bool at_once);
};

// TEMP names the path style's fallback directory for temporary files
// ("/tmp").
struct FakePlatform {
  // A display, if given, hears of the screen as a terminal's would.
  explicit FakePlatform(int rows = 25, Display* display = nullptr,
                        PathStyle paths = PosixPathStyle());

  Screen screen;
  ScriptedKeyboard keyboard;
  SoundLog sound;
  MemoryFileSystem files;
  std::map<std::string, std::string> environment;
  size_t largest_block = 1 << 20;
  Platform platform;

  // Rows 1..25 of the screen as the plain-mode log shows them.
  std::string Snapshot() const;
  // This platform with other files under it (a fake that misbehaves).
  Platform WithFiles(FileSystem& other) const {
    return Platform{platform.screen, platform.keyboard, platform.speaker, platform.clock,
                    other,           platform.environment, platform.largest_block};
  }
};
