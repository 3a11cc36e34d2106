// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/win32_file_system.h"

#include <aclapi.h>
#include <bcrypt.h>
#include <winternl.h>

#include <cstdio>
#include <vector>

#include "platform/paths.h"
#include "platform/win32_held_directory.h"
#include "platform/win32_interrupt.h"
#include "platform/win32_text.h"

namespace {

// Opens, makes and erases files and private work directories on Windows, and reports failures as
// Windows error codes in the caller's FileFailure. Each open file is wrapped in an OpenFile, which
// tracks its handle for the interrupt handler until it is closed. A work directory is held by its
// handle and registered in a slot, and CreateFile enters a file's name there before the file is
// made, so that an interrupted run can still remove it. HoldInterrupts and ReleaseInterrupts
// enclose the steps that must not be separated, and every path out between them has to release.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// A writer lets others read, and lets an interrupt erase the file.
constexpr DWORD kShareWithWriter = FILE_SHARE_READ | FILE_SHARE_DELETE;

// A failure that left no error code must not come out as 0, which callers read as success.
int ErrorOr(DWORD error) { return error != 0 ? static_cast<int>(error) : ERROR_GEN_FAILURE; }
int LastError() { return ErrorOr(GetLastError()); }

// Returns false so that a caller can fail and return in one statement. A null failure means that
// the caller does not want the code.
bool Fail(FileFailure* failure, int error) {
  if (failure != nullptr) *failure = FileFailure{error, error};
  return false;
}

// Erasing a file that a virus scanner or an indexer has just opened fails
// for a moment, and so does removing a directory whose last file it still
// holds: such failures are tried again for a while. 0 or the error.
template <typename Operation>
DWORD WithRetries(Operation operation) {
  // Up to 21 tries with 20 pauses of 50 ms, so a failure that lasts is returned after about a
  // second. The operation is run afresh each time and has to bear repeating.
  for (int attempt = 0;; ++attempt) {
    DWORD error = operation();
    bool passing = error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED ||
                   error == ERROR_DIR_NOT_EMPTY;
    if (error == 0 || !passing || attempt == 20) return error;
    Sleep(50);
  }
}

std::optional<FileIdentity> IdentityOf(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileType(handle) == FILE_TYPE_DISK && GetFileInformationByHandle(handle, &info))
    return FileIdentity{info.dwVolumeSerialNumber,
                        (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
  // A device (NUL, CON) or a pipe: no volume; the kind tells it from
  // others.
  DWORD type = GetFileType(handle);
  if (type == FILE_TYPE_UNKNOWN) return std::nullopt;
  return FileIdentity{0, type};
}

// Gives 0 for a device, a pipe or a failed query, so that the callers' tests for a directory or a
// reparse point come out false.
DWORD Attributes(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info)) return 0;
  return info.dwFileAttributes;
}

// An open file: known to the interrupt handler until it is closed.
class OpenFile {
 public:
  // Takes over the handle, which is closed by Close or by the destructor, whichever comes first.
  explicit OpenFile(HANDLE handle) : handle_(handle) { TrackHandle(handle_); }
  ~OpenFile() { Release(); }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;

  HANDLE get() const { return handle_; }
  int Close() {
    InterruptPoint();
    return Release() ? 0 : LastError();
  }

 private:
  // The member is cleared first, so that the handle is closed once. It is untracked before
  // CloseHandle because Windows may give the same value to the next handle opened, which the
  // interrupt handler would then mistake for this one.
  bool Release() {
    if (handle_ == INVALID_HANDLE_VALUE) return true;
    HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    UntrackHandle(handle);
    return CloseHandle(handle) != 0;
  }
  HANDLE handle_;
};

// Read and Write return a long, which has 32 bits on Windows, and use its negative half for
// errors. The cap keeps a full count positive; a larger request is met in part, and a caller such
// as TextWriter::Flush asks again for the rest.
DWORD AtMostAGigabyte(size_t size) { return static_cast<DWORD>(size < (1u << 30) ? size : (1u << 30)); }

class Win32ReadHandle : public ReadHandle {
 public:
  explicit Win32ReadHandle(HANDLE handle) : file_(handle) {}
  long Read(char* buffer, size_t size) override {
    InterruptPoint();
    DWORD got = 0;
    if (ReadFile(file_.get(), buffer, AtMostAGigabyte(size), &got, nullptr)) return static_cast<long>(got);
    DWORD error = GetLastError();
    // A pipe whose writing end was closed reports a broken pipe, which here is the ordinary end of
    // the text.
    if (error == ERROR_HANDLE_EOF || error == ERROR_BROKEN_PIPE) return 0;
    return -static_cast<long>(ErrorOr(error));
  }
  int Rewind() override {
    InterruptPoint();
    LARGE_INTEGER start{};
    return SetFilePointerEx(file_.get(), start, nullptr, FILE_BEGIN) ? 0 : LastError();
  }
  int Close() override { return file_.Close(); }

 private:
  OpenFile file_;
};

class Win32WriteHandle : public WriteHandle {
 public:
  explicit Win32WriteHandle(HANDLE handle) : file_(handle) {}
  long Write(const char* data, size_t size) override {
    InterruptPoint();
    DWORD written = 0;
    DWORD asked = AtMostAGigabyte(size);
    if (!WriteFile(file_.get(), data, asked, &written, nullptr)) return -static_cast<long>(LastError());
    // A disk that takes nothing without an error is full all the same.
    if (written == 0 && asked > 0) return -static_cast<long>(ERROR_DISK_FULL);
    return static_cast<long>(written);
  }
  int Close() override { return file_.Close(); }

 private:
  OpenFile file_;
};

// The user this process runs as, for the owner of a work directory.
std::vector<unsigned char> ProcessUser() {
  std::vector<unsigned char> buffer;
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return buffer;
  DWORD size = 0;
  // This call is only for the size: it fails for want of a buffer and sets size. If it fails in
  // another way size stays 0, and the result is empty.
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  buffer.resize(size);
  if (size == 0 || !GetTokenInformation(token, TokenUser, buffer.data(), size, &size))
    buffer.clear();
  CloseHandle(token);
  return buffer;
}

// Gives six bytes as twelve hex digits; bytes 0A and FF become "0aff".
std::string RandomSuffix() {
  unsigned char bytes[6] = {};
  if (!BCRYPT_SUCCESS(BCryptGenRandom(nullptr, bytes, sizeof bytes,
                                      BCRYPT_USE_SYSTEM_PREFERRED_RNG))) {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    // Without the system's generator, the counter mixed with the process id starts the sequence.
    // MakeWorkDirectory tries another suffix if the name is taken.
    DWORD mix = static_cast<DWORD>(now.QuadPart) ^ (GetCurrentProcessId() << 16);
    for (unsigned char& byte : bytes) {
      byte = static_cast<unsigned char>(mix);
      mix = mix * 1103515245u + 12345u;
    }
  }
  std::string text;
  for (unsigned char byte : bytes) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", byte);
    text += hex;
  }
  return text;
}

// A security descriptor whose one entry gives the process's user all
// access, passed on to what is made inside; nothing inherited.
class OwnerOnly {
 public:
  bool Make() {
    user_ = ProcessUser();
    if (user_.empty()) return false;
    // The SID lies inside user_, and the descriptor keeps pointers to it and to acl_ instead of
    // copies. This object must therefore stay alive and in place while Attributes is in use.
    PSID sid = reinterpret_cast<TOKEN_USER*>(user_.data())->User.Sid;
    // ACCESS_ALLOWED_ACE already counts the first four bytes of the SID, so this is slightly more
    // room than the one entry needs.
    acl_.resize(sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + GetLengthSid(sid));
    ACL* acl = reinterpret_cast<ACL*>(acl_.data());
    // The chain stops at the first step that fails, so the last error is still that step's when
    // MakeWorkDirectory reads it.
    return InitializeAcl(acl, static_cast<DWORD>(acl_.size()), ACL_REVISION) &&
           AddAccessAllowedAceEx(acl, ACL_REVISION, OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE,
                                 FILE_ALL_ACCESS, sid) &&
           InitializeSecurityDescriptor(&descriptor_, SECURITY_DESCRIPTOR_REVISION) &&
           SetSecurityDescriptorOwner(&descriptor_, sid, FALSE) &&
           SetSecurityDescriptorDacl(&descriptor_, TRUE, acl, FALSE) &&
           SetSecurityDescriptorControl(&descriptor_, SE_DACL_PROTECTED, SE_DACL_PROTECTED);
  }
  SECURITY_ATTRIBUTES* Attributes() {
    attributes_ = SECURITY_ATTRIBUTES{sizeof attributes_, &descriptor_, FALSE};
    return &attributes_;
  }

 private:
  std::vector<unsigned char> user_;
  std::vector<unsigned char> acl_;
  SECURITY_DESCRIPTOR descriptor_;
  SECURITY_ATTRIBUTES attributes_;
};

class Win32WorkDirectory : public WorkDirectory {
 public:
  // Owns the handle from here on and registers it at once, which is why MakeWorkDirectory builds
  // this object while interrupts are held.
  Win32WorkDirectory(std::string path, HANDLE handle)
      : path_(std::move(path)), handle_(handle), slot_(RegisterWorkDirectory(handle)) {}
  ~Win32WorkDirectory() override { Release(); }

  const std::string& Path() const override { return path_; }

  std::unique_ptr<WriteHandle> CreateFile(const std::string& name, FileFailure* failure) override {
    InterruptPoint();
    std::wstring wide = WideFromText(name);
    // Named for removal before it exists, and made before an interrupt can
    // end the run between the two.
    HoldInterrupts();
    std::unique_ptr<WriteHandle> handle;
    // A name that the slot cannot take is refused before any file exists under it.
    if (!RegisterWorkFile(slot_, wide)) {
      Fail(failure, ERROR_FILENAME_EXCED_RANGE);
    } else {
      // FILE_CREATE fails if the name exists, so a file already there is left as it is.
      handle = Open(wide, GENERIC_WRITE, FILE_CREATE, failure);
      if (!handle) ForgetWorkFile(slot_, wide);
    }
    ReleaseInterrupts();
    return handle;
  }
  std::unique_ptr<ReadHandle> OpenFile(const std::string& name, FileFailure* failure) override {
    InterruptPoint();
    DWORD error = 0;
    HANDLE handle = OpenInDirectory(handle_, WideFromText(name), GENERIC_READ, FILE_OPEN,
                                    FILE_SEQUENTIAL_ONLY, &error);
    if (handle == INVALID_HANDLE_VALUE) {
      Fail(failure, ErrorOr(error));
      return nullptr;
    }
    return std::make_unique<Win32ReadHandle>(handle);
  }
  std::unique_ptr<WriteHandle> RewriteFile(const std::string& name, FileFailure* failure) override {
    InterruptPoint();
    // Empties the file, or makes it if it is gone. The name is not registered here; the slot knows
    // it from CreateFile.
    return Open(WideFromText(name), GENERIC_WRITE, FILE_OVERWRITE_IF, failure);
  }
  bool EraseFile(const std::string& name, FileFailure* failure) override {
    InterruptPoint();
    std::wstring wide = WideFromText(name);
    DWORD error = WithRetries([&] { return EraseInDirectory(handle_, wide); });
    if (error != 0) return Fail(failure, ErrorOr(error));
    // Only after success: a file that could not be erased keeps its name in the slot for a later
    // removal.
    ForgetWorkFile(slot_, wide);
    return true;
  }
  // Through its handle: this directory, wherever it is.
  bool Remove(FileFailure* failure) override {
    InterruptPoint();
    if (handle_ == INVALID_HANDLE_VALUE) return Fail(failure, ERROR_INVALID_HANDLE);
    DWORD error = WithRetries([&]() -> DWORD {
      // Looked at anew on each try, since an erased file can stay listed until the last handle to
      // it is closed.
      return DirectoryIsEmpty(handle_) ? EraseByHandle(handle_) : ERROR_DIR_NOT_EMPTY;
    });
    if (error != 0) return Fail(failure, ErrorOr(error));
    Release();
    return true;
  }

 private:
  std::unique_ptr<WriteHandle> Open(const std::wstring& name, ACCESS_MASK access, ULONG disposition,
                                    FileFailure* failure) {
    DWORD error = 0;
    HANDLE handle = OpenInDirectory(handle_, name, access, disposition, 0, &error);
    if (handle == INVALID_HANDLE_VALUE) {
      Fail(failure, ErrorOr(error));
      return nullptr;
    }
    return std::make_unique<Win32WriteHandle>(handle);
  }
  // The slot is forgotten before the handle closes, so that the interrupt handler does not find a
  // closed one there. The destructor comes here without erasing anything; that takes a call of
  // Remove.
  void Release() {
    if (handle_ == INVALID_HANDLE_VALUE) return;
    ForgetWorkDirectory(slot_);
    CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
  }

  std::string path_;
  HANDLE handle_;
  int slot_;
};


// A device (NUL, CON) or a pipe, written directly.
class Win32DirectOutput : public DirectOutput {
 public:
  Win32DirectOutput(HANDLE handle, std::string path)
      : DirectOutput(*IdentityOf(handle), std::move(path)), handle_(handle) {}
  ~Win32DirectOutput() override {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  std::unique_ptr<WriteHandle> TakeWriter() override {
    HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    return std::make_unique<Win32WriteHandle>(handle);
  }

 private:
  HANDLE handle_;
};

// Whether the running user owns the file a handle (with READ_CONTROL) has
// open.
bool OwnedByProcessUser(HANDLE handle) {
  std::vector<unsigned char> user = ProcessUser();
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (user.empty() || GetSecurityInfo(handle, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner,
                                      nullptr, nullptr, nullptr, &descriptor) != ERROR_SUCCESS)
    return false;
  bool mine = owner != nullptr && EqualSid(owner, reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid);
  LocalFree(descriptor);
  return mine;
}

// A new file in a directory held without leave to rename or remove it,
// and held itself by a handle that puts it in place or erases it. Either is
// done only while its name in the directory still names it: not every
// system that runs Windows programs renames or erases by the handle alone
// (Wine goes by the name the file was opened with).
class Win32ReplacingOutput : public NewOutput {
 public:
  Win32ReplacingOutput(HANDLE directory, std::wstring name, std::wstring temporary,
                       std::string temporary_path, HANDLE file, HANDLE writer,
                       const FileIdentity& identity)
      : directory_(directory), name_(std::move(name)), temporary_(std::move(temporary)),
        temporary_path_(std::move(temporary_path)), file_(file), writer_(writer),
        identity_(identity) {}
  ~Win32ReplacingOutput() override {
    if (pending_) Discard(nullptr);
    if (pending_) ForgetOnInterrupt(temporary_path_);
    if (writer_ != INVALID_HANDLE_VALUE) CloseHandle(writer_);
    CloseHandle(directory_);
  }
  // A handle of its own: the one kept here puts the file in place once the
  // writer is closed.
  std::unique_ptr<WriteHandle> TakeWriter() override {
    HANDLE writer = writer_;
    writer_ = INVALID_HANDLE_VALUE;
    return std::make_unique<Win32WriteHandle>(writer);
  }
  bool Direct() const override { return false; }
  FileIdentity Identity() const override { return identity_; }
  const std::string& TemporaryPath() const override { return temporary_path_; }
  // Windows has no permission bits: the file keeps the security it was
  // made with, the directory's.
  bool Commit(std::optional<PermissionBits>, FileFailure* failure) override {
    InterruptPoint();
    if (!pending_) return Fail(failure, ERROR_FILE_NOT_FOUND);
    HoldInterrupts();
    DWORD error = StillOurs();
    if (error == 0)
      error = WithRetries([&] { return RenameIntoDirectory(file_.get(), directory_, name_); });
    if (error == 0) Done();
    ReleaseInterrupts();
    return error == 0 || Fail(failure, ErrorOr(error));
  }
  // A name that no longer names the file made holds nothing of the run's.
  bool Discard(FileFailure* failure) override {
    if (!pending_) return true;
    DWORD error = StillOurs() == 0 ? EraseByHandle(file_.get()) : 0;
    if (error != 0) return Fail(failure, ErrorOr(error));
    Done();
    return true;
  }
  bool RemoveOld(FileFailure* failure) override {
    InterruptPoint();
    DWORD error = 0;
    // A reparse point or a directory under the name does not open here.
    HANDLE old = OpenInDirectory(directory_, name_, DELETE | READ_CONTROL, FILE_OPEN, 0, &error);
    if (old == INVALID_HANDLE_VALUE)
      return error == ERROR_FILE_NOT_FOUND || error == ERROR_ACCESS_DENIED ||
             Fail(failure, ErrorOr(error));
    if (OwnedByProcessUser(old)) error = EraseByHandle(old);
    CloseHandle(old);
    return error == 0 || Fail(failure, ErrorOr(error));
  }

 private:
  // 0 while the new file's name names it still; else why not.
  DWORD StillOurs() const {
    DWORD error = 0;
    HANDLE there = OpenInDirectory(directory_, temporary_, FILE_READ_ATTRIBUTES, FILE_OPEN, 0, &error);
    if (there == INVALID_HANDLE_VALUE) return error;
    bool ours = IdentityOf(there) == identity_;
    CloseHandle(there);
    return ours ? 0 : kFileReplacedError;
  }

  // Its handles go: a file erased by handle is gone only once none is left.
  void Done() {
    pending_ = false;
    ForgetOnInterrupt(temporary_path_);
    file_.Close();
    if (writer_ != INVALID_HANDLE_VALUE) CloseHandle(writer_);
    writer_ = INVALID_HANDLE_VALUE;
  }

  HANDLE directory_;
  std::wstring name_;
  std::wstring temporary_;
  std::string temporary_path_;
  OpenFile file_;
  HANDLE writer_;
  FileIdentity identity_;
  bool pending_ = true;
};

}  // namespace

namespace {

// A file opened for reading; a directory, and unless `any_kind` a device
// or a pipe, refused as access denied. Opening a pipe or a device (NUL,
// CON) does not wait; what it is shows once it is open.
std::unique_ptr<ReadHandle> OpenToRead(const std::string& path, bool any_kind,
                                       FileFailure* failure) {
  InterruptPoint();
  HANDLE handle = CreateFileW(WideFromText(path).c_str(), GENERIC_READ, kShareAll, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN,
                              nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    Fail(failure, LastError());
    return nullptr;
  }
  if ((!any_kind && GetFileType(handle) != FILE_TYPE_DISK) ||
      (Attributes(handle) & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    CloseHandle(handle);
    Fail(failure, ERROR_ACCESS_DENIED);
    return nullptr;
  }
  return std::make_unique<Win32ReadHandle>(handle);
}

}  // namespace

std::unique_ptr<ReadHandle> Win32FileSystem::OpenForReading(const std::string& path,
                                                            FileFailure* failure) {
  return OpenToRead(path, true, failure);
}

std::unique_ptr<ReadHandle> Win32FileSystem::OpenRegularFileForReading(const std::string& path,
                                                                       FileFailure* failure) {
  return OpenToRead(path, false, failure);
}

std::unique_ptr<NewOutput> Win32FileSystem::CreateOutput(const std::string& path,
                                                         const std::string& prefix,
                                                         FileFailure* failure) {
  InterruptPoint();
  const PathStyle style = WindowsPathStyle("");
  std::string dir = DirectoryPart(style, path);
  std::string name(LastName(style, path));
  if (name.empty() || name == "." || name == "..") {
    Fail(failure, ERROR_ACCESS_DENIED);
    return nullptr;
  }
  std::wstring wide = WideFromText(path);
  // What is there already: a device or a pipe is written directly, a file
  // or a reparse point replaced, a directory refused.
  HANDLE there = CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                             FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (there != INVALID_HANDLE_VALUE) {
    DWORD type = GetFileType(there);
    DWORD attributes = Attributes(there);
    CloseHandle(there);
    if (type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE) {
      HANDLE handle = CreateFileW(wide.c_str(), GENERIC_WRITE, kShareWithWriter, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (handle == INVALID_HANDLE_VALUE || !IdentityOf(handle)) {
        Fail(failure, LastError());
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
        return nullptr;
      }
      return std::make_unique<Win32DirectOutput>(handle, path);
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
        (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
      Fail(failure, ERROR_ACCESS_DENIED);
      return nullptr;
    }
  } else if (GetLastError() != ERROR_FILE_NOT_FOUND) {
    Fail(failure, LastError());
    return nullptr;
  }
  // Held without sharing its deletion: no one renames or replaces it until
  // the new file is in place.
  HANDLE directory = CreateFileW(WideFromText(dir.empty() ? "." : dir).c_str(),
                                 FILE_TRAVERSE | FILE_ADD_FILE | FILE_LIST_DIRECTORY | SYNCHRONIZE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (directory == INVALID_HANDLE_VALUE) {
    Fail(failure, LastError());
    return nullptr;
  }
  // Made and named for removal before an interrupt can end the run.
  HoldInterrupts();
  DWORD error = ERROR_FILE_EXISTS;
  HANDLE file = INVALID_HANDLE_VALUE;
  std::string temporary;
  for (int attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE && error == ERROR_FILE_EXISTS;
       ++attempt) {
    temporary = prefix + RandomSuffix() + ".new";
    file = OpenInDirectory(directory, WideFromText(temporary), GENERIC_WRITE | DELETE, FILE_CREATE,
                           0, &error);
  }
  std::optional<FileIdentity> identity;
  HANDLE writer = INVALID_HANDLE_VALUE;
  if (file != INVALID_HANDLE_VALUE) {
    identity = IdentityOf(file);
    if (!identity || !DuplicateHandle(GetCurrentProcess(), file, GetCurrentProcess(), &writer, 0,
                                      FALSE, DUPLICATE_SAME_ACCESS)) {
      error = identity ? GetLastError() : ERROR_GEN_FAILURE;
      EraseByHandle(file);
      CloseHandle(file);
      file = INVALID_HANDLE_VALUE;
    }
  }
  if (file == INVALID_HANDLE_VALUE) {
    CloseHandle(directory);
    ReleaseInterrupts();
    Fail(failure, ErrorOr(error));
    return nullptr;
  }
  std::string temporary_path = JoinPath(style, dir, temporary);
  ::RemoveOnInterrupt(temporary_path, identity->device, identity->inode);
  auto output = std::make_unique<Win32ReplacingOutput>(directory, WideFromText(name),
                                                       WideFromText(temporary), temporary_path,
                                                       file, writer, *identity);
  ReleaseInterrupts();
  return output;
}

std::unique_ptr<WorkDirectory> Win32FileSystem::MakeWorkDirectory(const std::string& parent,
                                                                  const std::string& prefix,
                                                                  FileFailure* failure) {
  InterruptPoint();
  OwnerOnly security;
  if (!security.Make()) {
    Fail(failure, LastError());
    return nullptr;
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    // The parts are joined as they are, so parent has to end with its own separator.
    std::string path = parent + prefix + RandomSuffix();
    std::wstring wide = WideFromText(path);
    // Made and held, and named for removal, before an interrupt can end
    // the run.
    HoldInterrupts();
    if (!CreateDirectoryW(wide.c_str(), security.Attributes())) {
      // Read before ReleaseInterrupts, which might change it. Only a name already taken leads to
      // another try, and the next pass holds interrupts again.
      DWORD error = GetLastError();
      ReleaseInterrupts();
      if (error == ERROR_ALREADY_EXISTS) continue;
      Fail(failure, ErrorOr(error));
      return nullptr;
    }
    // Held without sharing its deletion: no one renames or replaces it
    // while the run works in it.
    HANDLE handle = CreateFileW(wide.c_str(),
                                DELETE | FILE_LIST_DIRECTORY | FILE_ADD_FILE | FILE_TRAVERSE |
                                    FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE ||
        (Attributes(handle) & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
      // The code is settled before the clean-up below, whose calls set a last error of their own.
      int error = handle == INVALID_HANDLE_VALUE ? LastError() : ERROR_ACCESS_DENIED;
      if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
      RemoveDirectoryW(wide.c_str());
      ReleaseInterrupts();
      Fail(failure, error);
      return nullptr;
    }
    auto directory = std::make_unique<Win32WorkDirectory>(path, handle);
    ReleaseInterrupts();
    return directory;
  }
  // Reached only when all 100 names were taken.
  Fail(failure, ERROR_ALREADY_EXISTS);
  return nullptr;
}

std::optional<FileIdentity> Win32FileSystem::Identify(const std::string& path) {
  InterruptPoint();
  // Backup semantics let a directory be opened as well. A link is followed to its target here,
  // whereas Erase opens the link itself.
  HANDLE handle = CreateFileW(WideFromText(path).c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  std::optional<FileIdentity> identity = IdentityOf(handle);
  CloseHandle(handle);
  return identity;
}
