// Storage for the lookups' indexes: texts copied into large chunks, and a
// hash map from such texts to small values that keeps the first value
// stored under a key. A board's indexes hold hundreds of thousands of
// short texts; one allocation per text would cost more than reading them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

class StringArena {
 public:
  // A copy that lives as long as the arena.
  std::string_view Keep(std::string_view text);
  // A copy with a to z upper-cased.
  std::string_view KeepUpper(std::string_view text);

 private:
  char* Room(size_t size);

  static constexpr size_t kChunk = 1 << 20;
  std::vector<std::unique_ptr<char[]>> chunks_;
  char* next_ = nullptr;
  size_t left_ = 0;
};

template <typename Value>
class FirstValueMap {
 public:
  // Stores `value` under `key` unless the key has one already; the key must
  // outlive the map (keep it in an arena).
  void Insert(std::string_view key, const Value& value) { Place(key, value, nullptr); }

  // The same, with the key copied into `arena` when it is new. Returns
  // whether it was.
  bool InsertCopy(std::string_view key, const Value& value, StringArena& arena) {
    return Place(key, value, &arena);
  }

  const Value* Find(std::string_view key) const {
    if (slots_.empty()) return nullptr;
    uint32_t hash = Hash(key);
    for (size_t i = hash & Mask();; i = (i + 1) & Mask()) {
      const Slot& slot = slots_[i];
      if (slot.value == kEmpty) return nullptr;
      if (slot.hash == hash && slot.Key() == key) return &values_[slot.value];
    }
  }

  size_t Size() const { return values_.size(); }

 private:
  static constexpr uint32_t kEmpty = UINT32_MAX;

  // Small, so that the table of a large board stays in few pages: the
  // values live apart, in the order they came.
  struct Slot {
    const char* key = nullptr;
    uint32_t key_size = 0;
    uint32_t hash = 0;
    uint32_t value = kEmpty;
    std::string_view Key() const { return std::string_view(key, key_size); }
  };

  static uint32_t Hash(std::string_view key) {
    return static_cast<uint32_t>(std::hash<std::string_view>()(key));
  }
  size_t Mask() const { return slots_.size() - 1; }

  bool Place(std::string_view key, const Value& value, StringArena* arena) {
    if ((values_.size() + 1) * 2 > slots_.size()) Grow();
    uint32_t hash = Hash(key);
    for (size_t i = hash & Mask();; i = (i + 1) & Mask()) {
      Slot& slot = slots_[i];
      if (slot.value == kEmpty) {
        std::string_view kept = arena ? arena->Keep(key) : key;
        slot = Slot{kept.data(), static_cast<uint32_t>(kept.size()), hash,
                    static_cast<uint32_t>(values_.size())};
        values_.push_back(value);
        return true;
      }
      if (slot.hash == hash && slot.Key() == key) return false;
    }
  }

  void Grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
    for (const Slot& slot : old) {
      if (slot.value == kEmpty) continue;
      size_t i = slot.hash & Mask();
      while (slots_[i].value != kEmpty) i = (i + 1) & Mask();
      slots_[i] = slot;
    }
  }

  std::vector<Slot> slots_;
  std::vector<Value> values_;
};
