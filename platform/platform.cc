// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/platform.h"

#include <cstdlib>
#include <cstring>

#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/sound.h"

void SoundTone(Platform& platform, int hertz, int milliseconds) {
  platform.screen.Refresh();
  platform.speaker.StartTone(hertz);
  platform.clock.Sleep(milliseconds);
  platform.speaker.StopTone();
}

int WaitForKey(Platform& platform) {
  platform.screen.Refresh();
  return platform.keyboard.Wait();
}

std::string ErrnoText(int error) { return std::strerror(error); }

size_t LargestBlockByTrying(size_t wanted) {
  // Try for the block, and look for the largest that can be had only when
  // that fails.
  auto can_have = [](size_t size) {
    void* block = std::malloc(size);
    std::free(block);
    return block != nullptr;
  };
  if (can_have(wanted)) return wanted;
  size_t low = 0, high = wanted - 1;
  while (low < high) {
    size_t size = high - (high - low) / 2;
    if (can_have(size))
      low = size;
    else
      high = size - 1;
  }
  return low;
}
