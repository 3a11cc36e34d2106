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
  // The value of an environment variable, if it is set.
  std::function<std::optional<std::string>(const std::string&)> environment;
  // The largest block of memory that can be had, up to `wanted` bytes.
  std::function<size_t(size_t wanted)> largest_block;
  // How this host writes paths and where it keeps temporary files.
  PathStyle paths = PosixPathStyle();
  // The text of one of this host's error numbers (those of the C library
  // here; a Windows host has its own), in code page 437 for the screen.
  std::function<std::string(int error)> error_text = ErrnoText;
  // The number this host gives a lack of memory.
  int out_of_memory_error = ENOMEM;
};

// Sounds a tone for a time and waits for it; the screen is shown first.
void SoundTone(Platform& platform, int hertz, int milliseconds);
// Waits for a key; the screen is shown first.
int WaitForKey(Platform& platform);
