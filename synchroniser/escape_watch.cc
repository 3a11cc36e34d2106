#include "synchroniser/escape_watch.h"

#include <optional>

#include "platform/keyboard.h"

bool EscapeWatch::Poll() {
  std::optional<int> key = keyboard_.Poll();
  if (key && *key == Keyboard::kEscape) aborted_ = true;
  return aborted_;
}

bool EscapeWatch::Poll(size_t polls) {
  if (keyboard_.EscapeWithin(polls)) aborted_ = true;
  return aborted_;
}
