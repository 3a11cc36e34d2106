// SPDX-License-Identifier: GPL-2.0-or-later
// The speaker and the millisecond clock.
#pragma once

class Speaker {
 public:
  virtual ~Speaker() = default;
  virtual void StartTone(int hertz) = 0;
  virtual void StopTone() = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual void Sleep(int milliseconds) = 0;
};
