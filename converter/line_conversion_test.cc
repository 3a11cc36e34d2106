// SPDX-License-Identifier: GPL-2.0-or-later
#include "converter/line_conversion.h"

#include <gtest/gtest.h>

#include "converter/converter_state.h"
#include "converter/fake_converter.h"

namespace naconv {
namespace {

using Range = std::pair<int, int>;

// Puts single lines through ConvertLine with an output and a log in memory, then compares the
// contents of both files and both counters. A line must end up in exactly one of the two files and
// be counted once. The table covers trimming, length limits and column ranges; the tests after it
// take the logged line number, the column cutter on its own, and the search for a blank at each
// inner place of a tag.
const std::string kBlank = " Reason : Space character within tag";
const std::string kLong = " Reason : Tag to long";

struct Converted {
  std::string output;
  std::string log;
  ConverterCount written = 0;
  ConverterCount skipped = 0;
};

// Sets the column ranges straight in the state, without a configuration, and gives each line a run
// of its own so that the counters show that line alone.
Converted Convert(const std::string& line, Range tag, Range desc, ConverterCount line_no = 1) {
  FakePlatform fake;
  ConverterRun run(fake.platform);
  run.output_file = TextWriter(fake.files.CreateForWriting("out.na", nullptr), "out.na");
  run.log_file = TextWriter(fake.files.CreateForWriting(kLogName, nullptr), kLogName);
  run.state.TagStart = tag.first;
  run.state.TagEnd = tag.second;
  run.state.DescStart = desc.first;
  run.state.DescEnd = desc.second;
  run.state.SourceLine = line;
  run.state.SourceLineNo = line_no;
  ConvertLine(run);
  // Both writers are closed before the contents are read, since a writer may still hold text in
  // its buffer.
  run.output_file.Close();
  run.log_file.Close();
  return {fake.files.Contents("out.na"), fake.files.Contents(kLogName), run.state.LinesWritten,
          run.state.LinesSkipped};
}

// Fills up with blanks on the right. A text longer than `width` would be cut, so the callers pass
// shorter ones.
std::string Padded(const std::string& text, size_t width) {
  std::string padded = text;
  padded.resize(width, ' ');
  return padded;
}

// An empty reason marks a line that is converted. A case with a reason leaves the output empty,
// and the test then expects nothing in the output file.
struct Case {
  const char* name;
  std::string line;
  Range tag;
  Range desc;
  std::string output;  // the echo-list line, when the line is converted
  std::string reason;  // the log's reason, when it is refused
};

// One column wider than the longest tag, so that a tag of 20 characters arrives whole and is
// refused instead of being cut to 19.
const Range kTag = {1, 20};
const Range kDesc = {21, kEndColumn};

// Fields are cut first and trimmed afterwards. In the case with 254 letters d, the first 255
// characters are those letters and one blank; the blank is then trimmed and 254 remain.
TEST(LineConversionTest, ASourceLineGivesAnEchoListLineOrALogEntry) {
  // The length limit lies between two cases: columns 1 to 20 of "ABCDEFGHIJKLMNOPQRS desc" are 19
  // letters and a blank, which trims to an accepted tag, while one more letter fills all 20 and is
  // refused. In TagRangeReachesTheDescription column 20 holds the S of "Sysops", which leaves
  // blanks inside the tag.
  const Case cases[] = {
      {"TagAndDescription", Padded("ECHO.TAG", 20) + "Echo of the tags   ", kTag, kDesc,
       Padded("ECHO.TAG", 20) + "Echo of the tags", ""},
      {"BlanksAroundBothFields", "EC" + Padded("  FIDO.SYSOP", 20) + "   Sysops  ", {3, 22},
       {23, kEndColumn}, Padded("FIDO.SYSOP", 20) + "Sysops", ""},
      {"NineteenCharacters", "ABCDEFGHIJKLMNOPQRS desc", kTag, kDesc,
       "ABCDEFGHIJKLMNOPQRS desc", ""},
      {"TwentyCharacters", "ABCDEFGHIJKLMNOPQRST desc", kTag, kDesc, "", kLong},
      {"TagRangeReachesTheDescription", Padded("FIDO", 19) + "Sysops chat", kTag, kDesc, "", kBlank},
      {"BlankIsNamedBeforeLength", "ECHO WITH A BLANK AND LONG", kTag, kDesc, "", kBlank},
      {"TabStaysInTheTag", Padded("FIDO\tSYSOP", 20) + "desc", kTag, kDesc,
       Padded("FIDO\tSYSOP", 20) + "desc", ""},
      {"TabsAtTheEndsOfTheDescriptionStay", Padded("FIDO", 20) + "\tdesc\t  ", kTag, kDesc,
       Padded("FIDO", 20) + "\tdesc\t", ""},
      {"ShorterThanTheDescription", "FIDO.SYSOP", kTag, kDesc, Padded("FIDO.SYSOP", 20), ""},
      {"EmptyLine", "", kTag, kDesc, std::string(20, ' '), ""},
      {"ShorterThanTheTag", "abc", {5, 20}, kDesc, std::string(20, ' '), ""},
      {"TagRangeBeyondTheLine", "Only a description", {30, 40}, {1, 28},
       std::string(20, ' ') + "Only a description", ""},
      {"DescriptionBeforeTheTag", Padded("Sysops of the region", 29) + "FIDO.SYSOP",
       {30, kEndColumn}, {1, 28}, Padded("FIDO.SYSOP", 20) + "Sysops of the region", ""},
      {"StartBelowColumnOne", "R20.SYSOPRegional sysops", {-5, 9}, {10, kEndColumn},
       Padded("R20.SYSOP", 20) + "Regional sysops", ""},
      {"NumberedEndColumn", Padded("FIDO", 20) + "0123456789ABC", kTag, {21, 30},
       Padded("FIDO", 20) + "0123456789", ""},
      {"CaseAndCodePage437Stay", Padded("fido.Sysop", 20) + "Caf\x82 \x84rger", kTag, kDesc,
       Padded("fido.Sysop", 20) + "Caf\x82 \x84rger", ""},
      {"DescriptionKeepsIts255FirstThenLosesItsEnds",
       Padded("FIDO", 20) + std::string(254, 'd') + " tail", kTag, kDesc,
       Padded("FIDO", 20) + std::string(254, 'd'), ""},
      {"TagKeepsIts255FirstCharacters",
       Padded("A description", 29) + std::string(255, 'T') + " more", {30, kEndColumn}, {1, 28},
       "", kLong},
  };
  for (const Case& c : cases) {
    Converted converted = Convert(c.line, c.tag, c.desc);
    if (c.reason.empty()) {
      EXPECT_EQ(converted.output, c.output + "\r\n") << c.name;
      EXPECT_EQ(converted.log, "") << c.name;
      EXPECT_EQ(converted.written, 1) << c.name;
      EXPECT_EQ(converted.skipped, 0) << c.name;
    } else {
      EXPECT_EQ(converted.output, "") << c.name;
      // An entry is three lines: the number with the reason, the source line untrimmed, and an
      // empty one.
      EXPECT_EQ(converted.log, "Line # 1" + c.reason + "\r\n" + c.line + "\r\n\r\n") << c.name;
      EXPECT_EQ(converted.written, 0) << c.name;
      EXPECT_EQ(converted.skipped, 1) << c.name;
    }
  }
}

TEST(LineConversionTest, TheLogEntryNamesTheLineNumberInFull) {
  const std::string line = "ECHO WITH A BLANK";
  // 40000 does not fit a signed 16-bit number and 5000000000 does not fit 32 bits, so a narrower
  // counter would show up here.
  for (ConverterCount number : {ConverterCount{7}, ConverterCount{40000}, ConverterCount{5000000000}})
    EXPECT_EQ(Convert(line, kTag, kDesc, number).log,
              "Line # " + std::to_string(number) + kBlank + "\r\n" + line + "\r\n\r\n");
}

TEST(LineConversionTest, CutColumnsTakesOnlyColumnsWithinTheLine) {
  const std::string line = "0123456789";
  EXPECT_EQ(CutColumns(line, 1, 3), "012");
  EXPECT_EQ(CutColumns(line, -3, 3), "012");
  EXPECT_EQ(CutColumns(line, 8, 20), "789");
  EXPECT_EQ(CutColumns(line, 8, kEndColumn), "789");
  // Column 11 is the first one past a line of ten characters.
  EXPECT_EQ(CutColumns(line, 11, kEndColumn), "");
  EXPECT_EQ(CutColumns(line, 5, 4), "");
  // A negative end counts as 0, so nothing lies before it.
  EXPECT_EQ(CutColumns(line, -40, -5), "");
  EXPECT_EQ(CutColumns(std::string(1000, 'x'), 1, kEndColumn).size(), 255u);
  EXPECT_EQ(CutColumns(std::string(1000, 'x'), 32767, kEndColumn), "");
}

// The search for a blank inside the tag reads eight bytes at a time: a
// blank in every place of tags of every length, and tags without one.
TEST(LineConversionTest, ABlankAnywhereInTheTagIsFound) {
  // Sizes below 8 take the plain search. Above that the last read may overlap the one before: for
  // 13 characters the reads cover places 0 to 7 and 5 to 12.
  for (size_t size = 1; size <= 40; ++size) {
    std::string tag(size, 'T');
    // The tag range is wider than the longest tag tried, so no tag is cut short, and the
    // description is empty.
    Converted plain = Convert(tag, {1, 60}, {61, kEndColumn});
    if (size <= 19) {
      EXPECT_EQ(plain.written, 1) << size;
    } else {
      EXPECT_EQ(plain.log, "Line # 1" + kLong + "\r\n" + tag + "\r\n\r\n") << size;
    }
    // The first and last places are left out because a blank there is trimmed away before the
    // search.
    for (size_t at = 1; at + 1 < size; ++at) {
      std::string blank = tag;
      blank[at] = ' ';
      // The blank is the reason given even for sizes above 19, where the tag is too long as well.
      EXPECT_EQ(Convert(blank, {1, 60}, {61, kEndColumn}).log,
                "Line # 1" + kBlank + "\r\n" + blank + "\r\n\r\n")
          << size << " " << at;
    }
  }
}

}  // namespace
}  // namespace naconv
