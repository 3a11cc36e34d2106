#include "platform/platform.h"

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
