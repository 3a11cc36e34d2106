// SPDX-License-Identifier: GPL-2.0-or-later
#include "synchroniser/modes/existing_area.h"

#include <gtest/gtest.h>

#include "platform/text_file.h"
#include "synchroniser/model/lookups.h"
#include "synchroniser/run/progress.h"
#include "tests/reference/lookup_kinds.h"
#include "tests/reference/plain_lines.h"
#include "tests/support/fake_board.h"

namespace tarnvel {
namespace {

// Checks how a tosser area is looked for in the area control file: which lines count as its Tag
// line, and whether the area is present, skipped as pass-through or missing. The fixture's Check
// builds an area from a tag and a flag and runs CheckExistingArea on the control file that
// UseControlFile has set. The tests then read the result and rows 23 and 24 of the fake screen.
TEST(IsTagLineForTest, ScansTheWayTheControlFileIsWritten) {
  const std::pair<std::string, bool> cases[] = {
      {"    Tag fido.sysop", true},
      {"TAG FIDO.SYSOP", true},
      {"\ttag\tFido.Sysop", true},
      {"TagFIDO.SYSOP", true},
      {"Tag FIDO . SYSOP", true},
      {"Tag fido.sysop   ", true},
      {"The Tag FIDO.SYSOP", true},
      {"Tag FIDO.SYSOP OTHER", false},
      // A ";" or "%" starts a comment anywhere on a line.
      {"Tag FIDO.SYSOP ;the old one", true},
      {"Tag fido.sysop% since 1994 ;", true},
      {"\tTag\tFIDO.SYSOP;", true},
      {"Tag FIDO;SYSOP", false},
      {"Tag ; FIDO.SYSOP", false},
      {";Tag FIDO.SYSOP", false},
      {"%Tag FIDO.SYSOP", false},
      {"  % Tag FIDO.SYSOP", false},
      {"Style Squish", false},
      {"Tag FIDO.SYSO", false},
      {"Tag FIDO.SYSOPS", false},
      {"Tag", false},
      {"", false},
      {"Ta", false},
      {"TAGS FIDO.SYSOP", false},
  };
  for (const auto& [line, names] : cases) EXPECT_EQ(IsTagLineFor(line, "FIDO.SYSOP"), names) << line;
}

class CheckExistingAreaTest : public LookupsFixture {
 protected:
  AreaCheck Check(const std::string& tag, bool pass_through, bool pass) {
    // The first call makes the lookups and later calls reuse them, so each test calls
    // UseControlFile before its first Check.
    if (!lookups.ControlFile) MakeLookups();
    TosserArea area;
    area.Tag = tag;
    area.Path = "/path";
    area.PassThrough = pass_through;
    return CheckExistingArea(area, pass, *lookups.ControlFile, progress);
  }
};

INSTANTIATE_FOR_BOTH_LOOKUPS(CheckExistingAreaTest);

TEST_P(CheckExistingAreaTest, AnAreaTheControlFileNamesIsNotAdded) {
  // Tag B stands outside any MsgArea block and is still found. B is asked for before A, so the
  // answer may not depend on the order of the file.
  UseControlFile("MsgArea A\r\n  Tag A\r\nEnd MsgArea\r\n; stray\r\nTag B\r\n");
  EXPECT_EQ(Check("B", false, false), AreaCheck::kInControlFile);
  EXPECT_EQ(Check("A", false, false), AreaCheck::kInControlFile);
  EXPECT_EQ(Check("C", false, false), AreaCheck::kMissing);
  EXPECT_EQ(board.screen.RowText(23), "Squish Area : C");
}

TEST_P(CheckExistingAreaTest, PassThroughAreasAreSkippedOnlyWithAControlFileLine) {
  UseControlFile("Tag A\r\n");
  EXPECT_EQ(Check("PT", true, true), AreaCheck::kPassThroughSkipped);
  EXPECT_EQ(board.screen.RowText(24), "Area PT is PassThrough - Skipped");
  EXPECT_EQ(Check("A", true, true), AreaCheck::kPassThroughSkipped)
      << "skipped whether or not it is described";
  // Skipping needs both the area's own flag and the pass argument; with either one false, PT is
  // reported as missing.
  EXPECT_EQ(Check("PT", false, true), AreaCheck::kMissing);
  EXPECT_EQ(Check("PT", true, false), AreaCheck::kMissing);
}

TEST_P(CheckExistingAreaTest, AnEmptyControlFileAddsEverythingEvenPassThrough) {
  UseControlFile("");
  EXPECT_EQ(Check("PT", true, true), AreaCheck::kMissing);
  EXPECT_EQ(Check("A", false, true), AreaCheck::kMissing);
  EXPECT_EQ(board.screen.RowText(23), "Squish Area : A");
  // PT was not skipped, so no message may have reached row 24.
  EXPECT_EQ(board.screen.RowText(24), "");
}

TEST_P(CheckExistingAreaTest, TheProgressRowShowsTheFirst64Characters) {
  UseControlFile("");
  // Of the 70 characters 64 are shown, so the last 6 are cut.
  Check(std::string(70, 'X'), false, false);
  EXPECT_EQ(board.screen.RowText(23), "Squish Area : " + std::string(64, 'X'));
}

}  // namespace
}  // namespace tarnvel
