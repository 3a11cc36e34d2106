// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/win32_text.h"

#include <gtest/gtest.h>

namespace {

// Each pair is converted in both directions; the empty one goes through the early returns.
TEST(Win32TextTest, Utf8AndTheWideApiMeetBothWays) {
  const struct {
    std::string text;
    std::wstring wide;
  } cases[] = {
      {"C:\\MAX\\MSGAREA.CTL", L"C:\\MAX\\MSGAREA.CTL"},
      {"", L""},
      {"J\xC3\xB6rg", L"J\u00F6rg"},
      {"\xE2\x94\x8C\xE2\x94\x80", L"\u250C\u2500"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WideFromText(c.text), c.wide) << c.text;
    EXPECT_EQ(TextFromWide(c.wide), c.text) << c.text;
  }
}

// 0xFE occurs nowhere in UTF-8, and 0x90 and 0x82 are continuation bytes without a lead byte, so
// the strict conversion fails and the fallback takes the whole string.
TEST(Win32TextTest, BytesThatAreNoUtf8AreCodePage437) {
  // The work files' names, and names written in DOS files.
  EXPECT_EQ(WideFromText("SqshTmp\xFE.\xFE\xFE\xFE"), L"SqshTmp\u25A0.\u25A0\u25A0\u25A0");
  EXPECT_EQ(WideFromText("CAF\x90.TXT"), L"CAF\u00C9.TXT");
  EXPECT_EQ(WideFromText("a\tb\x82"), L"a\tb\u00E9") << "control characters stay themselves";
}

TEST(Win32TextTest, TheScreenGetsCodePage437) {
  EXPECT_EQ(Cp437FromWide(L"Zugriff verweigert"), "Zugriff verweigert");
  EXPECT_EQ(Cp437FromWide(L"Datentr\u00E4ger voll \u2502"), "Datentr\x84ger voll \xB3");
  // No byte from 0x80 up maps to this character, so the preset question mark stays.
  EXPECT_EQ(Cp437FromWide(L"\u4E2D"), "?");
}

}  // namespace
