// SPDX-License-Identifier: GPL-2.0-or-later
// Storage for the lookups' indexes: texts copied into large chunks, and a
// hash map from such texts to small values that keeps the first value
// stored under a key. A board's indexes hold hundreds of thousands of
// short texts; one allocation per text would cost more than reading them.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace tarnvel {

// Memory for large tables and chunks: aligned so that the host can back it
// with huge pages, and asked to where it can. Indexes are filled once and
// read at random, so each 4 KB page would otherwise cost a fault and a
// translation miss of its own.
struct LargeBlockFree {
  size_t size = 0;
  void operator()(void* block) const;
};
using LargeBlock = std::unique_ptr<void, LargeBlockFree>;
// Uninitialised; `size` bytes.
LargeBlock AllocateLargeBlock(size_t size);

class StringArena {
 public:
  // A copy that lives as long as the arena.
  std::string_view Keep(std::string_view text);

 private:
  char* Room(size_t size) {
    if (size > left_) NewChunk(size);
    char* room = next_;
    next_ += size;
    left_ -= size;
    return room;
  }
  void NewChunk(size_t size);

  // Chunks double from the first size to the last, so that a small board
  // takes little memory and a large one few chunks.
  static constexpr size_t kFirstChunk = 64 << 10;
  static constexpr size_t kLastChunk = 4 << 20;
  std::vector<LargeBlock> chunks_;
  size_t next_chunk_ = kFirstChunk;
  char* next_ = nullptr;
  size_t left_ = 0;
};

inline std::string_view StringArena::Keep(std::string_view text) {
  if (text.empty()) return std::string_view();
  char* room = Room(text.size());
  std::memcpy(room, text.data(), text.size());
  return std::string_view(room, text.size());
}

// A hash of a key, eight bytes at a time: words mixed by multiplication,
// the last word read so that it ends with the key (overlapping the one
// before), short keys byte by byte. Inline: every probe starts with it.
inline uint32_t HashKey(std::string_view key) {
  constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15u;
  const char* p = key.data();
  size_t n = key.size();
  uint64_t h = n * kMultiplier;
  auto mix = [&h](uint64_t word) {
    h = (h ^ word) * kMultiplier;
    h ^= h >> 32;
  };
  if (n >= 8) {
    for (; n > 8; p += 8, n -= 8) {
      uint64_t word;
      std::memcpy(&word, p, 8);
      mix(word);
    }
    uint64_t last;
    std::memcpy(&last, p + n - 8, 8);
    mix(last);
  } else {
    uint64_t word = 0;
    for (size_t i = 0; i < n; ++i) word = word << 8 | static_cast<unsigned char>(p[i]);
    mix(word);
  }
  // The table takes the low bits: fold the high ones into them.
  h ^= h >> 29;
  h *= 0xBF58476D1CE4E5B9u;
  h ^= h >> 32;
  return static_cast<uint32_t>(h);
}

template <typename Value>
class FirstValueMap {
  // Entries are kept in raw blocks and never destroyed one by one.
  static_assert(std::is_trivially_copyable_v<Value> && std::is_trivially_destructible_v<Value>);

 public:
  // Stores `value` under `key` unless the key has one already; the key must
  // outlive the map (keep it in an arena).
  void Insert(std::string_view key, const Value& value) { Place(key, value, nullptr); }

  // The same, with the key copied into `arena` when it is new. Returns
  // whether it was.
  bool InsertCopy(std::string_view key, const Value& value, StringArena& arena) {
    return Place(key, value, &arena);
  }

  // Stores `value` under `key` (which must outlive the map) unless the key
  // has one: then that one, and nothing is stored. One probe either way.
  const Value* InsertOrFind(std::string_view key, const Value& value) {
    const Value* found = nullptr;
    Place(key, value, nullptr, &found);
    return found;
  }

  const Value* Find(std::string_view key) const {
    if (capacity_ == 0) return nullptr;
    uint32_t hash = HashKey(key);
    Head head(key);
    for (size_t i = hash & Mask();; i = (i + 1) & Mask()) {
      const Slot& slot = Slots()[i];
      if (slot.entry == kEmpty) return nullptr;
      if (slot.hash == hash && At(slot.entry).Matches(head, key)) return &At(slot.entry).value;
    }
  }

  size_t Size() const { return size_; }

 private:
  static constexpr uint32_t kEmpty = UINT32_MAX;
  static constexpr size_t kHeadSize = 12;

  // A key's length and its first bytes, zero-filled: compared as two
  // words, so that a key of up to 12 bytes is told apart without reading it.
  struct Head {
    uint64_t words[2] = {0, 0};
    Head() = default;
    explicit Head(std::string_view key) {
      unsigned char bytes[16];
      uint32_t size = static_cast<uint32_t>(key.size());
      std::memcpy(bytes, &size, 4);
      if (key.size() >= kHeadSize) {
        std::memcpy(bytes + 4, key.data(), kHeadSize);  // a fixed size: no call
      } else {
        std::memset(bytes + 4, 0, kHeadSize);
        for (size_t i = 0; i < key.size(); ++i) bytes[4 + i] = static_cast<unsigned char>(key[i]);
      }
      std::memcpy(words, bytes, 16);
    }
    bool operator==(const Head&) const = default;
  };

  // The table holds only hashes and entry numbers, eight bytes a slot: a
  // probe reads one cache line, and a table for a million keys stays small.
  struct Slot {
    uint32_t hash;
    uint32_t entry;
  };

  // A key and its value side by side, in the order they came: a hit reads
  // one more line, which holds both. They live in blocks that double in
  // size, so that none is ever copied to a larger one (which would hold
  // both copies at once) and a small board's blocks stay small.
  struct Entry {
    Head head;
    const char* key;
    Value value;
    bool Matches(const Head& other, std::string_view whole) const {
      if (!(head == other)) return false;
      // Equal heads: equal lengths and first bytes.
      return whole.size() <= kHeadSize ||
             std::memcmp(key + kHeadSize, whole.data() + kHeadSize, whole.size() - kHeadSize) == 0;
    }
  };

  size_t Mask() const { return capacity_ - 1; }
  Slot* Slots() const { return static_cast<Slot*>(block_.get()); }

  static constexpr size_t kFirstBlock = 256;  // entries; block b > 0 holds kFirstBlock << (b - 1)
  static size_t BlockOf(size_t i) { return static_cast<size_t>(std::bit_width(i / kFirstBlock)); }
  static size_t BlockStart(size_t block) { return block == 0 ? 0 : kFirstBlock << (block - 1); }
  Entry& At(size_t i) const {
    size_t block = BlockOf(i);
    return static_cast<Entry*>(entry_blocks_[block].get())[i - BlockStart(block)];
  }

  bool Place(std::string_view key, const Value& value, StringArena* arena,
             const Value** found = nullptr) {
    if ((size_ + 1) * 2 > capacity_) Grow();
    uint32_t hash = HashKey(key);
    Head head(key);
    for (size_t i = hash & Mask();; i = (i + 1) & Mask()) {
      Slot& slot = Slots()[i];
      if (slot.entry == kEmpty) {
        std::string_view kept = arena ? arena->Keep(key) : key;
        size_t block = BlockOf(size_);
        if (block == entry_blocks_.size()) {
          size_t entries = block == 0 ? kFirstBlock : BlockStart(block);
          entry_blocks_.push_back(AllocateLargeBlock(entries * sizeof(Entry)));
        }
        new (&At(size_)) Entry{head, kept.data(), value};
        slot = Slot{hash, static_cast<uint32_t>(size_)};
        ++size_;
        return true;
      }
      if (slot.hash == hash && At(slot.entry).Matches(head, key)) {
        if (found) *found = &At(slot.entry).value;
        return false;
      }
    }
  }

  void Grow() {
    size_t capacity = capacity_ == 0 ? 64 : capacity_ * 2;
    LargeBlock block = AllocateLargeBlock(capacity * sizeof(Slot));
    Slot* slots = static_cast<Slot*>(block.get());
    for (size_t i = 0; i < capacity; ++i) slots[i].entry = kEmpty;
    for (size_t i = 0; i < capacity_; ++i) {
      const Slot& slot = Slots()[i];
      if (slot.entry == kEmpty) continue;
      size_t j = slot.hash & (capacity - 1);
      while (slots[j].entry != kEmpty) j = (j + 1) & (capacity - 1);
      slots[j] = slot;
    }
    block_ = std::move(block);
    capacity_ = capacity;
  }

  LargeBlock block_;  // capacity_ slots
  size_t capacity_ = 0;
  std::vector<LargeBlock> entry_blocks_;
  size_t size_ = 0;
};

// A set of tags, each copied once into a store of its own.
class TagSet {
 public:
  void Add(std::string_view tag) { tags_.InsertCopy(tag, 1, texts_); }
  bool Has(std::string_view tag) const { return tags_.Find(tag) != nullptr; }

 private:
  StringArena texts_;
  FirstValueMap<char> tags_;  // the value is unused
};

}  // namespace tarnvel
