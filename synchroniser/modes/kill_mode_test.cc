// SPDX-License-Identifier: GPL-2.0-or-later
#include "synchroniser/modes/kill_mode.h"

#include <gtest/gtest.h>

#include "platform/keyboard.h"
#include "tests/support/mode_fixture.h"

namespace tarnvel {
namespace {

// Runs Kill mode over small control files and compares the lines it writes, together with the
// counts of changed areas and warnings. Most tests hand Check a table of cases, each with a name,
// the input lines, the expected output and the two counts, all run against the two echo areas
// below: one with a path, one without. The last two tests drive the fixture themselves, because
// they depend on keyboard polls, which show whether a tag was looked up.
const std::vector<std::string> kEchoAreas = {
    "KEPT /msg/Kept -$",
    "NOPATH",
};

void Check(const std::vector<ModeCase>& cases) {
  CheckModeCases("-KILL",
                 [](ModeFixture& fixture) { fixture.EchoAreas(kEchoAreas); }, {}, {},
                 cases);
}

// A block of an area that SQUISH.CFG does not carry, with one more line.
std::vector<std::string> Gone(const std::string& line) {
  // The tag matches no entry of kEchoAreas, so only the added line can save the block. It has a
  // path, so a block that is kept comes back unchanged, with both counts 0.
  return {"MsgArea GONE", "   Tag gone", "   Path /msg/gone", line, "End MsgArea"};
}

TEST(KillModeTest, BlocksOfAreasSquishDoesNotCarryAreRemoved) {
  // Each dropped block adds 1 to the changed count and gives no warning, so three of them give 3,
  // 0. Only the block's own lines go: the empty lines on either side of it both stay, which leaves
  // two in a row.
  Check({
      {"a found block is copied even when its path differs",
       {"MsgArea K", "  Path /other/place", "  Tag kept", "End MsgArea"},
       {"MsgArea K", "  Path /other/place", "  Tag kept", "End MsgArea"}, 0, 0},
      {"a comment after the tag is no part of it",
       {"MsgArea K", "  Path /msg/Kept", "  Tag kept   ; joined in 1994", "End MsgArea"},
       {"MsgArea K", "  Path /msg/Kept", "  Tag kept   ; joined in 1994", "End MsgArea"}, 0,
       0},
      {"a block that is not found leaves no trace",
       Join(Join({"; head", ""}, Gone("   Style Squish Echo")), {"", "; tail"}),
       {"; head", "", "", "; tail"}, 1, 0},
      {"three removed blocks",
       Join(Join(Join(Gone(""), {"between"}), Gone("x")), Gone("y")), {"between"}, 3, 0},
      {"a removed block at the end of the file",
       {"before", "MsgArea GONE", "  Tag gone", "  Path /p"}, {"before"}, 1, 0},
      {"a Style line commented out as a whole protects nothing",
       Gone(";Style Squish Net"), {}, 1, 0},
      {"a semicolon before both words protects nothing",
       Gone("Desc the NET ; STYLE"), {}, 1, 0},
  });
}

TEST(KillModeTest, NetmailAndLocalAreasAreKept) {
  // Case does not matter, and the words may stand inside longer ones: "Internet lifestyle" holds
  // both "net" and "style". LOCAL protects a block even from a comment line.
  const std::vector<std::string> protecting = {
      "   Style Squish Net",
      "   Style Squish Echo ;Net",
      "   Style Squish Net ;netmail",
      "   Style Squish Echo ;Local",
      "   Style Squish Local",
      "   Style\tPvt Local",
      "   Desc Internet lifestyle",
      ";LOCAL",
      "  ; local area of this board",
  };
  std::vector<ModeCase> cases;
  for (const std::string& line : protecting) {
    std::vector<std::string> block = Gone(line);
    // The line is a reference into protecting, not a copy, so the c_str() pointer stays valid
    // until Check has run.
    cases.push_back({line.c_str(), block, block, 0, 0});
  }
  Check(cases);
}

TEST(KillModeTest, BlocksWithoutATagAreKept) {
  // With an empty tag EditArea skips the lookup, so the block cannot be dropped. The path check
  // still follows, which is why the last case, without a path, counts 1, 1.
  Check({
      {"no Tag line",
       {"MsgArea NOTAG", "  Path /msg/notag", "  Style Pub Squish", "End MsgArea", "after"},
       {"MsgArea NOTAG", "  Path /msg/notag", "  Style Pub Squish", "End MsgArea", "after"}, 0,
       0},
      {"a Tag line that names nothing",
       {"MsgArea NOTAG", "  Path /msg/notag", "  Tag   ; to come", "End MsgArea"},
       {"MsgArea NOTAG", "  Path /msg/notag", "  Tag   ; to come", "End MsgArea"}, 0, 0},
      {"no Tag line and no Path line: the no-path warning",
       {"MsgArea NEW", "  Desc Not set up yet", "End MsgArea"},
       Join(Join({"MsgArea NEW", "  Desc Not set up yet"}, kNoPathWarning), {"End MsgArea"}), 1, 1},
  });
}

TEST(KillModeTest, KeptBlocksWithoutAPathGetThePathGroup) {
  // The path is taken from the entry as spelled there, though the tag matches in another case. A
  // protected block is not looked up, so EditArea passes an empty path and the outcome is the same
  // warning as for an entry that has none.
  Check({
      {"a found block gets the entry's path",
       {"MsgArea K", "  Tag kept", "  Desc Kept", "End MsgArea"},
       {"MsgArea K", "  Tag kept", "  Desc Kept", "", "Path     /msg/Kept", "",
        ";WARNING: This area did not have a PATH in the original file. Tarnvel has",
        ";added the path from SQUISH. Please check!", "", "End MsgArea"},
       1, 1},
      {"a found entry without a path",
       {"MsgArea N", "  Tag nopath", "End MsgArea"},
       Join(Join({"MsgArea N", "  Tag nopath"}, kNoPathWarning), {"End MsgArea"}), 1, 1},
      {"a protected block has no path to add",
       {"MsgArea NET", "  Style Pvt Net", "End MsgArea"},
       Join(Join({"MsgArea NET", "  Style Pvt Net"}, kNoPathWarning), {"End MsgArea"}), 1, 1},
  });
}

TEST(KillModeTest, ANoPathWarningAlreadyInPlaceIsNotRepeated) {
  Lines other_text = kNoPathWarning;
  // One changed line is enough for the group not to count as the warning, so a full one is added
  // after it.
  other_text[1] = ";WARNING: no path";
  const Lines net = {"MsgArea NET", "  Style Pvt Net"};
  // What counts as in place depends on how the block ends. With an end line, the group must stand
  // right before it. Without one, it goes before the block's last line, and a group further up is
  // accepted too, since lines added later can push it there.
  Check({
      {"right before the end line", Join(net, kNoPathWarning, {"End MsgArea"}),
       Join(net, kNoPathWarning, {"End MsgArea"}), 0, 0},
      {"with a line of other text", Join(net, other_text, {"End MsgArea"}),
       Join(net, other_text, kNoPathWarning, {"End MsgArea"}), 1, 1},
      {"in a block that runs to the end of the file, before its last line",
       Join(net, kNoPathWarning, {"  Desc last"}), Join(net, kNoPathWarning, {"  Desc last"}), 0,
       0},
      {"such a block that Path-Align mode warned about: the group goes before its last line",
       Join(net, {"  Desc last"}, kAlignWarning),
       Join(net, kNoPathWarning, {"  Desc last"}, kAlignWarning), 1, 1},
      {"the same block the next time", Join(net, kNoPathWarning, {"  Desc last"}, kAlignWarning),
       Join(net, kNoPathWarning, {"  Desc last"}, kAlignWarning), 0, 0},
      // Update-Description mode put a Desc row after the block's last line
      // between two nights.
      {"in a block that runs to the end of the file, further up",
       Join({"MsgArea N"}, kNoPathWarning, {"  Tag nopath", "  Desc Added later"}),
       Join({"MsgArea N"}, kNoPathWarning, {"  Tag nopath", "  Desc Added later"}), 0, 0},
      {"further up in a block with an end line: not in place",
       Join({"MsgArea N"}, kNoPathWarning, {"  Tag nopath", "End MsgArea"}),
       Join(Join({"MsgArea N"}, kNoPathWarning, {"  Tag nopath"}), kNoPathWarning,
            {"End MsgArea"}),
       1, 1},
  });
}

TEST(KillModeTest, ProtectedBlocksAreNotLookedUp) {
  ModeFixture fixture;
  fixture.EchoAreas(kEchoAreas);
  // The tag is not in SQUISH.CFG, so a lookup would also have dropped this block. The protection
  // has to be tested first.
  fixture.ControlFile(Gone("Style Squish Local"));
  fixture.Start("-KILL");
  EXPECT_EQ(fixture.keyboard.Polls(), 1) << "only the scan's poll for the block";
}

TEST(KillModeTest, EscapeInTheLookupDropsTheBlockAndStopsTheScan) {
  ModeFixture fixture;
  fixture.EchoAreas(kEchoAreas);
  fixture.ControlFile({"first", "MsgArea K", "  Path /p", "  Tag kept", "End MsgArea", "last"});
  // The scan polls once for the block, so the third poll falls within the lookup of its tag.
  fixture.keyboard.KeyAtPoll(3, Keyboard::kEscape);
  fixture.Start("-KILL");
  // The tag kept is in SQUISH.CFG, but the lookup that was broken off finds nothing, so EditArea
  // drops the block as if it were gone. The scan then stops, and "last" is not copied either.
  EXPECT_EQ(fixture.Output(), DosLines({"first"}));
  EXPECT_TRUE(fixture.escape.Aborted());
}

}  // namespace
}  // namespace tarnvel
