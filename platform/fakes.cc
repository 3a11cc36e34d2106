// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/fakes.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/cp437.h"
#include "platform/snapshot.h"

// Plays back keys and planned errors, and keeps files in memory, so that code above the platform
// interfaces runs without a real keyboard or disk. Operations that can be made to fail go through
// Tick, which counts them by kind and returns the error planned for that count before any file is
// changed. Read and write handles and outputs share a file's Node with the file table, so bytes
// outlive an erased name; a work directory holds a number and looks up its present name at each
// use. All of these keep a plain pointer to the file system, which must outlive them.
std::optional<int> ScriptedKeyboard::Poll() {
  // Counted before the lookup, so the first call is poll 1. Entries stay in the map, but the count
  // only grows, so each is met at most once.
  ++polls_;
  auto it = at_poll_.find(polls_);
  if (it == at_poll_.end()) return std::nullopt;
  return it->second;
}

// Looks through the window without stepping: with 3 polls done and 5 asked for, it covers polls 4
// to 8. Other keys in the part passed over are lost, as their polls are then behind the count.
// Zero polls finds nothing and leaves the count alone.
bool ScriptedKeyboard::EscapeWithin(size_t polls) {
  int64_t last = polls_ + static_cast<int64_t>(polls);
  for (auto it = at_poll_.upper_bound(polls_); it != at_poll_.end() && it->first <= last; ++it) {
    if (it->second == kEscape) {
      // Stops at the Escape's own poll, so keys planned for later polls can still come.
      polls_ = it->first;
      return true;
    }
  }
  polls_ = last;
  return false;
}

int ScriptedKeyboard::Wait() {
  // Runs before the queue is looked at, so a key the callback queues can answer this very read.
  if (before_wait) before_wait();
  // An exhausted script answers with a value of its own instead of blocking the test.
  if (for_wait_.empty()) return kNoMoreKeys;
  int key = for_wait_.front();
  for_wait_.pop_front();
  return key;
}

class MemoryReadHandle : public ReadHandle {
 public:
  MemoryReadHandle(MemoryFileSystem* fs, std::shared_ptr<MemoryFileSystem::Node> node)
      : fs_(fs), node_(std::move(node)) {}
  long Read(char* buffer, size_t size) override {
    // The sign tells an error from a byte count. A failed read leaves the position where it was.
    if (int error = fs_->Tick(MemoryFileSystem::Operation::kRead)) return -error;
    // With 10 bytes, position 8 and size 4, this gives min(4, 10 - 8) = 2, and at the end 0. The
    // inner min keeps the unsigned subtraction from wrapping when the file was emptied after the
    // handle had read past its new end.
    size_t n = std::min(size, node_->bytes.size() - std::min(position_, node_->bytes.size()));
    std::memcpy(buffer, node_->bytes.data() + position_, n);
    position_ += n;
    return static_cast<long>(n);
  }
  int Rewind() override {
    if (int error = fs_->Tick(MemoryFileSystem::Operation::kRewind)) return error;
    position_ = 0;
    return 0;
  }
  int Close() override { return fs_->Tick(MemoryFileSystem::Operation::kClose); }
  std::optional<PermissionBits> Permissions() override { return node_->permissions; }

 private:
  MemoryFileSystem* fs_;
  std::shared_ptr<MemoryFileSystem::Node> node_;
  size_t position_ = 0;
};

// Has no position of its own: every write goes to the end of the node's bytes as they are then, so
// two writers of one file add to each other's output.
class MemoryWriteHandle : public WriteHandle {
 public:
  MemoryWriteHandle(MemoryFileSystem* fs, std::shared_ptr<MemoryFileSystem::Node> node)
      : fs_(fs), node_(std::move(node)) {}
  long Write(const char* data, size_t size) override {
    if (int error = fs_->Tick(MemoryFileSystem::Operation::kWrite)) return -error;
    // With a limit of 3, an offer of 10 bytes stores 3 and returns 3; the caller has to offer the
    // rest again.
    if (fs_->write_limit() != 0) size = std::min(size, fs_->write_limit());
    node_->bytes.append(data, size);
    return static_cast<long>(size);
  }
  int Close() override { return fs_->Tick(MemoryFileSystem::Operation::kClose); }

 private:
  MemoryFileSystem* fs_;
  std::shared_ptr<MemoryFileSystem::Node> node_;
};

namespace {
// Returns false so that a bool method can record the failure and return in one statement. Callers
// may pass null when they don't want the details.
bool Fail(FileFailure* failure, int error, int dos_code) {
  if (failure != nullptr) *failure = FileFailure{error, dos_code};
  return false;
}

// The same for an open that gives no handle.
std::nullptr_t Refused(FileFailure* failure, int error, int dos_code) {
  Fail(failure, error, dos_code);
  return nullptr;
}
}  // namespace

// A device written directly, or a new file beside the output's name that
// takes the name when it is put in place.
class MemoryNewOutput : public NewOutput {
 public:
  MemoryNewOutput(MemoryFileSystem* fs, std::string path, std::string temporary,
                  std::shared_ptr<MemoryFileSystem::Node> node)
      : fs_(fs), path_(std::move(path)), temporary_(std::move(temporary)), node_(std::move(node)),
        pending_(!Direct()) {}
  // Quietly, as after a failure: this one does not count as an erase.
  ~MemoryNewOutput() override {
    // Reached with pending_ still set when Commit or Discard failed or was not called. Ours()
    // spares another file that has taken the temporary name.
    if (pending_ && Ours()) fs_->files_.erase(temporary_);
  }
  std::unique_ptr<WriteHandle> TakeWriter() override {
    return std::make_unique<MemoryWriteHandle>(fs_, node_);
  }
  // CreateOutput passes the same path twice for a device, and that alone marks the output as
  // direct.
  bool Direct() const override { return temporary_ == path_; }
  FileIdentity Identity() const override { return fs_->IdentityOf(*node_); }
  const std::string& TemporaryPath() const override { return temporary_; }
  bool Commit(std::optional<PermissionBits> permissions, FileFailure* failure) override {
    // A device has nothing to put in place and succeeds; a new file already committed or discarded
    // gives ENOENT. Neither counts as a rename.
    if (!pending_) return Direct() || Fail(failure, ENOENT, 2);
    if (int error = fs_->Tick(MemoryFileSystem::Operation::kRename)) return Fail(failure, error, 5);
    if (fs_->files_.count(temporary_) == 0) return Fail(failure, ENOENT, 2);
    if (!Ours()) return Fail(failure, ESTALE, 31);
    if (fs_->directories_.count(path_) != 0) return Fail(failure, EISDIR, 5);
    // Given 04775 and umask 022, the mask leaves 0775 and the umask makes it 0755. Without given
    // bits, 0666 becomes 0644.
    node_->permissions = (permissions ? *permissions & 0777 : 0666) & ~fs_->umask_;
    // Points the name at the new node instead of copying bytes into the old one, so handles and
    // links to the old file keep its contents.
    fs_->files_[path_] = node_;
    fs_->files_.erase(temporary_);
    pending_ = false;
    return true;
  }
  // Succeeds without counting an erase for a device or an output already settled. An injected
  // error leaves pending_ set, so the destructor still removes the file.
  bool Discard(FileFailure* failure) override {
    if (!pending_) return true;
    if (int error = fs_->Tick(MemoryFileSystem::Operation::kErase)) return Fail(failure, error, 5);
    if (Ours()) fs_->files_.erase(temporary_);
    pending_ = false;
    return true;
  }
  // Counts an erase only when there is a file to remove; a missing name, a device or another
  // user's file is success. It goes by the name alone, so once Commit has run it would take the
  // new file itself.
  bool RemoveOld(FileFailure* failure) override {
    if (Direct()) return true;
    auto it = fs_->files_.find(path_);
    if (it == fs_->files_.end() || !it->second->regular || it->second->another_users) return true;
    if (int error = fs_->Tick(MemoryFileSystem::Operation::kErase)) return Fail(failure, error, 5);
    fs_->files_.erase(it);
    return true;
  }

 private:
  // Compares nodes, not names or bytes: a different file under the temporary name is not ours,
  // even with equal contents.
  bool Ours() const {
    auto it = fs_->files_.find(temporary_);
    return it != fs_->files_.end() && it->second == node_;
  }

  MemoryFileSystem* fs_;
  std::string path_;
  std::string temporary_;
  std::shared_ptr<MemoryFileSystem::Node> node_;
  // True while a new file waits under its temporary name. Declared after path_ and temporary_
  // because its initializer calls Direct(), which reads both.
  bool pending_;
};

// Finds its directory by the number it was made with, so that a rename of
// the directory changes nothing for it.
class MemoryWorkDirectory : public WorkDirectory {
 public:
  MemoryWorkDirectory(MemoryFileSystem* fs, std::string path, uint64_t number)
      : fs_(fs), path_(std::move(path)), number_(number) {}

  const std::string& Path() const override { return path_; }
  std::unique_ptr<WriteHandle> CreateFile(const std::string& name, FileFailure* failure) override {
    return fs_->Create(Where(name), MemoryFileSystem::Making::kNew, nullptr, failure);
  }
  std::unique_ptr<ReadHandle> OpenFile(const std::string& name, FileFailure* failure) override {
    return fs_->OpenForReading(Where(name), failure);
  }
  // Empties an existing file but keeps its node, and makes the file if the name is not there yet.
  std::unique_ptr<WriteHandle> RewriteFile(const std::string& name, FileFailure* failure) override {
    return fs_->Create(Where(name), MemoryFileSystem::Making::kAnew, nullptr, failure);
  }
  bool EraseFile(const std::string& name, FileFailure* failure) override {
    return fs_->EraseName(Where(name), failure);
  }
  bool Remove(FileFailure* failure) override {
    if (int error = fs_->Tick(MemoryFileSystem::Operation::kRemoveDir)) return Fail(failure, error, 5);
    // Emptiness is judged where the directory is now, but removal goes by the path it was made
    // under, so both are looked up.
    std::optional<std::string> now = fs_->DirectoryNumbered(number_);
    if (!now) return Fail(failure, ENOENT, 3);
    for (const auto& [name, node] : fs_->files_)
      if (name.rfind(JoinPath(fs_->paths_, *now, ""), 0) == 0) return Fail(failure, ENOTEMPTY, 5);
    auto there = fs_->directories_.find(path_);
    if (there == fs_->directories_.end()) return Fail(failure, ENOENT, 3);
    // If directory 3 was moved away and AddDirectory put another at the old path, that one has
    // number 0, and it is left alone.
    if (there->second != number_) return Fail(failure, ESTALE, 31);
    fs_->directories_.erase(there);
    return true;
  }

 private:
  // The file's path in the directory as it is named now; a directory that
  // is gone holds nothing.
  std::string Where(const std::string& name) const {
    // Looked up at each call, so a move between two calls is followed. Once the directory is gone,
    // the path is built on a name that starts with a control byte, to keep it apart from ordinary
    // directories.
    std::optional<std::string> now = fs_->DirectoryNumbered(number_);
    return JoinPath(fs_->paths_, now ? *now : std::string("\x01gone"), name);
  }

  MemoryFileSystem* fs_;
  std::string path_;
  uint64_t number_;
};

MemoryFileSystem::MemoryFileSystem(PathStyle paths) : paths_(std::move(paths)) {
  // Number 0 is for directories not made by MakeWorkDirectory, whose numbers start at 1, so a work
  // directory is never mistaken for one of these.
  directories_[""] = 0;  // the current directory
  // Lookups compare whole names without a separator at the end, so a fallback of "/tmp/" has to be
  // entered as "/tmp".
  std::string temp = paths_.temp_fallback;
  while (!temp.empty() && IsSeparator(paths_, temp.back())) temp.pop_back();
  directories_[temp] = 0;
}

// Sets up a file without counting an operation. An existing name gets a new node and inode, while
// its open handles and other links stay with the old one.
void MemoryFileSystem::AddFile(const std::string& path, const std::string& bytes) {
  files_[path] = std::make_shared<Node>(Node{bytes, next_inode_++});
}

void MemoryFileSystem::AddDirectory(const std::string& path) { directories_[path] = 0; }

void MemoryFileSystem::AddDevice(const std::string& path) {
  files_[path] = std::make_shared<Node>(Node{"", next_inode_++, false});
}

// Both names share one node, so bytes, permissions and identity stay alike. An unknown existing
// name throws std::out_of_range, as it does in the three methods below.
void MemoryFileSystem::Link(const std::string& existing, const std::string& new_name) {
  files_[new_name] = files_.at(existing);
}

void MemoryFileSystem::GiveToAnotherUser(const std::string& path) {
  files_.at(path)->another_users = true;
}

void MemoryFileSystem::SetPermissions(const std::string& path, PermissionBits permissions) {
  files_.at(path)->permissions = permissions;
}

PermissionBits MemoryFileSystem::Permissions(const std::string& path) const {
  return files_.at(path)->permissions;
}

// Builds both maps anew, since map keys can't be changed in place. Moving "/a" to "/b" turns
// "/a/x" into "/b" + "/x". Nodes and directory numbers go along unchanged, which is how open
// handles and work directories survive the move.
void MemoryFileSystem::MoveDirectory(const std::string& from, const std::string& to) {
  auto moved = [&](const std::string& path) {
    return path == from || path.rfind(JoinPath(paths_, from, ""), 0) == 0;
  };
  std::map<std::string, std::shared_ptr<Node>> files;
  for (auto& [name, node] : files_) files[moved(name) ? to + name.substr(from.size()) : name] = node;
  files_ = std::move(files);
  std::map<std::string, uint64_t> directories;
  for (auto& [name, number] : directories_)
    directories[moved(name) ? to + name.substr(from.size()) : name] = number;
  directories_ = std::move(directories);
}

bool MemoryFileSystem::Exists(const std::string& path) const { return files_.count(path) != 0; }

// A missing file and an empty one both give an empty string; Exists tells them apart.
std::string MemoryFileSystem::Contents(const std::string& path) const {
  auto it = files_.find(path);
  return it == files_.end() ? std::string() : it->second->bytes;
}

std::vector<std::string> MemoryFileSystem::Files() const {
  std::vector<std::string> names;
  for (const auto& [name, node] : files_) names.push_back(name);
  return names;
}

std::vector<std::string> MemoryFileSystem::Directories() const {
  std::vector<std::string> names;
  for (const auto& [name, number] : directories_) names.push_back(name);
  return names;
}

void MemoryFileSystem::FailAt(Operation operation, int count, int error) {
  // Stored as an absolute count: after 4 reads, a count of 2 plans the error for read 6. It
  // strikes once, because counts only grow.
  failures_[{operation, counts_[operation] + count}] = error;
}

int MemoryFileSystem::Count(Operation operation) const {
  auto it = counts_.find(operation);
  return it == counts_.end() ? 0 : it->second;
}

// Failed operations are counted too. Since 0 means success, an injected error must not be 0.
int MemoryFileSystem::Tick(Operation operation) {
  int number = ++counts_[operation];
  auto it = failures_.find({operation, number});
  return it == failures_.end() ? 0 : it->second;
}

bool MemoryFileSystem::DirectoryOfExists(const std::string& path) const {
  std::string dir = DirectoryPart(paths_, path);
  if (dir.empty()) return true;  // the current directory
  // Turns "/work/" into "/work", the form in which directories_ has its names.
  if (IsSeparator(paths_, dir.back())) dir.pop_back();
  // "/", "C:\" or "C:": a root, or a drive's current directory.
  if (dir.empty() || DirectoryPart(paths_, dir) == dir) return true;
  return directories_.count(dir) != 0;
}

// Finds a work directory by its number after a move. Number 0 is shared by several directories and
// can't be used to find one.
std::optional<std::string> MemoryFileSystem::DirectoryNumbered(uint64_t number) const {
  for (const auto& [name, made] : directories_)
    if (made == number) return name;
  return std::nullopt;
}

std::unique_ptr<ReadHandle> MemoryFileSystem::OpenForReading(const std::string& path,
                                                             FileFailure* failure) {
  // The injected error comes first, so it is reported even where the path itself would be refused.
  if (int error = Tick(Operation::kOpen)) return Refused(failure, error, 5);
  if (directories_.count(path) != 0) return Refused(failure, EISDIR, 5);
  auto it = files_.find(path);
  // A missing name in a directory that exists gives 2, and a name whose directory is missing gives
  // 3; the host error is ENOENT for both.
  if (it == files_.end()) return Refused(failure, ENOENT, DirectoryOfExists(path) ? 2 : 3);
  return std::make_unique<MemoryReadHandle>(this, it->second);
}

std::unique_ptr<ReadHandle> MemoryFileSystem::OpenRegularFileForReading(const std::string& path,
                                                                        FileFailure* failure) {
  auto it = files_.find(path);
  if (directories_.count(path) != 0 || (it != files_.end() && !it->second->regular)) {
    // Ticks only on the refusing branch, because OpenForReading does its own; either way one call
    // counts as one open.
    if (int error = Tick(Operation::kOpen)) return Refused(failure, error, 5);
    return Refused(failure, EACCES, 5);
  }
  return OpenForReading(path, failure);
}

std::unique_ptr<WriteHandle> MemoryFileSystem::Create(const std::string& path, Making making,
                                                      bool* created, FileFailure* failure) {
  if (created != nullptr) *created = false;
  if (int error = Tick(Operation::kCreate)) return Refused(failure, error, 5);
  if (!DirectoryOfExists(path)) return Refused(failure, ENOENT, 3);
  if (directories_.count(path) != 0) return Refused(failure, EISDIR, 5);
  auto it = files_.find(path);
  if (it != files_.end()) {
    if (making == Making::kNew) return Refused(failure, EEXIST, 80);
    // Clears the bytes in the node, so links see the file emptied and its inode and permissions
    // stay. With kKeep the bytes remain and the writer adds to them.
    if (making == Making::kAnew) it->second->bytes.clear();
    return std::make_unique<MemoryWriteHandle>(this, it->second);
  }
  AddFile(path, "");
  if (created != nullptr) *created = true;
  return std::make_unique<MemoryWriteHandle>(this, files_[path]);
}

std::unique_ptr<NewOutput> MemoryFileSystem::CreateOutput(const std::string& path,
                                                          const std::string& prefix,
                                                          FileFailure* failure) {
  if (int error = Tick(Operation::kCreate)) return Refused(failure, error, 5);
  if (!DirectoryOfExists(path)) return Refused(failure, ENOENT, 3);
  if (directories_.count(path) != 0) return Refused(failure, EISDIR, 5);
  auto it = files_.find(path);
  // A device is written under its own name. A regular file there is left untouched, and the output
  // gets a new node beside it.
  if (it != files_.end() && !it->second->regular) {
    if (it->second->another_users) return Refused(failure, EACCES, 5);
    return std::make_unique<MemoryNewOutput>(this, path, path, it->second);
  }
  std::string temporary =
      DirectoryPart(paths_, path) + prefix + std::to_string(next_output_++) + ".new";
  // Has 0600 only while it is being written; Commit sets the final bits.
  auto node = std::make_shared<Node>(Node{"", next_inode_++, true, 0600});
  files_[temporary] = node;
  return std::make_unique<MemoryNewOutput>(this, path, temporary, node);
}

bool MemoryFileSystem::EraseName(const std::string& path, FileFailure* failure) {
  if (int error = Tick(Operation::kErase)) return Fail(failure, error, 5);
  // Only the name goes. The bytes live on while another link or an open handle holds the node.
  if (files_.erase(path) == 0) return Fail(failure, ENOENT, 2);
  return true;
}

std::unique_ptr<WorkDirectory> MemoryFileSystem::MakeWorkDirectory(const std::string& parent,
                                                                   const std::string& prefix,
                                                                   FileFailure* failure) {
  if (int error = Tick(Operation::kMakeDir)) return Refused(failure, error, 5);
  std::string dir = parent;
  if (!dir.empty() && IsSeparator(paths_, dir.back())) dir.pop_back();
  if (directories_.count(dir) == 0) return Refused(failure, ENOENT, 3);
  uint64_t number = static_cast<uint64_t>(next_directory_++);
  // Joined without adding a separator, so parent must end in one: "/tmp/", "W" and 1 give
  // "/tmp/W1". The trimmed copy above serves only the lookup.
  std::string made = parent + prefix + std::to_string(number);
  directories_[made] = number;
  return std::make_unique<MemoryWorkDirectory>(this, made, number);
}

// Not counted as an operation, so it can't be made to fail. Links to one file give equal
// identities; a directory gives nothing.
std::optional<FileIdentity> MemoryFileSystem::Identify(const std::string& path) {
  auto it = files_.find(path);
  if (it == files_.end()) return std::nullopt;
  return IdentityOf(*it->second);
}

void FrameLog::Record(const Screen& screen, bool at_once) {
  Frame frame;
  frame.at_once = at_once;
  // Copies the text, as the screen goes on changing after the call. Screen rows count from 1, so
  // row 1 is at index 0 of the frame.
  for (int row = 1; row <= screen.Rows(); ++row) frame.rows.push_back(screen.RowText(row));
  frame.cursor_row = screen.CursorRow();
  frames.push_back(std::move(frame));
}

// The one SoundLog serves as both speaker and clock, which keeps tones and waits in a single
// order. The callbacks hold this object's address, so it must stay where it was built; a copy's
// callbacks would still read the first object.
FakePlatform::FakePlatform(int rows, Display* display, PathStyle paths)
    : screen(rows, display),
      files(paths),
      platform{screen, keyboard, sound, sound, files,
               [this](const std::string& name) -> std::optional<std::string> {
                 // Read at each call, so variables a test sets or removes later take effect, as
                 // does TEMP, which is set only after the platform is built.
                 auto it = environment.find(name);
                 if (it == environment.end()) return std::nullopt;
                 return it->second;
               },
               [this](size_t wanted) { return std::min(wanted, largest_block); }, paths} {
  environment["TEMP"] = paths.temp_fallback;
}

std::string FakePlatform::Snapshot() const { return SnapshotText(screen); }
