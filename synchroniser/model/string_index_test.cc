// SPDX-License-Identifier: GPL-2.0-or-later
#include "synchroniser/model/string_index.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tarnvel {
namespace {

TEST(StringIndexTest, TheFirstValueUnderAKeyStaysThroughGrowth) {
  StringArena arena;
  FirstValueMap<int> map;
  for (int i = 0; i < 5000; ++i) map.Insert(arena.Keep("tag" + std::to_string(i)), i);
  for (int i = 0; i < 5000; ++i) map.Insert(arena.Keep("tag" + std::to_string(i)), -1);
  EXPECT_EQ(map.Size(), 5000u);
  for (int i = 0; i < 5000; i += 97) {
    const int* value = map.Find("tag" + std::to_string(i));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(*value, i);
  }
  EXPECT_EQ(map.Find("tag5000"), nullptr);
  EXPECT_EQ(FirstValueMap<int>().Find("x"), nullptr);
}

// Keys that share their first bytes, their length or both, short and long,
// are told apart; so is every length around the inline head.
TEST(StringIndexTest, KeysAlikeInTheirFirstBytesStayApart) {
  StringArena arena;
  FirstValueMap<int> map;
  std::vector<std::string> keys;
  for (size_t size = 0; size <= 40; ++size) {
    std::string key(size, 'A');
    keys.push_back(key);
    if (size > 0) {
      key.back() = 'B';  // differs only in its last byte
      keys.push_back(key);
    }
  }
  keys.push_back(std::string("A\0", 2));  // a NUL is a byte like any other
  for (size_t i = 0; i < keys.size(); ++i) EXPECT_TRUE(map.InsertCopy(keys[i], int(i), arena));
  for (size_t i = 0; i < keys.size(); ++i) EXPECT_FALSE(map.InsertCopy(keys[i], -1, arena));
  EXPECT_EQ(map.Size(), keys.size());
  for (size_t i = 0; i < keys.size(); ++i) {
    const int* value = map.Find(keys[i]);
    ASSERT_NE(value, nullptr) << keys[i];
    EXPECT_EQ(*value, int(i)) << keys[i];
  }
  EXPECT_EQ(map.Find(std::string(41, 'A')), nullptr);
  EXPECT_EQ(map.Find(std::string(20, 'A') + "C"), nullptr);
}

TEST(StringIndexTest, ValuesStayWhereTheyAreAsTheMapGrows) {
  StringArena arena;
  FirstValueMap<int> map;
  map.InsertCopy("first", 1, arena);
  const int* first = map.Find("first");
  for (int i = 0; i < 100000; ++i) map.InsertCopy("key" + std::to_string(i), i, arena);
  EXPECT_EQ(map.Find("first"), first);
  EXPECT_EQ(*first, 1);
  EXPECT_EQ(*map.Find("key99999"), 99999);
}

TEST(StringIndexTest, TheArenaKeepsCopiesThatOutliveTheirOriginals) {
  StringArena arena;
  std::string original = "fido.sysop \x84";
  std::string_view kept = arena.Keep(original);
  original = "changed";
  EXPECT_EQ(kept, "fido.sysop \x84");
  std::string big(3 << 20, 'x');  // larger than a chunk
  EXPECT_EQ(arena.Keep(big).size(), big.size());
  EXPECT_EQ(arena.Keep(""), "");
}

}  // namespace
}  // namespace tarnvel
