// SPDX-License-Identifier: GPL-2.0-or-later
#include "converter/config_line.h"

#include <gtest/gtest.h>

#include "converter/converter_state.h"

namespace naconv {
namespace {

// Drives the configuration line parser through two tables, one of whole lines and one of bare
// column ranges, and compares the results field by field. Each row is text in and a value out, so
// no fake platform is needed and the order of the rows does not matter. Range and argument have
// defaults here, so a row gives only what its kind fills in.
struct LineCase {
  std::string line;
  ConfigLineKind kind;
  ColumnRange range = {};
  std::string argument = {};
};

constexpr ConfigLineKind kIgnored = ConfigLineKind::kIgnored;
// The split between unknown and in error rests on the first character alone: ARETAG begins with a
// known letter and is in error, #AREATAG does not and is unknown.
constexpr ConfigLineKind kUnknown = ConfigLineKind::kUnknownKey;
constexpr ConfigLineKind kError = ConfigLineKind::kInError;
constexpr ConfigLineKind kTag = ConfigLineKind::kAreaTag;
constexpr ConfigLineKind kDesc = ConfigLineKind::kDesc;
constexpr ConfigLineKind kLineId = ConfigLineKind::kLineId;
constexpr ConfigLineKind kOutput = ConfigLineKind::kOutputFile;
constexpr ConfigLineKind kSource = ConfigLineKind::kSourceFile;

// Near misses sit beside accepted spellings. DESCRIPTION 21:END is in error because DESC is cut
// off and RIPTION 21 is left as the start, whereas LINEIDho is accepted with HO as its text. Tabs
// are not trimmed, so the name after OUTPUTFILE can begin with one.
TEST(ConfigLineTest, EveryLineIsIgnoredAKeyLineOrUnknown) {
  const LineCase cases[] = {
      {"", kIgnored},
      {"; AREATAG 1:20", kIgnored},
      {"%comment", kIgnored},
      {" AREATAG 1:20", kIgnored},
      {" X", kIgnored},
      {"\tAREATAG 1:20", kUnknown},
      {"X", kUnknown},
      {"#AREATAG 1:20", kUnknown},
      {"AREATAG 1:20", kTag, {1, 20}},
      {"areatag 1:20", kTag, {1, 20}},
      {"AreaTag1:20", kTag, {1, 20}},
      {"AREATAG    1:20   ", kTag, {1, 20}},
      {"ARETAG 1:20", kError},
      {"AREA", kError},
      {"A", kError},
      {"DESC 21:END", kDesc, {21, kEndColumn}},
      {"desc21:end", kDesc, {21, kEndColumn}},
      {"DESCRIPTION 21:END", kError},
      {"D 21:END", kError},
      {"LINEID ec", kLineId, {}, "EC"},
      {"lineid   e c   ", kLineId, {}, "E C"},
      {"LINEIDho", kLineId, {}, "HO"},
      {"LINEID", kLineId, {}, ""},
      {"LINEID \x84x", kLineId, {}, "\x84X"},
      {"LINE ID EC", kError},
      {"OUTPUTFILE echoes.na", kOutput, {}, "echoes.na"},
      {"OutputFile   D:\\FILES\\ECHOES.NA  ", kOutput, {}, "D:\\FILES\\ECHOES.NA"},
      {"OUTPUTFILE\tx", kOutput, {}, "\tx"},
      {"OUTPUTFILE", kError},
      {"OUTPUTFILE    ", kError},
      {"OUTPUT echoes.na", kError},
      {"SOURCEFILE list.txt", kSource, {}, "list.txt"},
      {"sourcefilelist.txt", kSource, {}, "list.txt"},
      {"SOURCEFILE", kError},
      {"SOURCE list.txt", kError},
  };
  for (const LineCase& c : cases) {
    ConfigLineMeaning meaning = ParseConfigLine(c.line);
    EXPECT_EQ(meaning.kind, c.kind) << c.line;
    if (meaning.kind != c.kind) continue;
    if (c.kind == kTag || c.kind == kDesc) {
      EXPECT_EQ(meaning.range.Start, c.range.Start) << c.line;
      EXPECT_EQ(meaning.range.End, c.range.End) << c.line;
    }
    // Compared for every kind, which also shows that the argument stays empty where the kind has
    // no use for it.
    EXPECT_EQ(meaning.argument, c.argument) << c.line;
  }
}

// A second colon is refused because the end part, 20:30, is not a number. 1:1000 equals 1:END, so
// the marker for END is an ordinary column number. An end below the start, as in 1:-5, passes
// because the order of the two is not judged here.
TEST(ConfigLineTest, ColumnRangesFollowTheirRules) {
  const std::pair<std::string, std::optional<ColumnRange>> cases[] = {
      {"1:20", ColumnRange{1, 20}},
      {"1: 20", ColumnRange{1, 20}},
      {"1:   20", ColumnRange{1, 20}},
      {"1 : 20", std::nullopt},
      {"1 :20", std::nullopt},
      {"1:2", ColumnRange{1, 2}},
      {"1:", std::nullopt},
      {":20", std::nullopt},
      {"12:", std::nullopt},
      {"120", std::nullopt},
      {"1:20:30", std::nullopt},
      {"1:end", ColumnRange{1, kEndColumn}},
      {"1:End", ColumnRange{1, kEndColumn}},
      {"1:END", ColumnRange{1, kEndColumn}},
      {"1:1000", ColumnRange{1, kEndColumn}},
      {"1:1500", ColumnRange{1, 1500}},
      {"1: END", std::nullopt},
      {"1:ENDS", std::nullopt},
      {"1:E", std::nullopt},
      {"1:0", std::nullopt},
      {"1:+0", std::nullopt},
      {"1:-0", std::nullopt},
      {"1:000", std::nullopt},
      {"1:-5", ColumnRange{1, -5}},
      {"0:20", ColumnRange{0, 20}},
      {"-5:10", ColumnRange{-5, 10}},
      {"+5:10", ColumnRange{5, 10}},
      {"007:010", ColumnRange{7, 10}},
      {"- 5:10", std::nullopt},
      {"+:10", std::nullopt},
      {"1x:20", std::nullopt},
      {"1:20x", std::nullopt},
      {"1:2 0", std::nullopt},
      {"a:b", std::nullopt},
      // Beyond the 16-bit columns: refused, never wrapped.
      {"32767:END", ColumnRange{32767, kEndColumn}},
      {"32768:END", std::nullopt},
      {"-32768:1", ColumnRange{-32768, 1}},
      {"-32769:1", std::nullopt},
      {"1:65556", std::nullopt},
      {"1:99999999999999999999999", std::nullopt},
  };
  for (const auto& [argument, expected] : cases) {
    std::optional<ColumnRange> range = ParseColumnRange(argument);
    // ASSERT rather than EXPECT: both optionals are dereferenced below, which is valid only when
    // they agree on holding a value.
    ASSERT_EQ(range.has_value(), expected.has_value()) << argument;
    if (!range) continue;
    EXPECT_EQ(range->Start, expected->Start) << argument;
    EXPECT_EQ(range->End, expected->End) << argument;
  }
}

}  // namespace
}  // namespace naconv
