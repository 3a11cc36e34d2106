// SPDX-License-Identifier: GPL-2.0-or-later
#include "synchroniser/modes/rewrite_mode.h"

#include <gtest/gtest.h>

#include "platform/keyboard.h"
#include "synchroniser/model/control_file.h"
#include "tests/support/mode_fixture.h"

namespace tarnvel {
namespace {

// A mode that changes nothing and notes the tags of the areas it is handed;
// when asked to, it looks for Update-Description mode's warning after each.
class RecordingMode : public RewriteMode {
 public:
  explicit RecordingMode(bool looks_for_warning = false) : looks_(looks_for_warning) {}
  std::string_view Switch() const override { return "-RECORD"; }
  std::string_view UsageLine() const override { return ""; }
  ModeInputs Inputs() const override { return ModeInputs(); }
  // No facts are asked for, so the walk is tested with nothing but the tags.
  AreaFacts Asks() const override { return 0; }
  void EditArea(ControlArea& area, ModeRun&) override {
    // The tag is copied into a string of the test's own, so it can be compared after the walk is
    // over.
    tags.emplace_back(area.Tag());
    // Each area overwrites the flag, so after a walk it tells only of the last area.
    if (looks_) warning_written = area.AddWarning(AreaWarning::kNoDescription);
  }
  std::vector<std::string> tags;
  bool warning_written = false;

 private:
  bool looks_;
};

// The caller keeps the mode, so it can look at the tags and the flag after the walk.
std::string Walk(ModeFixture& fixture, RecordingMode& mode) {
  fixture.Start(mode);
  return fixture.Output();
}

std::string Walk(ModeFixture& fixture) {
  RecordingMode mode;
  return Walk(fixture, mode);
}

TEST(RewriteModeTest, TheEchoScrollsInsideRowsElevenToTheLast) {
  ModeFixture fixture(20);
  fixture.screen.MoveTo(1, 9);
  // Row 9 lies above the echo window, so the text must survive the scrolling.
  fixture.screen.Write("status line");
  std::vector<std::string> control;
  for (int i = 1; i <= 30; ++i) control.push_back("line " + std::to_string(i));
  fixture.ControlFile(control);
  Walk(fixture);
  EXPECT_EQ(fixture.screen.RowText(9), "status line");
  EXPECT_EQ(fixture.screen.RowText(10), "");
  // The last line end leaves the bottom row empty.
  for (int row = 11; row <= 19; ++row)
    EXPECT_EQ(fixture.screen.RowText(row), "line " + std::to_string(row + 11)) << row;
  EXPECT_EQ(fixture.screen.RowText(20), "");
}

TEST(RewriteModeTest, TheKeyboardIsPolledOncePerLineOutsideAreasAndOncePerArea) {
  ModeFixture fixture;
  fixture.ControlFile({"one", "MsgArea A", "Tag a", "x", "y", "End MsgArea", "", "two"});
  Walk(fixture);
  // One poll each for "one", the whole area, the empty line and "two"; the area's five lines cost
  // a single poll.
  EXPECT_EQ(fixture.keyboard.Polls(), 4);

  // Lines looked at past the end line are still polled for one by one.
  ModeFixture ahead;
  ahead.ControlFile(Join({"one", "MsgArea A", "Tag a", "End MsgArea"}, kDescWarning, {"two"}));
  RecordingMode mode(true);
  EXPECT_EQ(Walk(ahead, mode),
            DosLines(Join({"one", "MsgArea A", "Tag a", "End MsgArea"}, kDescWarning, {"two"})));
  // The warning already stands after the area, so AddWarning reports that it wrote none, and the
  // output above holds it once.
  EXPECT_FALSE(mode.warning_written);
  // "one", the area and "two" take three polls, and the lines of the warning take the other five.
  EXPECT_EQ(ahead.keyboard.Polls(), 8);
}

TEST(RewriteModeTest, EscapeStopsTheWalkBeforeTheNextLineOrArea) {
  struct Case {
    int poll;
    Lines written;
    std::vector<std::string> tags;
  };
  // Poll n comes before item n is read, so ESC there leaves n - 1 items written. At poll 3 the
  // line "one" and the whole area are out, and "two" is not. The tag "a" is noted as "A".
  const std::vector<Case> cases = {
      {1, {}, {}},
      {2, {"one"}, {}},
      {3, {"one", "MsgArea A", "Tag a", "End MsgArea"}, {"A"}},
  };
  for (const Case& c : cases) {
    ModeFixture fixture;
    fixture.keyboard.KeyAtPoll(c.poll, Keyboard::kEscape);
    fixture.ControlFile({"one", "MsgArea A", "Tag a", "End MsgArea", "two", "three"});
    RecordingMode mode;
    EXPECT_EQ(Walk(fixture, mode), DosLines(c.written)) << c.poll;
    EXPECT_EQ(mode.tags, c.tags) << c.poll;
    EXPECT_TRUE(fixture.escape.Aborted());
    // The poll that takes ESC is the last one, as the walk returns at once.
    EXPECT_EQ(fixture.keyboard.Polls(), c.poll);
  }
}

TEST(RewriteModeTest, OtherKeysAreDiscarded) {
  ModeFixture fixture;
  // One key is waiting at each of the two polls, so both kinds are met while the two lines are
  // copied.
  fixture.keyboard.KeyAtPoll(1, 'q');
  fixture.keyboard.KeyAtPoll(2, Keyboard::kExtendedKey);
  fixture.ControlFile({"one", "two"});
  EXPECT_EQ(Walk(fixture), DosLines({"one", "two"}));
  EXPECT_FALSE(fixture.escape.Aborted());
}

TEST(RewriteModeTest, AnAbortedRunWritesNothing) {
  ModeFixture fixture;
  fixture.keyboard.KeyAtPoll(1, Keyboard::kEscape);
  fixture.escape.Poll();  // as the extraction before the mode took it
  fixture.ControlFile({"one", "MsgArea A", "End MsgArea"});
  RecordingMode mode;
  // The loop finds the run aborted before it reads an item, so even the line "one" is not copied.
  EXPECT_EQ(Walk(fixture, mode), "");
  EXPECT_TRUE(mode.tags.empty());
  EXPECT_EQ(fixture.keyboard.Polls(), 1) << "no poll after the one that took ESC";
}

TEST(RewriteModeTest, TheWalkReadsTheControlFileFromItsStart) {
  ModeFixture fixture;
  fixture.ControlFile({"one", "Tag x", "two"});
  RecordingMode mode;
  // Opening and executing are separate calls here, so that a lookup can use the control file
  // before the walk begins.
  fixture.Open(mode);
  fixture.lookups.ControlFile->NamesArea("X");  // as add mode's lookups leave it
  fixture.Execute(mode);
  // A Tag line outside an area is copied like other lines, and "one" is there although the lookup
  // came first.
  EXPECT_EQ(fixture.Output(), DosLines({"one", "Tag x", "two"}));
}

}  // namespace
}  // namespace tarnvel
