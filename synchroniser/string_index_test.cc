/*
 * Checks that a map keyed by strings kept in an arena holds on to the first value given for a key,
 * and that the arena's copies do not depend on their source.
 */
#include "synchroniser/string_index.h"

#include <string>

#include <gtest/gtest.h>

namespace {

TEST(StringIndexTest, TheFirstValueUnderAKeyStaysThroughGrowth) {
  StringArena arena;
  FirstValueMap<int> map;
  for (int i = 0; i < 5000; ++i) map.Insert(arena.Keep("tag" + std::to_string(i)), i);
  // The same 5000 keys again, now with -1: the size must stay 5000 and no sampled value may turn
  // into -1.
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

TEST(StringIndexTest, TheArenaKeepsCopiesAndUpperCasesOnlyLetters) {
  StringArena arena;
  std::string original = "fido.sysop \x84";
  std::string_view kept = arena.Keep(original);
  std::string_view upper = arena.KeepUpper(original);
  original = "changed";
  EXPECT_EQ(kept, "fido.sysop \x84");
  EXPECT_EQ(upper, "FIDO.SYSOP \x84");
  std::string big(3 << 20, 'x');  // larger than a chunk
  EXPECT_EQ(arena.Keep(big).size(), big.size());
  EXPECT_EQ(arena.Keep(""), "");
}

}  // namespace
