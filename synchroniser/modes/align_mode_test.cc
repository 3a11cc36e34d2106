// SPDX-License-Identifier: GPL-2.0-or-later
#include "synchroniser/modes/align_mode.h"

#include <gtest/gtest.h>

#include "platform/keyboard.h"
#include "tests/support/mode_fixture.h"

namespace tarnvel {
namespace {

// Feeds control-file blocks to the align mode and compares the rows that come out, and the counts
// of altered areas and warnings, with the expected ones. Most tests are tables of cases that
// Check() runs against these five tosser areas; the last two drive a ModeFixture directly, to
// place a key press or to put two blocks in one file. The entries differ in what they exercise: a
// path with an address, a lower-case path, a mixed-case path, no path at all, and a path of 121
// characters.
const std::vector<std::string> kEchoAreas = {
    "FOO.BAR D:\\MAX\\FOO -$ -p2:250/17",
    "SAME c:\\msg\\same -$",
    "MIXED /var/spool/Fido/Mixed -$",
    "EMPTY",
    "LONG /" + std::string(120, 'p') + " -$",
};

// A case is its name, the block's rows before and after the run, the number of altered areas and
// the number of warnings. The same rows before and after with 0, 0 mean that the mode must leave
// the block as it is.
void Check(const std::vector<ModeCase>& cases) {
  CheckModeCases("-ALIGN",
                 [](ModeFixture& fixture) { fixture.EchoAreas(kEchoAreas); },
                 {"; head", ""}, {"", "tail"}, cases);
}

// In most cases the Path row stands above the Tag row, so the new path is known only after the row
// it belongs in has been read. The row must therefore still be open to change when the block ends.
// Equality ignores case and blanks, but a path that is replaced takes the tosser's spelling
// exactly.
TEST(AlignModeTest, PathLinesGetTheSquishPathWhenItDiffers) {
  // In the last two long rows, 240 blanks and "Path /" take 246 characters, so a reading cut at
  // 255 keeps nine letters of the path. Nine times p is how the tosser's path begins, so the first
  // row counts as unchanged. The other row has five p and four q there, so it differs and is
  // replaced by the whole path. The row with ";ok" shows the other safeguard: the old value
  // differs, but the row built from the new one equals the old row, and nothing is counted.
  Check({
      {"the same path in another case is left alone",
       {"MsgArea S", "       Path c:\\MSG\\same", "       Tag same", "End MsgArea"},
       {"MsgArea S", "       Path c:\\MSG\\same", "       Tag same", "End MsgArea"}, 0, 0},
      {"blanks inside the value do not make it differ",
       {"MsgArea S", "  Path c:\\msg \\same", "  Tag same", "End MsgArea"},
       {"MsgArea S", "  Path c:\\msg \\same", "  Tag same", "End MsgArea"}, 0, 0},
      {"the same path again",
       {"MsgArea F", "       Path D:\\MAX\\FOO", "       Tag foo.bar", "End MsgArea"},
       {"MsgArea F", "       Path D:\\MAX\\FOO", "       Tag foo.bar", "End MsgArea"}, 0, 0},
      {"another path is replaced",
       {"MsgArea F", "       Path c:\\msg\\foo", "       Tag foo.bar", "End MsgArea"},
       {"MsgArea F", "       Path D:\\MAX\\FOO", "       Tag foo.bar", "End MsgArea"}, 1, 0},
      {"a comment after the tag is no part of it",
       {"MsgArea F", "       Path c:\\msg\\foo", "       Tag foo.bar % moved", "End MsgArea"},
       {"MsgArea F", "       Path D:\\MAX\\FOO", "       Tag foo.bar % moved", "End MsgArea"}, 1,
       0},
      {"the new path keeps the case SQUISH.CFG gives it",
       {"MsgArea M", "\tPath\t/var/spool/fido/old", "\tTag\tmixed", "End MsgArea"},
       {"MsgArea M", "\tPath\t/var/spool/Fido/Mixed", "\tTag\tmixed", "End MsgArea"}, 1, 0},
      {"a found entry without a path leaves the Path line alone",
       {"MsgArea E", " Path /msg/e", " Tag empty", "End MsgArea"},
       {"MsgArea E", " Path /msg/e", " Tag empty", "End MsgArea"}, 0, 0},
      {"a trailing comment stays behind the new value",
       {"MsgArea F", "  Path  /old/foo   ; moved", "  Tag foo.bar", "End MsgArea"},
       {"MsgArea F", "  Path  D:\\MAX\\FOO   ; moved", "  Tag foo.bar", "End MsgArea"}, 1, 0},
      {"a trailing comment joins the old path, but the row comes out as it was",
       {"MsgArea S", "  Path c:\\msg\\same ;ok", "  Tag same", "End MsgArea"},
       {"MsgArea S", "  Path c:\\msg\\same ;ok", "  Tag same", "End MsgArea"}, 0, 0},
      {"of several Path lines the last one is replaced",
       {"MsgArea F", " Path /one", " Tag foo.bar", " Path /two", "End MsgArea"},
       {"MsgArea F", " Path /one", " Tag foo.bar", " Path D:\\MAX\\FOO", "End MsgArea"}, 1, 0},
      {"a bare last Path line gets a blank before the path",
       {"MsgArea F", " Path /one", " Path", " Tag foo.bar", "End MsgArea"},
       {"MsgArea F", " Path /one", " Path D:\\MAX\\FOO", " Tag foo.bar", "End MsgArea"}, 1, 0},
      {"a value right after the keyword",
       {"MsgArea F", "Path/old", "Tag foo.bar", "End MsgArea"},
       {"MsgArea F", "PathD:\\MAX\\FOO", "Tag foo.bar", "End MsgArea"}, 1, 0},
      {"a long path goes in whole",
       {"MsgArea L", "  Path /short", "  Tag long", "End MsgArea"},
       {"MsgArea L", "  Path /" + std::string(120, 'p'), "  Tag long", "End MsgArea"}, 1, 0},
      {"a value that starts past column 100",
       {"MsgArea F", std::string(110, ' ') + "Path /old", "  Tag foo.bar", "End MsgArea"},
       {"MsgArea F", std::string(110, ' ') + "Path D:\\MAX\\FOO", "  Tag foo.bar", "End MsgArea"},
       1, 0},
      {"the same row the next time",
       {"MsgArea F", std::string(110, ' ') + "Path D:\\MAX\\FOO", "  Tag foo.bar", "End MsgArea"},
       {"MsgArea F", std::string(110, ' ') + "Path D:\\MAX\\FOO", "  Tag foo.bar", "End MsgArea"},
       0, 0},
      // The reading cut the row at 255 characters, in the middle of the
      // path: the row built for it begins with what was read.
      {"a path that the reading cut, the same as SQUISH.CFG's",
       {"MsgArea L", std::string(240, ' ') + "Path /" + std::string(120, 'p'), "  Tag long",
        "End MsgArea"},
       {"MsgArea L", std::string(240, ' ') + "Path /" + std::string(120, 'p'), "  Tag long",
        "End MsgArea"},
       0, 0},
      {"a path that the reading cut, another one",
       {"MsgArea L", std::string(240, ' ') + "Path /" + std::string(5, 'p') + std::string(115, 'q'),
        "  Tag long", "End MsgArea"},
       {"MsgArea L", std::string(240, ' ') + "Path /" + std::string(120, 'p'), "  Tag long",
        "End MsgArea"},
       1, 0},
      {"a file that ends inside the block",
       {"MsgArea F", "   Tag FOO.BAR", "   Path old"},
       {"MsgArea F", "   Tag FOO.BAR", "   Path D:\\MAX\\FOO"}, 1, 0},
  });
}

// The two warnings have different places and different counts. The path group goes inside the
// block, before its end line, and counts as an altered area and a warning. The unknown-tag group
// goes behind the end line and counts as a warning alone.
TEST(AlignModeTest, BlocksWithoutAPathOrAKnownTagAreCommented) {
  // EMPTY is found but has no path, so its block gets the no-path group and no unknown-tag group.
  // An unknown tag without a path gets both: one altered area, two warnings. A block without a Tag
  // line is treated like one with an unknown tag. Where the file ends inside the block there is no
  // end line to put the path group before, so it goes before the last row.
  Check({
      {"no Path line, tag found: the Path line is added before the end line",
       {"MsgArea F", "   Tag foo.bar", "   Desc Foo", "End MsgArea"},
       Join(Join({"MsgArea F", "   Tag foo.bar", "   Desc Foo"}, AddedPathWarning("D:\\MAX\\FOO")),
            {"End MsgArea"}),
       1, 1},
      {"a Path line of the bare keyword counts as none",
       {"MsgArea F", "   Tag foo.bar", "   Path", "End MsgArea"},
       Join(Join({"MsgArea F", "   Tag foo.bar", "   Path"}, AddedPathWarning("D:\\MAX\\FOO")),
            {"End MsgArea"}),
       1, 1},
      {"no Path line, tag found without a path",
       {"MsgArea E", "   Tag empty", "End MsgArea"},
       Join(Join({"MsgArea E", "   Tag empty"}, kNoPathWarning), {"End MsgArea"}), 1, 1},
      {"no Path line, tag not found: two warnings",
       {"MsgArea U", "   Tag unknown", "End MsgArea"},
       Join(Join(Join({"MsgArea U", "   Tag unknown"}, kNoPathWarning), {"End MsgArea"}), kAlignWarning),
       1, 2},
      {"a Path line and a tag that is not found",
       {"MsgArea U", "   Tag unknown", "   Path /msg/u", "End MsgArea"},
       Join({"MsgArea U", "   Tag unknown", "   Path /msg/u", "End MsgArea"}, kAlignWarning), 0,
       1},
      {"a block without a Tag line",
       {"MsgArea N", "   Path /msg/n", "End MsgArea"},
       Join({"MsgArea N", "   Path /msg/n", "End MsgArea"}, kAlignWarning), 0, 1},
      {"no Path line in a file that ends inside the block",
       {"MsgArea F", "   Tag foo.bar", "   Desc last line"},
       Join(Join({"MsgArea F", "   Tag foo.bar"}, AddedPathWarning("D:\\MAX\\FOO")),
            {"   Desc last line"}),
       1, 1},
  });
}

// Running the mode again on its own output must change nothing. A group counts as present when its
// rows match and it stands where the mode would look for it; otherwise a new one is added and the
// old rows stay.
TEST(AlignModeTest, AWarningAlreadyInPlaceIsNotRepeated) {
  const Lines unknown = {"MsgArea U", "   Tag unknown", "   Path /msg/u", "End MsgArea"};
  // One changed row, the third, is enough to make the group a different text. These copies stand
  // for a warning that somebody has edited.
  Lines other_text = kAlignWarning;
  other_text[2] = ";incorrect.";
  Lines no_path_other_text = kNoPathWarning;
  no_path_other_text[2] = ";the path from SQUISH.CFG!";
  // In a closed block the no-path group is recognised right before the end line and not higher up.
  // In a block that runs to the end of the file it is also recognised further up, since rows may
  // have been added below it. The order beside the description warning differs as well: in a
  // closed block the new tag warning goes in front of it, in an open one behind it. That open
  // block lacks both groups, hence 1 altered area and 2 warnings.
  Check({
      {"the missing-tag warning right after the end line", Join(unknown, kAlignWarning),
       Join(unknown, kAlignWarning), 0, 0},
      {"after Update-Description mode's warning", Join(unknown, kDescWarning, kAlignWarning),
       Join(unknown, kDescWarning, kAlignWarning), 0, 0},
      {"only Update-Description mode's warning: this one goes right after the end line",
       Join(unknown, kDescWarning), Join(unknown, kAlignWarning, kDescWarning), 0, 1},
      {"the missing-tag warning with a line of other text", Join(unknown, other_text),
       Join(unknown, kAlignWarning, other_text), 0, 1},
      {"the no-path warning right before the end line",
       Join({"MsgArea E", "   Tag empty"}, kNoPathWarning, {"End MsgArea"}),
       Join({"MsgArea E", "   Tag empty"}, kNoPathWarning, {"End MsgArea"}), 0, 0},
      {"the no-path warning with a line of other text",
       Join({"MsgArea E", "   Tag empty"}, no_path_other_text, {"End MsgArea"}),
       Join({"MsgArea E", "   Tag empty"}, no_path_other_text, kNoPathWarning, {"End MsgArea"}),
       1, 1},
      {"the no-path warning higher up in the block",
       Join({"MsgArea E"}, kNoPathWarning, {"   Tag empty", "End MsgArea"}),
       Join({"MsgArea E"}, kNoPathWarning, {"   Tag empty"}, Join(kNoPathWarning, {"End MsgArea"})),
       1, 1},
      {"both warnings of a block without a Path line and a known tag",
       Join({"MsgArea U", "   Tag unknown"}, kNoPathWarning, {"End MsgArea"}, kAlignWarning),
       Join({"MsgArea U", "   Tag unknown"}, kNoPathWarning, {"End MsgArea"}, kAlignWarning), 0,
       0},
      {"both in a block that runs to the end of the file",
       Join({"MsgArea U", "   Tag unknown"}, kNoPathWarning, {"   Desc last"}, kAlignWarning),
       Join({"MsgArea U", "   Tag unknown"}, kNoPathWarning, {"   Desc last"}, kAlignWarning), 0,
       0},
      {"such a block with only Update-Description mode's warning: the path group goes in front of "
       "the warning's lines",
       Join({"MsgArea U", "   Tag unknown", "   Desc last"}, kDescWarning),
       Join(Join({"MsgArea U", "   Tag unknown"}, kNoPathWarning, {"   Desc last"}), kDescWarning,
            kAlignWarning),
       1, 2},
      {"a block that runs to the end of the file with its Desc and SqaFix comment rows last: the "
       "path group goes in front of both",
       {"MsgArea F", "   Tag foo.bar", "   Desc x", ";SqaFix Desc y"},
       Join({"MsgArea F", "   Tag foo.bar"}, AddedPathWarning("D:\\MAX\\FOO"),
            {"   Desc x", ";SqaFix Desc y"}),
       1, 1},
      // Rows that Update-Description mode or the sysop put after the last
      // line of such a block come to stand after its groups.
      {"a block that runs to the end of the file: its no-path group further up",
       Join({"MsgArea E"}, kNoPathWarning, {"   Tag empty", "   Desc Added later"}),
       Join({"MsgArea E"}, kNoPathWarning, {"   Tag empty", "   Desc Added later"}), 0, 0},
      {"such a block with both warnings further up",
       Join(Join({"MsgArea U", "   Tag unknown"}, kNoPathWarning, {"   Desc last"}),
            kAlignWarning, {"; put here later"}),
       Join(Join({"MsgArea U", "   Tag unknown"}, kNoPathWarning, {"   Desc last"}),
            kAlignWarning, {"; put here later"}),
       0, 0},
      {"an added Path line is a Path line the next time",
       Join({"MsgArea F", "   Tag foo.bar"}, AddedPathWarning("D:\\MAX\\FOO"), {"End MsgArea"}),
       Join({"MsgArea F", "   Tag foo.bar"}, AddedPathWarning("D:\\MAX\\FOO"), {"End MsgArea"}),
       0, 0},
  });
}

// SAME is the second tosser entry, so an ESC before the first one ends the lookup without a match
// although the tag exists.
TEST(AlignModeTest, EscapeInTheLookupEndsTheBlockAsNotFoundAndStopsTheScan) {
  ModeFixture fixture;
  fixture.EchoAreas(kEchoAreas);
  fixture.ControlFile({"MsgArea S", " Path /x", " Tag same", "End MsgArea", "after"});
  // Poll 1 is the scan's, for the block; poll 2 comes before the first entry.
  fixture.keyboard.KeyAtPoll(2, Keyboard::kEscape);
  fixture.Start("-ALIGN");
  // The block is still written to its end, with its old path and the unknown-tag warning, while
  // the row "after" is never copied.
  EXPECT_EQ(fixture.Output(),
            DosLines(Join({"MsgArea S", " Path /x", " Tag same", "End MsgArea"}, kAlignWarning)));
  EXPECT_TRUE(fixture.escape.Aborted());
  // Two polls in all: once aborted, the run does not ask the keyboard again.
  EXPECT_EQ(fixture.keyboard.Polls(), 2);
}

// MIXED is the third entry and FOO.BAR the first. A lookup that went on from where the previous
// one stopped would miss FOO.BAR, and the second block would keep /f and get a warning.
TEST(AlignModeTest, EveryBlockReadsTheSquishEntriesFromTheirStart) {
  ModeFixture fixture;
  fixture.EchoAreas(kEchoAreas);
  fixture.ControlFile({"MsgArea M", " Path /m", " Tag mixed", "End MsgArea", "MsgArea F",
                       " Path /f", " Tag foo.bar", "End MsgArea"});
  fixture.Start("-ALIGN");
  EXPECT_EQ(fixture.Output(),
            DosLines({"MsgArea M", " Path /var/spool/Fido/Mixed", " Tag mixed", "End MsgArea",
                      "MsgArea F", " Path D:\\MAX\\FOO", " Tag foo.bar", "End MsgArea"}));
  // Both blocks had another path before, so each counts once.
  EXPECT_EQ(fixture.counters.AreasChanged, 2);
}

}  // namespace
}  // namespace tarnvel
