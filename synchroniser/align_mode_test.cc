#include "synchroniser/align_mode.h"

#include <gtest/gtest.h>

#include "platform/keyboard.h"
#include "synchroniser/modes.h"
#include "synchroniser/rewrite_fixture.h"

namespace {

const std::vector<std::string> kMissingTag = {
    "",
    ";WARNING: The above area does NOT have a 'TAG <areatag>' line, or the line is",
    ";incorrect. Tarnvel cannot correctly process this area as a result!",
    ";Please fix this!",
    "",
};

std::vector<std::string> AddedPath(const std::string& path) {
  return {"",
          "Path     " + path,
          "",
          ";WARNING: This area did not have a PATH in the original file. Tarnvel has",
          ";added the path from SQUISH. Please check!",
          ""};
}

const std::vector<std::string> kNoPath = {
    "",
    ";WARNING: This area does NOT have a path statement and Tarnvel could not get",
    ";the path from SQUISH.CFG!!!",
    "",
};

std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The entries the blocks are looked up among. SAME serves for paths that already agree, MIXED for
// the case of the new path, EMPTY for a tag that is found but has no path, and LONG for a row that
// must be cut.
const std::vector<std::string> kSquishEntries = {
    "FOO.BAR D:\\MAX\\FOO -$ -p2:250/17",
    "SAME c:\\msg\\same -$",
    "MIXED /var/spool/Fido/Mixed -$",
    "EMPTY",
    "LONG /" + std::string(120, 'p') + " -$",
};

struct AlignCase {
  const char* name;
  std::vector<std::string> block;
  std::vector<std::string> output;
  Counter changed;
  Counter warnings;
};

void Check(RunMode mode, void (*run_mode)(Run&), const std::vector<AlignCase>& cases) {
  for (const AlignCase& c : cases) {
    RewriteFixture fixture(mode);
    fixture.SquishEntries(kSquishEntries);
    // Lines after a block that runs to the end of the file would join it.
    std::vector<std::string> tail;
    if (c.block.back() == "End MsgArea") tail = {"", "tail"};
    fixture.ControlFile(Join({"; head", ""}, Join(c.block, tail)));
    fixture.Start(run_mode);
    std::vector<std::string> expected = Join({"; head", ""}, Join(c.output, tail));
    EXPECT_EQ(fixture.Output(), DosLines(expected)) << c.name;
    EXPECT_EQ(fixture.Echo(), EchoOf(expected)) << c.name;
    EXPECT_EQ(fixture.run.state.AreasChanged, c.changed) << c.name;
    EXPECT_EQ(fixture.run.state.WarningsGiven, c.warnings) << c.name;
  }
}

TEST(AlignModeTest, PathLinesGetTheSquishPathWhenItDiffers) {
  Check(RunMode::Align, AlignPaths, {
      {"the same path in another case is left alone",
       {"MsgArea S", "       Path c:\\MSG\\same", "       Tag same", "End MsgArea"},
       {"MsgArea S", "       Path c:\\MSG\\same", "       Tag same", "End MsgArea"}, 0, 0},
      {"blanks inside the value do not make it differ",
       {"MsgArea S", "  Path c:\\msg \\same", "  Tag same", "End MsgArea"},
       {"MsgArea S", "  Path c:\\msg \\same", "  Tag same", "End MsgArea"}, 0, 0},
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
      {"a trailing comment joins the old path, so a right value is written again",
       {"MsgArea S", "  Path c:\\msg\\same ;ok", "  Tag same", "End MsgArea"},
       {"MsgArea S", "  Path c:\\msg\\same ;ok", "  Tag same", "End MsgArea"}, 1, 0},
      {"of several Path lines the last one is replaced",
       {"MsgArea F", " Path /one", " Tag foo.bar", " Path /two", "End MsgArea"},
       {"MsgArea F", " Path /one", " Tag foo.bar", " Path D:\\MAX\\FOO", "End MsgArea"}, 1, 0},
      {"a bare last Path line gets a blank before the path",
       {"MsgArea F", " Path /one", " Path", " Tag foo.bar", "End MsgArea"},
       {"MsgArea F", " Path /one", " Path D:\\MAX\\FOO", " Tag foo.bar", "End MsgArea"}, 1, 0},
      {"a value right after the keyword",
       {"MsgArea F", "Path/old", "Tag foo.bar", "End MsgArea"},
       {"MsgArea F", "PathD:\\MAX\\FOO", "Tag foo.bar", "End MsgArea"}, 1, 0},
      {"a replaced row is cut to 100 characters",
       {"MsgArea L", "  Path /short", "  Tag long", "End MsgArea"},
       {"MsgArea L", ("  Path /" + std::string(120, 'p')).substr(0, 100), "  Tag long",
        "End MsgArea"},
       1, 0},
      {"a file that ends inside the block",
       {"MsgArea F", "   Tag FOO.BAR", "   Path old"},
       {"MsgArea F", "   Tag FOO.BAR", "   Path D:\\MAX\\FOO"}, 1, 0},
  });
}

TEST(AlignModeTest, BlocksWithoutAPathOrAKnownTagAreCommented) {
  Check(RunMode::Align, AlignPaths, {
      {"no Path line, tag found: the Path line is added before the end line",
       {"MsgArea F", "   Tag foo.bar", "   Desc Foo", "End MsgArea"},
       Join(Join({"MsgArea F", "   Tag foo.bar", "   Desc Foo"}, AddedPath("D:\\MAX\\FOO")),
            {"End MsgArea"}),
       1, 1},
      {"a Path line of the bare keyword counts as none",
       {"MsgArea F", "   Tag foo.bar", "   Path", "End MsgArea"},
       Join(Join({"MsgArea F", "   Tag foo.bar", "   Path"}, AddedPath("D:\\MAX\\FOO")),
            {"End MsgArea"}),
       1, 1},
      {"no Path line, tag found without a path",
       {"MsgArea E", "   Tag empty", "End MsgArea"},
       Join(Join({"MsgArea E", "   Tag empty"}, kNoPath), {"End MsgArea"}), 1, 1},
      {"no Path line, tag not found: two warnings",
       {"MsgArea U", "   Tag unknown", "End MsgArea"},
       Join(Join(Join({"MsgArea U", "   Tag unknown"}, kNoPath), {"End MsgArea"}), kMissingTag),
       1, 2},
      {"a Path line and a tag that is not found",
       {"MsgArea U", "   Tag unknown", "   Path /msg/u", "End MsgArea"},
       Join({"MsgArea U", "   Tag unknown", "   Path /msg/u", "End MsgArea"}, kMissingTag), 0,
       1},
      {"a block without a Tag line",
       {"MsgArea N", "   Path /msg/n", "End MsgArea"},
       Join({"MsgArea N", "   Path /msg/n", "End MsgArea"}, kMissingTag), 0, 1},
      {"no Path line in a file that ends inside the block",
       {"MsgArea F", "   Tag foo.bar", "   Desc last line"},
       Join(Join({"MsgArea F", "   Tag foo.bar"}, AddedPath("D:\\MAX\\FOO")),
            {"   Desc last line"}),
       1, 1},
  });
}

TEST(AlignModeTest, EscapeInTheLookupEndsTheBlockAsNotFoundAndStopsTheScan) {
  RewriteFixture fixture(RunMode::Align);
  fixture.SquishEntries(kSquishEntries);
  fixture.ControlFile({"MsgArea S", " Path /x", " Tag same", "End MsgArea", "after"});
  // Poll 1 is the scan's, for the block; poll 2 comes before the first entry.
  fixture.keyboard.KeyAtPoll(2, Keyboard::kEscape);
  fixture.Start(AlignPaths);
  EXPECT_EQ(fixture.Output(),
            DosLines(Join({"MsgArea S", " Path /x", " Tag same", "End MsgArea"}, kMissingTag)));
  EXPECT_TRUE(fixture.run.state.Aborted);
  EXPECT_EQ(fixture.keyboard.Polls(), 2);
}

TEST(AlignModeTest, EveryBlockReadsTheSquishEntriesFromTheirStart) {
  RewriteFixture fixture(RunMode::Align);
  fixture.SquishEntries(kSquishEntries);
  fixture.ControlFile({"MsgArea M", " Path /m", " Tag mixed", "End MsgArea", "MsgArea F",
                       " Path /f", " Tag foo.bar", "End MsgArea"});
  fixture.Start(AlignPaths);
  EXPECT_EQ(fixture.Output(),
            DosLines({"MsgArea M", " Path /var/spool/Fido/Mixed", " Tag mixed", "End MsgArea",
                      "MsgArea F", " Path D:\\MAX\\FOO", " Tag foo.bar", "End MsgArea"}));
  EXPECT_EQ(fixture.run.state.AreasChanged, 2);
}

// Blanks before the value and everything after its first token are kept, and the keyword may be in
// either case. A blank is put in only for the bare "Path"; "Path   " already has some, and in
// "Path/old rest" the new value takes the old one's place right behind the keyword.
TEST(ReplacePathValueTest, ReplacesTheFirstTokenAfterTheKeyword) {
  const std::vector<std::tuple<std::string, std::string>> cases = {
      {"Path /old", "Path /new"},
      {"  path\t/old\t;c", "  path\t/new\t;c"},
      {"Path/old rest", "Path/new rest"},
      {"Path", "Path /new"},
      {"Path   ", "Path   /new"},
  };
  for (const auto& [row, replaced] : cases) EXPECT_EQ(ReplacePathValue(row, "/new"), replaced);
}

}  // namespace
