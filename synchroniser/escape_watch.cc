#include "synchroniser/escape_watch.h"

bool EscapeWatch::Poll(size_t polls) {
  if (keyboard_.EscapeWithin(polls)) aborted_ = true;
  return aborted_;
}
