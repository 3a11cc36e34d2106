// SPDX-License-Identifier: GPL-2.0-or-later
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
  // Every length, so that the last step overlaps the one before it by every
  // amount.
  for (size_t size = 0; size <= 40; ++size) {
    std::string text, expected;
    for (size_t i = 0; i < size; ++i) {
      const char c = "az{`AZ\xe1\x81"[i % 8];
      text += c;
      expected += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
    }
    UpperAsciiInPlace(text);
    EXPECT_EQ(text, expected) << size;
  }
}

// Every run of blanks before and after texts of a few shapes, so that the
// word-wise search meets its blanks in every place of a word.
TEST(TextTest, TrimBlanksFindsTheTextWhateverItsBlanks) {
  for (std::string core : {"", "x", "x y", "\tx\t", "abcdefghijklmnopq", "a       b"}) {
    for (size_t before = 0; before < 20; ++before) {
      for (size_t after = 0; after < 20; ++after) {
        std::string text = std::string(before, ' ') + core + std::string(after, ' ');
        EXPECT_EQ(TrimBlanks(text), core) << before << " '" << core << "' " << after;
      }
    }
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
  // Words of every length ended by a blank, a tab or the end of the text,
  // so that the word-wise search meets the end in every place of a word.
  for (size_t size = 1; size <= 30; ++size) {
    for (std::string end : {" x", "\tx", ""}) {
      std::string word(size, 'w');
      word[size / 2] = '\xA0';  // a high byte is no blank
      std::string line = " " + word + end;
      position = 0;
      EXPECT_EQ(NextWord(line, position), word) << size;
      EXPECT_EQ(position, 1 + size) << size;
    }
  }
}

TEST(TextTest, SkipSpacesAndTabsPassesRunsOfEveryLength) {
  // Runs of blanks around the eight-at-a-time step, with a tab among them
  // or not, before a word, or to the end of the text.
  for (size_t run = 0; run <= 20; ++run) {
    for (std::string after : {"x", "x  ", ""}) {
      std::string blanks(run, ' ');
      if (run > 9) blanks[9] = '\t';
      std::string text = "ab" + blanks + after;
      EXPECT_EQ(SkipSpacesAndTabs(text, 2), 2 + run) << run << " " << after;
    }
  }
  EXPECT_EQ(SkipSpacesAndTabs("x\xA0 ", 1), 1u);  // a high byte is no blank
  EXPECT_EQ(SkipSpacesAndTabs("ab", 5), 5u);       // past the end: where it was
}

}  // namespace
