// The real platform of a program run on this host: the terminal (or a
// plain snapshot when standard output is not one), the keyboard on
// standard input, the bell, the clock, the POSIX file system, and the
// signal handling that restores the terminal and removes this run's
// temporary files on Ctrl-C.
#pragma once

#include <memory>

#include "platform/platform.h"

class HostPlatform {
 public:
  HostPlatform();
  ~HostPlatform();
  HostPlatform(const HostPlatform&) = delete;
  HostPlatform& operator=(const HostPlatform&) = delete;

  // The row count of the screen model: the terminal's, at least 25; 25 when
  // standard output is not a terminal.
  int ScreenRows() const;

  // The platform for a screen of ScreenRows() rows.
  Platform& Get();

  // Shows the last frame: on a terminal, with the cursor below it; else
  // the snapshot of rows 1 to 25 on standard output. Restores the terminal.
  void Finish();

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};
