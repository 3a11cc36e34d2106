// SPDX-License-Identifier: GPL-2.0-or-later
#include "converter/console.h"

#include <gtest/gtest.h>

#include "common/stop.h"
#include "converter/converter_state.h"
#include "converter/fake_converter.h"

namespace naconv {
namespace {

// Checks the converter's three screen texts on a fake platform: the banner box byte by byte, the
// usage text with the exit status of each reason, and the file report for a code without a known
// reason. The two stopping functions must leave by ProgramStop, so coming back from them counts as
// a failure.
TEST(ConverterConsoleTest, TheBannerIsABoxAtColumn27InCodePage437) {
  FakePlatform fake;
  fake.screen.WriteLine("left over");
  ShowConverterBanner(fake.screen);
  EXPECT_EQ(fake.screen.CursorColumn(), 1);
  EXPECT_EQ(fake.screen.CursorRow(), 10);
  fake.screen.Write("next");
  EXPECT_EQ(fake.Snapshot(), ConverterBannerText() + "next\n");
  EXPECT_EQ(fake.screen.RowText(1),
            std::string(26, ' ') + "\xDA" + std::string(28, '\xC4') + "\xBF");
  EXPECT_EQ(fake.screen.RowText(5), std::string(26, ' ') + "\xB3" + std::string(11, ' ') +
                                        "V1.00" + std::string(12, ' ') + "\xB3");
  EXPECT_EQ(fake.screen.RowText(8),
            std::string(26, ' ') + "\xC0" + std::string(28, '\xC4') + "\xD9");
  // 26 columns of indent, two borders and 28 columns between them make 56.
  for (int row = 1; row <= 8; ++row) EXPECT_EQ(fake.screen.RowText(row).size(), 56u) << row;
}

TEST(ConverterConsoleTest, TheUsageTextFollowsWhatTheScreenShowsAndStopsAsItWasAsked) {
  // The text is the same for both reasons; only the exit status tells a request from a refusal.
  for (auto [reason, status] : {std::pair{UsageReason::kAskedFor, 0},
                                std::pair{UsageReason::kRefused, 1}}) {
    FakePlatform fake;
    ConverterRun run(fake.platform);
    fake.screen.WriteLine("status");
    try {
      ShowConverterUsageAndStop(run, reason);
      FAIL() << "returned";
    } catch (const ProgramStop& stop) {
      EXPECT_EQ(stop.exit_status, status);
    }
    EXPECT_EQ(fake.Snapshot(), "status\n" + ConverterUsageText());
    // "status" takes row 1 and the ten lines of the text rows 2 to 11.
    EXPECT_EQ(fake.screen.CursorRow(), 12) << "an empty line ends the text";
  }
}

TEST(ConverterConsoleTest, AnUnknownCodeGetsTheFallbackReasonWithoutACodeLine) {
  FakePlatform fake;
  ConverterRun run(fake.platform);
  try {
    // Code 4 stands for any code that the reason table lacks.
    ReportFileErrorAndStop(run, 4, "list.txt");
    FAIL() << "returned";
  } catch (const ProgramStop& stop) {
    EXPECT_EQ(stop.exit_status, 1);
  }
  EXPECT_EQ(fake.Snapshot(),
            "\nError accessing : list.txt\n\n"
            "Reason : Like, um. Dude. Like, something went wrong, or something.\n");
}

}  // namespace
}  // namespace naconv
