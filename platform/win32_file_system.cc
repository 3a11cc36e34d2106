#include "platform/win32_file_system.h"

#include <bcrypt.h>

#include <cstdio>
#include <vector>

#include "platform/paths.h"
#include "platform/win32_interrupt.h"
#include "platform/win32_text.h"

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// A writer lets others read, and lets an interrupt erase the file.
constexpr DWORD kShareWithWriter = FILE_SHARE_READ | FILE_SHARE_DELETE;

int LastError() {
  DWORD error = GetLastError();
  return error != 0 ? static_cast<int>(error) : ERROR_GEN_FAILURE;
}

bool Fail(FileFailure* failure, int error) {
  if (failure != nullptr) *failure = FileFailure{error, error};
  return false;
}

// Erasing a file that a virus scanner or an indexer has just opened fails
// for a moment, and so does removing a directory whose last file it still
// holds: such failures are tried again for a while.
template <typename Operation>
bool WithRetries(Operation operation) {
  for (int attempt = 0;; ++attempt) {
    if (operation()) return true;
    DWORD error = GetLastError();
    bool passing = error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED ||
                   error == ERROR_DIR_NOT_EMPTY;
    if (!passing || attempt == 20) {
      SetLastError(error);
      return false;
    }
    Sleep(50);
  }
}

// An open file: known to the interrupt handler until it is closed.
class OpenFile {
 public:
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
  bool Release() {
    if (handle_ == INVALID_HANDLE_VALUE) return true;
    HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    UntrackHandle(handle);
    return CloseHandle(handle) != 0;
  }
  HANDLE handle_;
};

DWORD AtMostAGigabyte(size_t size) { return static_cast<DWORD>(size < (1u << 30) ? size : (1u << 30)); }

class Win32ReadHandle : public ReadHandle {
 public:
  explicit Win32ReadHandle(HANDLE handle) : file_(handle) {}
  long Read(char* buffer, size_t size) override {
    InterruptPoint();
    DWORD got = 0;
    if (ReadFile(file_.get(), buffer, AtMostAGigabyte(size), &got, nullptr)) return static_cast<long>(got);
    DWORD error = GetLastError();
    if (error == ERROR_HANDLE_EOF || error == ERROR_BROKEN_PIPE) return 0;
    return -static_cast<long>(error != 0 ? error : ERROR_GEN_FAILURE);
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

bool Information(HANDLE handle, BY_HANDLE_FILE_INFORMATION* info) {
  return GetFileType(handle) == FILE_TYPE_DISK && GetFileInformationByHandle(handle, info);
}

// The user this process runs as, for the owner of a private directory.
std::vector<unsigned char> ProcessUser() {
  std::vector<unsigned char> buffer;
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return buffer;
  DWORD size = 0;
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  buffer.resize(size);
  if (size == 0 || !GetTokenInformation(token, TokenUser, buffer.data(), size, &size))
    buffer.clear();
  CloseHandle(token);
  return buffer;
}

std::string RandomSuffix() {
  unsigned char bytes[6] = {};
  if (!BCRYPT_SUCCESS(BCryptGenRandom(nullptr, bytes, sizeof bytes,
                                      BCRYPT_USE_SYSTEM_PREFERRED_RNG))) {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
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

}  // namespace

Win32FileSystem::~Win32FileSystem() {
  for (auto& [path, handle] : private_directories_) {
    UntrackHandle(handle);
    CloseHandle(handle);
  }
}

DWORD Win32FileSystem::LinkFlags(const std::string& path) const {
  const PathStyle paths = WindowsPathStyle("");
  std::string directory = DirectoryPart(paths, path);
  while (!directory.empty() && IsSeparator(paths, directory.back())) directory.pop_back();
  for (const auto& [private_directory, handle] : private_directories_)
    if (SameName(paths, directory, private_directory)) return FILE_FLAG_OPEN_REPARSE_POINT;
  return 0;
}

std::unique_ptr<ReadHandle> Win32FileSystem::OpenForReading(const std::string& path,
                                                            FileFailure* failure) {
  InterruptPoint();
  DWORD link_flags = LinkFlags(path);
  HANDLE handle = CreateFileW(WideFromText(path).c_str(), GENERIC_READ, kShareAll, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN |
                                  link_flags, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    Fail(failure, LastError());
    return nullptr;
  }
  BY_HANDLE_FILE_INFORMATION info;
  bool refused = Information(handle, &info) &&
                 ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ||
                  (link_flags != 0 && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0));
  if (refused) {
    CloseHandle(handle);
    Fail(failure, ERROR_ACCESS_DENIED);
    return nullptr;
  }
  return std::make_unique<Win32ReadHandle>(handle);
}

std::unique_ptr<WriteHandle> Win32FileSystem::CreateForWriting(const std::string& path,
                                                               FileFailure* failure) {
  InterruptPoint();
  DWORD link_flags = LinkFlags(path);
  // Opened as it is and emptied after, so that an existing file keeps its
  // attributes and its security.
  HANDLE handle = CreateFileW(WideFromText(path).c_str(), GENERIC_WRITE, kShareWithWriter,
                              nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | link_flags, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    Fail(failure, LastError());
    return nullptr;
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (Information(handle, &info)) {
    int error = 0;
    if (link_flags != 0 && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
      error = ERROR_ACCESS_DENIED;
    else if (!SetEndOfFile(handle))
      error = LastError();
    if (error != 0) {
      CloseHandle(handle);
      Fail(failure, error);
      return nullptr;
    }
  }
  return std::make_unique<Win32WriteHandle>(handle);
}

std::unique_ptr<WriteHandle> Win32FileSystem::CreateExclusive(const std::string& path,
                                                              FileFailure* failure) {
  InterruptPoint();
  HANDLE handle = CreateFileW(WideFromText(path).c_str(), GENERIC_WRITE, kShareWithWriter,
                              nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    Fail(failure, LastError());
    return nullptr;
  }
  return std::make_unique<Win32WriteHandle>(handle);
}

bool Win32FileSystem::Erase(const std::string& path, FileFailure* failure) {
  InterruptPoint();
  std::wstring wide = WideFromText(path);
  if (WithRetries([&] { return DeleteFileW(wide.c_str()) != 0; })) return true;
  return Fail(failure, LastError());
}

std::optional<std::string> Win32FileSystem::MakePrivateDirectory(const std::string& parent,
                                                                 const std::string& prefix,
                                                                 FileFailure* failure) {
  InterruptPoint();
  std::vector<unsigned char> user = ProcessUser();
  if (user.empty()) {
    Fail(failure, LastError());
    return std::nullopt;
  }
  PSID sid = reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid;
  // One entry: the owner, all access, passed on to the files made inside;
  // nothing inherited from the parent.
  std::vector<unsigned char> acl_buffer(sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + GetLengthSid(sid));
  ACL* acl = reinterpret_cast<ACL*>(acl_buffer.data());
  SECURITY_DESCRIPTOR descriptor;
  if (!InitializeAcl(acl, static_cast<DWORD>(acl_buffer.size()), ACL_REVISION) ||
      !AddAccessAllowedAceEx(acl, ACL_REVISION, OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE,
                             FILE_ALL_ACCESS, sid) ||
      !InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) ||
      !SetSecurityDescriptorOwner(&descriptor, sid, FALSE) ||
      !SetSecurityDescriptorDacl(&descriptor, TRUE, acl, FALSE) ||
      !SetSecurityDescriptorControl(&descriptor, SE_DACL_PROTECTED, SE_DACL_PROTECTED)) {
    Fail(failure, LastError());
    return std::nullopt;
  }
  SECURITY_ATTRIBUTES attributes{sizeof attributes, &descriptor, FALSE};

  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string path = parent + prefix + RandomSuffix();
    std::wstring wide = WideFromText(path);
    if (!CreateDirectoryW(wide.c_str(), &attributes)) {
      if (GetLastError() == ERROR_ALREADY_EXISTS) continue;
      Fail(failure, LastError());
      return std::nullopt;
    }
    // Held open without sharing its deletion, so that it cannot be
    // renamed or replaced while the run works in it.
    HANDLE handle = CreateFileW(wide.c_str(), FILE_LIST_DIRECTORY,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    BY_HANDLE_FILE_INFORMATION info;
    if (handle == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(handle, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
      int error = handle == INVALID_HANDLE_VALUE ? LastError() : ERROR_ACCESS_DENIED;
      if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
      ::RemoveDirectoryW(wide.c_str());
      Fail(failure, error);
      return std::nullopt;
    }
    TrackHandle(handle);
    private_directories_[path] = handle;
    return path;
  }
  Fail(failure, ERROR_ALREADY_EXISTS);
  return std::nullopt;
}

bool Win32FileSystem::RemoveDirectory(const std::string& path, FileFailure* failure) {
  InterruptPoint();
  auto held = private_directories_.find(path);
  if (held != private_directories_.end()) {
    UntrackHandle(held->second);
    CloseHandle(held->second);
    private_directories_.erase(held);
  }
  std::wstring wide = WideFromText(path);
  if (WithRetries([&] { return ::RemoveDirectoryW(wide.c_str()) != 0; })) return true;
  return Fail(failure, LastError());
}

std::optional<FileIdentity> Win32FileSystem::Identify(const std::string& path) {
  InterruptPoint();
  HANDLE handle = CreateFileW(WideFromText(path).c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  std::optional<FileIdentity> identity;
  BY_HANDLE_FILE_INFORMATION info;
  if (Information(handle, &info)) {
    identity = FileIdentity{info.dwVolumeSerialNumber,
                            (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow,
                            (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0};
  } else {
    // A device (NUL, CON): never a file to erase; the kind of device
    // tells it from others.
    identity = FileIdentity{0, GetFileType(handle), false};
  }
  CloseHandle(handle);
  return identity;
}
