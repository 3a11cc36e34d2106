#include "synchroniser/string_index.h"

#include <cstring>

#include "common/text.h"

char* StringArena::Room(size_t size) {
  if (size > left_) {
    size_t chunk = std::max(size, kChunk);
    chunks_.push_back(std::make_unique<char[]>(chunk));
    next_ = chunks_.back().get();
    left_ = chunk;
  }
  char* room = next_;
  next_ += size;
  left_ -= size;
  return room;
}

std::string_view StringArena::Keep(std::string_view text) {
  if (text.empty()) return std::string_view();
  char* room = Room(text.size());
  std::memcpy(room, text.data(), text.size());
  return std::string_view(room, text.size());
}

std::string_view StringArena::KeepUpper(std::string_view text) {
  if (text.empty()) return std::string_view();
  char* room = Room(text.size());
  for (size_t i = 0; i < text.size(); ++i) room[i] = UpperAscii(text[i]);
  return std::string_view(room, text.size());
}
