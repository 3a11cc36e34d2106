/*
 * Tests when a tosser area counts as already dealt with: either a Tag line of the control file
 * names it, or it is a pass-through area being skipped. The fixture's tests are parameterised by
 * lookup kind, so the answers must not depend on how the lookup works. A test first loads its
 * control file text, then asks about one area after another on the same run, so skip counts add up
 * and a screen row shows the latest area.
 */
#include "synchroniser/existing_area.h"

#include <gtest/gtest.h>

#include "synchroniser/fake_board.h"
#include "synchroniser/run_state.h"
#include "tests/reference/lookup_kinds.h"

namespace {

TEST(IsTagLineForTest, ScansTheWayTheControlFileIsWritten) {
  // Blanks and tabs vanish from the tag before it is compared: "FIDO . SYSOP" matches, while
  // "FIDO.SYSOP OTHER" closes up to FIDO.SYSOPOTHER and does not. In "TAGS FIDO.SYSOP" the S
  // becomes part of the tag.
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

class CheckExistingAreaTest : public testing::TestWithParam<LookupKind> {
 protected:
  void SetUp() override { run.lookups = lookups.get(); }
  // True covers both an area the control file names and a skipped one; tests tell them apart by
  // PassThroughSkipped.
  bool Check(const std::string& tag, const std::string& type_flag, bool pass) {
    run.area.Tag = tag;
    run.area.TypeFlag = type_flag;
    run.state.IgnorePassThrough = pass;
    return CheckExistingArea(run);
  }
  // Must come before the first Check of a test, which reads whatever control file the run holds.
  void UseControlFile(const std::string& text) {
    board.files.AddFile("ctl", text);
    run.control_file = TextReader(board.files.OpenForReading("ctl", nullptr), "ctl");
  }
  // Declared ahead of `run`, which borrows a raw pointer to the lookups and is built from the
  // board's platform: members are destroyed in reverse order, so both outlive it.
  std::unique_ptr<AreaLookups> lookups = MakeLookups(GetParam());
  FakeBoard board;
  ::Run run{board.platform};
};

INSTANTIATE_FOR_BOTH_LOOKUPS(CheckExistingAreaTest);

TEST_P(CheckExistingAreaTest, FindsTheAreaAnywhereInTheFileEveryTime) {
  UseControlFile("MsgArea A\r\n  Tag A\r\nEnd MsgArea\r\n; stray\r\nTag B\r\n");
  // B stands after A in the file but is asked first, so finding A next shows that a lookup does
  // not just read on from the last hit.
  EXPECT_TRUE(Check("B", "-$", false));
  EXPECT_TRUE(Check("A", "-$", false));
  EXPECT_FALSE(Check("C", "-$", false));
  EXPECT_EQ(board.screen.RowText(23), "Squish Area : C");
}

TEST_P(CheckExistingAreaTest, ACommentAfterTheTagIsNoPartOfIt) {
  UseControlFile("MsgArea G\r\n  Tag GARDENING ; joined in 1994\r\nEnd MsgArea\r\n"
                 "  Tag photo%the old one\r\n; Tag CHESS\r\n%Tag RADIO\r\n");
  EXPECT_TRUE(Check("GARDENING", "-$", false));
  EXPECT_TRUE(Check("PHOTO", "-$", false));
  EXPECT_FALSE(Check("CHESS", "-$", false)) << "a Tag line commented out names nothing";
  EXPECT_FALSE(Check("RADIO", "-$", false));
  // This is the tag that would result if the comment were kept and closed up over its blanks.
  EXPECT_FALSE(Check("GARDENING;JOINEDIN1994", "-$", false));
}

TEST_P(CheckExistingAreaTest, PassThroughAreasAreSkippedOnlyWithAControlFileLine) {
  UseControlFile("Tag A\r\n");
  EXPECT_TRUE(Check("PT", "-0", true));
  EXPECT_EQ(board.screen.RowText(24), "Area PT is PassThrough - Skipped");
  EXPECT_EQ(run.state.PassThroughSkipped, 1);
  // A is named in the control file, yet the count rises from 1 to 2: the skip is decided before
  // the names are looked at.
  EXPECT_TRUE(Check("A", "-0", true)) << "skipped whether or not it is described";
  EXPECT_EQ(run.state.PassThroughSkipped, 2);
  // Neither this call nor the next is a skip, so the answer comes from the control file, which
  // does not name PT, and the count stays at 2.
  EXPECT_FALSE(Check("PT", "-0X", true)) << "only the whole flag -0";
  EXPECT_FALSE(Check("PT", "-0", false));
  EXPECT_EQ(run.state.PassThroughSkipped, 2);
}

TEST_P(CheckExistingAreaTest, AnEmptyControlFileAddsEverythingEvenPassThrough) {
  UseControlFile("");
  // PT would be skipped if the file had a line; with none, the emptiness decides first and nothing
  // is counted.
  EXPECT_FALSE(Check("PT", "-0", true));
  EXPECT_FALSE(Check("A", "-$", true));
  EXPECT_EQ(run.state.PassThroughSkipped, 0);
  EXPECT_EQ(board.screen.RowText(23), "Squish Area : A");
}

TEST_P(CheckExistingAreaTest, TheProgressRowShowsTheFirst64Characters) {
  UseControlFile("");
  // Six of the 70 characters are cut from the display; the label is not counted in the 64.
  Check(std::string(70, 'X'), "", false);
  EXPECT_EQ(board.screen.RowText(23), "Squish Area : " + std::string(64, 'X'));
}

}  // namespace
