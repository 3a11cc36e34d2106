// SPDX-License-Identifier: GPL-2.0-or-later
// Everything a program touches outside itself, so that a run can be driven
// entirely by fakes in tests.
#pragma once

#include <cerrno>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "platform/paths.h"

// Windows' C library has no ESTALE: there the POSIX number stands for it in
// the fakes (the Windows host gives its own number).
#ifndef ESTALE
#define ESTALE 116
#endif

class Screen;
class Keyboard;
class Speaker;
class Clock;
class FileSystem;
struct FileIdentity;

// What to remove when the run is interrupted (Ctrl-C, SIGTERM): files named
// by path that must not outlive an unfinished run. (The work directory and
// its files look after themselves: see WorkDirectory.)
class InterruptCleanup {
 public:
  virtual ~InterruptCleanup() = default;
  // Removed while the path still names the file of `identity`.
  virtual void RemoveOnInterrupt(const std::string& path, const FileIdentity& identity) = 0;
  virtual void Forget(const std::string& path) = 0;
  // Interrupts wait from Hold to Release, so that a file can be made and
  // named for removal as one step. The two nest.
  virtual void HoldInterrupts() = 0;
  virtual void ReleaseInterrupts() = 0;
};

// Holds interrupts for as long as it lives.
class InterruptsHeld {
 public:
  explicit InterruptsHeld(InterruptCleanup& cleanup) : cleanup_(cleanup) { cleanup_.HoldInterrupts(); }
  ~InterruptsHeld() { cleanup_.ReleaseInterrupts(); }
  InterruptsHeld(const InterruptsHeld&) = delete;
  InterruptsHeld& operator=(const InterruptsHeld&) = delete;

 private:
  InterruptCleanup& cleanup_;
};

// The C library's text for an errno value.
std::string ErrnoText(int error);

// The largest block of memory that can be had, up to `wanted` bytes, found
// by trying: a host that cannot say how large its free blocks are.
size_t LargestBlockByTrying(size_t wanted);

struct Platform {
  Screen& screen;
  Keyboard& keyboard;
  Speaker& speaker;
  Clock& clock;
  FileSystem& files;
  InterruptCleanup& cleanup;
  // The value of an environment variable, if it is set.
  std::function<std::optional<std::string>(const std::string&)> environment;
  // The largest block of memory that can be had, up to `wanted` bytes.
  std::function<size_t(size_t wanted)> largest_block;
  // How this host writes paths and where it keeps temporary files.
  PathStyle paths = PosixPathStyle();
  // The text of one of this host's error numbers (those of the C library
  // here; a Windows host has its own), in code page 437 for the screen.
  std::function<std::string(int error)> error_text = ErrnoText;
  // The numbers this host gives a lack of memory, a file that is gone, and
  // a name that names another file now than the one the run made.
  int out_of_memory_error = ENOMEM;
  int file_gone_error = ENOENT;
  int file_replaced_error = ESTALE;
};

// Sounds a tone for a time and waits for it; the screen is shown first.
void SoundTone(Platform& platform, int hertz, int milliseconds);
// Waits for a key; the screen is shown first.
int WaitForKey(Platform& platform);
