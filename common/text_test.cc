#include "common/text.h"

#include <gtest/gtest.h>

namespace {

TEST(TextTest, UpperCasingChangesOnlyTheLettersAToZ) {
  // Every byte value, at every alignment of the eight-byte steps.
  std::string all;
  for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
  for (size_t offset = 0; offset < 9; ++offset) {
    std::string text = all.substr(offset) + all.substr(0, offset);
    std::string expected;
    for (char c : text) expected += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
    std::string upper = text;
    UpperAsciiInPlace(upper);
    EXPECT_EQ(upper, expected) << offset;
    EXPECT_EQ(UpperAscii(text), expected) << offset;
  }
}

TEST(TextTest, TrimBlanksRemovesSpacesOnlyAndCutForDisplayTakesAPrefix) {
  EXPECT_EQ(TrimBlanks("  a b \t "), "a b \t");
  EXPECT_EQ(TrimBlanks("\t x "), "\t x");
  EXPECT_EQ(TrimBlanks("    "), "");
  EXPECT_EQ(WithoutLeadingBlanksAndTabs(" \t a b "), "a b ");
  EXPECT_EQ(WithoutLeadingBlanksAndTabs(" \t "), "");
  EXPECT_EQ(CutForDisplay("0123456789", 64), "0123456789");
  EXPECT_EQ(CutForDisplay(std::string(100, 'x'), 64), std::string(64, 'x'));
}

TEST(TextTest, NextWordSkipsBlanksAndTabsAndStopsAtTheEnd) {
  const std::string_view text = " \tone\t two  three";
  size_t position = 0;
  for (std::string_view word : {"one", "two", "three", "", ""})
    EXPECT_EQ(NextWord(text, position), word);
  EXPECT_EQ(position, text.size());
  position = 0;
  EXPECT_EQ(NextWord("   ", position), "");
}

}  // namespace
