// SPDX-License-Identifier: GPL-2.0-or-later
#include "synchroniser/run/command_line.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "common/stop.h"
#include "platform/paths.h"
#include "synchroniser/modes/run_mode.h"
#include "synchroniser/run/run_state.h"
#include "tests/support/fake_board.h"

namespace tarnvel {
namespace {

// The arguments read into what they ask for, and whether that makes a run.
TEST(ParseCommandLineTest, TheArgumentsInTheirOrder) {
  // Each row is initialised by position, so its values must stay in the order of these fields. The
  // value of makes_a_run is compared only in rows where unrecognised is false.
  struct Case {
    std::vector<std::string> arguments;
    std::string mode;  // its switch; "" for add mode
    bool pass;
    std::vector<std::string> echo_lists;
    FileOption control, output, sqafix, squish;
    // Paths without their two prefix characters, in the order given: "-MA.CTL", "-TS.CFG" gives
    // "A.CTL", "S.CFG". An -O path is not among them, and an option without a name adds nothing,
    // so a bare "-M" leaves the list empty.
    std::vector<std::string> named;
    bool unrecognised, makes_a_run;
  };
  // Stands for a letter that was not given. That differs from a letter given without a path: "-M"
  // alone is kept as the string "-M", not as an empty optional.
  const FileOption none;
  // In the third row three mode switches follow each other and the last, "-Desc", is the mode,
  // while "-pass" sets its flag without touching that choice. The rows that begin with "-A" or "x"
  // show that reading ends there: the "-Mm" or "-Bfirst" after it leaves no trace in any field.
  const Case cases[] = {
      {{}, "", false, {}, none, none, none, none, {}, false, false},
      {{"-MA.CTL", "-TS.CFG"}, "", false, {}, "-MA.CTL", none, none, "-TS.CFG", {"A.CTL", "S.CFG"},
       false, true},
      // Switches are whole words in any case; the last mode switch wins.
      {{"-align", "-kill", "-Desc", "-pass", "-Rr", "-Mm"}, "-DESC", true, {}, "-Mm", none, "-Rr",
       none, {"r", "m"}, false, true},
      {{"-ALIGNED"}, "", false, {}, none, none, none, none, {}, true, false},
      {{"-A", "-Mm"}, "", false, {}, none, none, none, none, {}, true, false},
      {{"-"}, "", false, {}, none, none, none, none, {}, true, false},
      {{"x", "-Bfirst"}, "", false, {}, none, none, none, none, {}, true, false},
      {{"-Xfile"}, "", false, {}, none, none, none, none, {}, true, false},
      // The first character of a file option is not looked at; the path
      // keeps its case; the last of each letter counts.
      {{"/mOne", "xmTwo", "-oOut", "-OOut2", "-tt"}, "", false, {}, "xmTwo", "-OOut2", none, "-tt",
       {"One", "Two", "t"}, false, true},
      // Four echo lists; a fifth is named but not kept, even without a path.
      {{"-B1", "-b2", "-B3", "-B4", "-B5", "-B", "-Tt"}, "", false, {"1", "2", "3", "4"}, none,
       none, none, "-Tt", {"1", "2", "3", "4", "5", "t"}, false, true},
      // An echo list without a path is no option, and ends the reading.
      {{"-B1", "-B", "-B2"}, "", false, {"1"}, none, none, none, none, {"1"}, true, false},
      // A file option without a name.
      {{"-M", "-T", "-R", "-O"}, "", false, {}, "-M", "-O", "-R", "-T", {}, false, false},
      {{"-Tt", "-O"}, "", false, {}, none, "-O", none, "-Tt", {"t"}, false, false},
      // What each mode needs.
      {{"-Tt"}, "", false, {}, none, none, none, "-Tt", {"t"}, false, true},
      {{"-Kill", "-Tt"}, "-KILL", false, {}, none, none, none, "-Tt", {"t"}, false, false},
      {{"-Align", "-Mm"}, "-ALIGN", false, {}, "-Mm", none, none, none, {"m"}, false, false},
      {{"-Desc", "-Mm"}, "-DESC", false, {}, "-Mm", none, none, none, {"m"}, false, false},
      {{"-Desc", "-Mm", "-R"}, "-DESC", false, {}, "-Mm", none, "-R", none, {"m"}, false, false},
      {{"-Desc", "-Mm", "-Bb"}, "-DESC", false, {"b"}, "-Mm", none, none, none, {"m", "b"}, false,
       true},
      {{"-Desc", "-Mm", "-Rr", "-T"}, "-DESC", false, {}, "-Mm", none, "-Rr", "-T", {"m", "r"},
       false, true},
  };
  // The parsed line holds a bare pointer to one of these modes, so the list has to outlive every
  // line read in the loop.
  ModeList modes = MakeModes();
  for (const Case& c : cases) {
    std::string what = testing::PrintToString(c.arguments);
    CommandLine line = ParseCommandLine(c.arguments, modes);
    // Mode is followed without a null check: the parser has to set it even for an empty command
    // line or one whose reading stopped at the first argument.
    EXPECT_EQ(line.Mode->Switch(), c.mode) << what;
    EXPECT_EQ(line.IgnorePassThrough, c.pass) << what;
    EXPECT_EQ(line.EchoListPaths, c.echo_lists) << what;
    EXPECT_EQ(line.ControlFile, c.control) << what;
    EXPECT_EQ(line.Output, c.output) << what;
    EXPECT_EQ(line.SqaFix, c.sqafix) << what;
    EXPECT_EQ(line.Squish, c.squish) << what;
    EXPECT_EQ(line.NamedInputs, c.named) << what;
    EXPECT_EQ(line.Unrecognised, c.unrecognised) << what;
    // A line whose reading stopped leads to the usage screen whatever else it holds, so whether it
    // would make a run is not asked.
    if (!c.unrecognised) {
      EXPECT_EQ(MakesARun(line), c.makes_a_run) << what;
    }
  }
}

// Holds a fake board with the usual input files and takes a command line through
// ProcessCommandLine alone, so that a test can look at the state and the open files it leaves.
// Tests that need the banner, the exit status or the usage screen call the board's Run instead,
// mostly on a fresh board for each case, since screen and files carry over from one command line
// to the next.
class CommandLineTest : public testing::Test {
 protected:
  // Empty files are enough for a run to go ahead. No MSGAREA.TRV is added, because
  // ExpectOutputBegunFor demands that nothing lies under the output's name yet. The five lists
  // allow one more than the four that are kept.
  void SetUp() override {
    board.files.AddDirectory("/max");
    board.files.AddFile("/max/MSGAREA.CTL", "");
    board.files.AddFile("SQUISH.CFG", "");
    board.files.AddFile("sqafix.cfg", "");
    for (int i = 1; i <= 5; ++i) board.files.AddFile("list" + std::to_string(i), "");
  }

  // The state after the command line, or nothing when it stopped the run.
  std::optional<RunState> Process(const std::vector<std::string>& arguments) {
    return Process(board.platform, arguments);
  }
  // ProcessCommandLine returns nothing and reports refusal by stopping the program, which arrives
  // here as a ProgramStop. A normal return therefore means the run can go ahead, and the state is
  // handed back. The files stay in the fixture, so the output begun is still there for the test to
  // examine.
  std::optional<RunState> Process(Platform& platform, const std::vector<std::string>& arguments) {
    RunState state;
    // Lets go of the files of the command line before, so that what a test finds in them
    // afterwards comes from this call.
    files = RunFiles();
    try {
      ProcessCommandLine(platform, arguments, modes, state, files);
    } catch (const ProgramStop&) {
      return std::nullopt;
    }
    return state;
  }

  // The output of the last command line is begun for `path`: its new file
  // lies beside the name, and nothing is under the name yet.
  void ExpectOutputBegunFor(const MemoryFileSystem& on, const std::string& path) {
    // An ASSERT in a helper leaves only the helper, not the test that called it. Here it keeps the
    // next line from following an output that was not set.
    ASSERT_TRUE(files.Output);
    const std::string& temporary = files.Output->TemporaryPath();
    // The new file must lie in the output's own directory, as it takes over the output's name
    // later: for "/max/MSGAREA.TRV" it is a "tarnvel." file in "/max".
    EXPECT_EQ(DirectoryPart(PosixPathStyle(), temporary), DirectoryPart(PosixPathStyle(), path));
    EXPECT_TRUE(on.Exists(temporary)) << temporary;
    EXPECT_FALSE(on.Exists(path));
  }

  // Joins the rows from the given one down to 25, then drops the blank rows at the end. Text in
  // one row followed by blank ones comes back as that text with a single line end, and a wholly
  // blank stretch as one line end. The size test in the loop comes first because the subtraction
  // would wrap round on a text shorter than two characters.
  std::string ScreenFromRow(int row) {
    std::string text;
    for (int r = row; r <= 25; ++r) text += board.screen.RowText(r) + "\n";
    while (text.size() >= 2 && text.substr(text.size() - 2) == "\n\n") text.pop_back();
    return text;
  }

  // Declared before the run's files and so destroyed after them: an output begun on this board's
  // file system must be let go while that file system still exists.
  FakeBoard board;
  ModeList modes = MakeModes();
  RunFiles files;  // of the last command line
};

// Every case already names both files that add mode needs, so the last argument alone is what
// brings up the usage screen. It is the plain one, without a line about a missing option.
TEST_F(CommandLineTest, UnrecognisedArgumentsShowTheUsageScreen) {
  const std::vector<std::vector<std::string>> cases = {
      {"-TSQUISH.CFG", "-M/max/MSGAREA.CTL", "-A"},
      {"-TSQUISH.CFG", "-M/max/MSGAREA.CTL", "/ALIGN"},
      {"-TSQUISH.CFG", "-M/max/MSGAREA.CTL", "-ALIGNED"},
      {"-TSQUISH.CFG", "-M/max/MSGAREA.CTL", "-P"},
      {"-TSQUISH.CFG", "-M/max/MSGAREA.CTL", "-X"},
      {"-TSQUISH.CFG", "-M/max/MSGAREA.CTL", "x"},
      {"-TSQUISH.CFG", "-M/max/MSGAREA.CTL", "-"},
      {"-TSQUISH.CFG", "-M/max/MSGAREA.CTL", "-B"},
  };
  for (const auto& arguments : cases) {
    // The whole screen is compared, so each case starts on a board that shows nothing from the one
    // before.
    FakeBoard fresh;
    fresh.files.AddDirectory("/max");
    fresh.files.AddFile("/max/MSGAREA.CTL", "");
    fresh.files.AddFile("SQUISH.CFG", "");
    EXPECT_EQ(fresh.Run(arguments), 1);
    EXPECT_EQ(fresh.Snapshot(), UsageText()) << testing::PrintToString(arguments);
    EXPECT_FALSE(fresh.files.Exists("/max/MSGAREA.TRV"));
  }
}

// A command line that lacks what its mode needs: the usage screen, with a
// line above it that names the first option missing.
TEST_F(CommandLineTest, AMissingOptionIsNamedAboveTheUsageText) {
  const std::string control = "Missing option : -M<path/file> (MSGAREA.CTL)";
  const std::string squish = "Missing option : -T<path/file> (SQUISH.CFG)";
  const std::string lists =
      "Missing option : -B<path/file> or -R<path/file> (BACKBONE.NA or SQAFIX.CFG)";
  // A bare "-T", "-M" or "-R" counts the same as leaving it out. The order of the checks belongs
  // to the mode: "-Desc" alone is told about the lists before the control file. A bare "-O" has
  // its own wording, since no mode requires an output name but one that is given must not be
  // empty. Add mode without -M is not among the cases because it asks the user instead.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"-M/max/MSGAREA.CTL"}, squish},
      {{"-M/max/MSGAREA.CTL", "-T"}, squish},
      {{"-Kill", "-TSQUISH.CFG"}, control},
      {{"-Align", "-TSQUISH.CFG", "-M"}, control},
      {{"-Kill"}, squish},  // the first of the two
      {{"-Desc", "-M/max/MSGAREA.CTL"}, lists},
      {{"-Desc", "-M/max/MSGAREA.CTL", "-R", "-TSQUISH.CFG"}, lists},
      {{"-Desc"}, lists},
      {{"-TSQUISH.CFG", "-M/max/MSGAREA.CTL", "-O"}, "Missing file name : -O<path/file>"},
  };
  for (const auto& [arguments, missing] : cases) {
    FakeBoard fresh;
    fresh.files.AddDirectory("/max");
    fresh.files.AddFile("/max/MSGAREA.CTL", "");
    fresh.files.AddFile("SQUISH.CFG", "");
    EXPECT_EQ(fresh.Run(arguments), 1);
    EXPECT_EQ(fresh.Snapshot(), UsageText(missing)) << testing::PrintToString(arguments);
    EXPECT_FALSE(fresh.files.Exists("/max/MSGAREA.TRV"));
    // Looking for the output's name would miss a new file begun under its temporary name and
    // removed again, so the creations themselves are counted.
    EXPECT_EQ(fresh.files.Count(MemoryFileSystem::Operation::kCreate), 0);
  }
}

TEST_F(CommandLineTest, SwitchesAreCaseBlindAndTheLastModeWins) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"-align"}, "-ALIGN"},         {{"-Align"}, "-ALIGN"},
      {{"-ALIGN"}, "-ALIGN"},         {{"-kill"}, "-KILL"},
      {{"-DESC", "-KILL"}, "-KILL"},  {{"-KILL", "-DESC"}, "-DESC"},
      {{}, ""},
  };
  for (const auto& [switches, mode] : cases) {
    std::vector<std::string> arguments = switches;
    // One tail that satisfies every mode: -KILL and -ALIGN need the control file and SQUISH.CFG,
    // -DESC needs the control file and a list. The switches come first, so the file options after
    // them must leave the mode alone.
    arguments.insert(arguments.end(), {"-M/max/MSGAREA.CTL", "-TSQUISH.CFG", "-Blist1"});
    std::optional<RunState> state = Process(arguments);
    ASSERT_TRUE(state) << testing::PrintToString(switches);
    EXPECT_EQ(state->Mode->Switch(), mode) << testing::PrintToString(switches);
  }
  std::optional<RunState> state = Process({"-pass", "-TSQUISH.CFG", "-M/max/MSGAREA.CTL"});
  ASSERT_TRUE(state);
  EXPECT_TRUE(state->IgnorePassThrough);
}

TEST_F(CommandLineTest, PathsKeepTheirCaseAndTheFirstCharacterIsNotExamined) {
  // In "/m/max/MSGAREA.CTL" the slash is skipped, "m" is the letter and "/max/MSGAREA.CTL" is the
  // path. In "xtSQUISH.CFG" the "x" is skipped in the same way. The lower-case letters pick the
  // option without changing the case of what follows.
  std::optional<RunState> state =
      Process({"/m/max/MSGAREA.CTL", "xtSQUISH.CFG", "-rsqafix.cfg", "-olower.out"});
  ASSERT_TRUE(state);
  EXPECT_EQ(state->ControlFilePath, "/max/MSGAREA.CTL");
  EXPECT_EQ(state->SquishCfgPath, "SQUISH.CFG");
  EXPECT_EQ(state->SqaFixCfgPath, "sqafix.cfg");
  EXPECT_TRUE(state->HaveSqaFix());
  EXPECT_EQ(state->OutputPath, "lower.out");
  ExpectOutputBegunFor(board.files, "lower.out");
}

TEST_F(CommandLineTest, TheDefaultOutputGoesBesideTheControlFile) {
  const PathStyle posix = PosixPathStyle(), windows = WindowsPathStyle("C:\\TEMP");
  // The same control file can give different outputs under the two styles. "C:\MAX\MSGAREA.CTL"
  // has no separator for the POSIX style, so the output is a bare name; the Windows style cuts
  // after the last backslash and keeps "C:\MAX\". "C:MSGAREA.CTL" is cut after the colon and no
  // backslash is put in, which would turn a path relative to the drive's current directory into
  // one at its root.
  const struct {
    const PathStyle& paths;
    const char* control_file;
    const char* output;
  } cases[] = {
      {posix, "/max/MSGAREA.CTL", "/max/MSGAREA.TRV"},
      {posix, "msg/areas.ctl", "msg/MSGAREA.TRV"},
      {posix, "MSGAREA.CTL", "MSGAREA.TRV"},
      {posix, "C:\\MAX\\MSGAREA.CTL", "MSGAREA.TRV"},
      {windows, "C:\\MAX\\MSGAREA.CTL", "C:\\MAX\\MSGAREA.TRV"},
      {windows, "c:\\max\\msgarea.ctl", "c:\\max\\MSGAREA.TRV"},
      {windows, "C:MSGAREA.CTL", "C:MSGAREA.TRV"},
      {windows, "\\\\BBS\\MAX\\MSGAREA.CTL", "\\\\BBS\\MAX\\MSGAREA.TRV"},
      {windows, "max/MSGAREA.CTL", "max/MSGAREA.TRV"},
      {windows, "MSGAREA.CTL", "MSGAREA.TRV"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DefaultOutputPath(c.paths, c.control_file, false), c.output) << c.control_file;
    // With no control file the path passed in has no say: the output goes to the current directory
    // whatever directory that path names.
    EXPECT_EQ(DefaultOutputPath(c.paths, c.control_file, true), "MSGAREA.TRV") << c.control_file;
  }
  std::optional<RunState> state = Process({"-M/max/MSGAREA.CTL", "-TSQUISH.CFG"});
  ASSERT_TRUE(state);
  EXPECT_EQ(state->OutputPath, "/max/MSGAREA.TRV");
  ExpectOutputBegunFor(board.files, "/max/MSGAREA.TRV");
}

// "none.ctl" does not exist, so the run going ahead also shows that a replaced -M is not opened.
TEST_F(CommandLineTest, LastFileOptionWins) {
  board.files.AddFile("other.ctl", "");
  // Taken after other.ctl is added, so that the one file more at the end can only be the new file
  // of "b".
  size_t files_before = board.files.Files().size();
  std::optional<RunState> state =
      Process({"-Mnone.ctl", "-Mother.ctl", "-TSQUISH.CFG", "-Oa", "-Ob"});
  ASSERT_TRUE(state);
  EXPECT_EQ(state->ControlFilePath, "other.ctl");
  EXPECT_EQ(state->OutputPath, "b");
  ExpectOutputBegunFor(board.files, "b");
  EXPECT_EQ(board.files.Files().size(), files_before + 1) << "nothing made for a";
}

// The fifth list names a file that is not there. Only the first four are proven readable, so it
// does not stop the run.
TEST_F(CommandLineTest, FourEchoListsAreKeptAndAFifthIsNotLookedAt) {
  std::optional<RunState> state =
      Process({"-M/max/MSGAREA.CTL", "-TSQUISH.CFG", "-Blist1", "-Blist2", "-Blist3",
               "-Blist4", "-Bdoes-not-exist"});
  ASSERT_TRUE(state);
  EXPECT_EQ(state->EchoListPaths,
            (std::vector<std::string>{"list1", "list2", "list3", "list4"}));
}

TEST_F(CommandLineTest, LongEchoListPathsAreKeptWhole) {
  // 5 + 120 + 3 = 128 characters, with the part that tells the file type at the very end, where a
  // cut would show.
  std::string long_path = "/max/" + std::string(120, 'n') + ".na";
  board.files.AddFile(long_path, "");
  std::optional<RunState> state =
      Process({"-M/max/MSGAREA.CTL", "-TSQUISH.CFG", "-B" + long_path});
  ASSERT_TRUE(state);
  EXPECT_EQ(state->EchoListPaths, std::vector<std::string>{long_path});
}

// "-X" would bring up the usage screen, but the list named before it is tried first, and its error
// is the one shown.
TEST_F(CommandLineTest, AnEchoListThatCannotBeOpenedStopsBeforeLaterArguments) {
  EXPECT_FALSE(Process({"-Bmissing.na", "-X"}));
  // Process does not go through the board's Run, so no banner stands above the report and its
  // leading empty line is row 1.
  EXPECT_EQ(ScreenFromRow(1), "\nError accessing : missing.na\n\nReason : File not found\n");
}

TEST_F(CommandLineTest, FileErrorsNameThePathAndCostNoFile) {
  struct Case {
    std::vector<std::string> arguments;
    std::string path;
    std::string reason;
  };
  const Case cases[] = {
      {{"-Mnone/MSGAREA.CTL", "-TSQUISH.CFG"}, "none/MSGAREA.CTL", "Path not found"},
      {{"-M/max/MSGAREA.CTL", "-Tnone.cfg"}, "none.cfg", "File not found"},
      {{"-M/max/MSGAREA.CTL", "-TSQUISH.CFG", "-Ono/such/out"}, "no/such/out", "Path not found"},
      // After the output is begun.
      {{"-M/max/MSGAREA.CTL", "-TSQUISH.CFG", "-Rnone.cfg"}, "none.cfg", "File not found"},
      {{"-M/max", "-TSQUISH.CFG"}, "/max", "Access denied"},
  };
  for (const Case& c : cases) {
    FakeBoard fresh;
    fresh.files.AddDirectory("/max");
    fresh.files.AddFile("/max/MSGAREA.CTL", "");
    // An output left by an earlier run, with content of its own. It must come through each failure
    // unchanged, also when the failure comes after the new output is begun.
    fresh.files.AddFile("/max/MSGAREA.TRV", "corrected by hand\r\n");
    fresh.files.AddFile("SQUISH.CFG", "");
    std::vector<std::string> before = fresh.files.Files();
    EXPECT_EQ(fresh.Run(c.arguments), 1);
    // The control file is opened while the status line is still unfinished, so its errors follow
    // that line directly. Once it is open the line is ended, and later errors stand one row lower:
    // "none.cfg" has two empty lines above its report, "none/MSGAREA.CTL" has one.
    std::string expected = BannerText() + "Processing command line\n";
    if (c.path != "/max/MSGAREA.CTL" && c.path != "none/MSGAREA.CTL" && c.path != "/max")
      expected += "\n";  // the line end after the control file opened
    expected += "\nError accessing : " + c.path + "\n\nReason : " + c.reason + "\n";
    EXPECT_EQ(fresh.Snapshot(), expected) << c.path;
    // Comparing the full list of names also catches a new file left behind under its temporary
    // name. The -Rnone.cfg case depends on this, as it fails with the output already begun.
    EXPECT_EQ(fresh.files.Files(), before) << c.path;
    EXPECT_EQ(fresh.files.Contents("/max/MSGAREA.TRV"), "corrected by hand\r\n") << c.path;
  }
}

// The Unix board's area file: picked by its name, with sys_path from the
// board's main file two directories up.
TEST_F(CommandLineTest, AnAreaFileOfTheUnixBoardIsReadWithItsMainFile) {
  const std::string dir = "/bbs/config/areas/msg/";
  // Kept with its "../.." unresolved, because the inputs recorded by the run and the paths in its
  // reports are compared in this very spelling. It leads from /bbs/config/areas/msg to
  // /bbs/config/maximus.toml.
  const std::string main = dir + "../../maximus.toml";
  // A main file without sys_path and no main file at all both leave the path unset and let the run
  // go on. They differ in the inputs: a main file that was read is one, an absent one is not.
  const struct {
    std::string control;
    std::optional<std::string> main_file;
    std::optional<std::string> sys_path;
  } cases[] = {
      {dir + "areas.toml", "sys_path = \"/var/bbs\"\n", "/var/bbs"},
      {dir + "AREAS.TOML", "# no sys_path here\nsystem_name = \"x\"\n", std::nullopt},
      {dir + "areas.Toml", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    FakeBoard fresh;
    fresh.files.AddDirectory("/bbs/config/areas/msg");
    fresh.files.AddFile(c.control, "[[area]]\ntag = \"A\"\n");
    fresh.files.AddFile("SQUISH.CFG", "");
    if (c.main_file) fresh.files.AddFile(main, *c.main_file);
    // Runs on the case's own platform, while the files it opens land in the fixture's member and
    // have to be dropped before that board goes.
    std::optional<RunState> state = Process(fresh.platform, {"-M" + c.control, "-TSQUISH.CFG"});
    ASSERT_TRUE(state) << c.control;
    EXPECT_TRUE(state->NgAreaFile) << c.control;
    EXPECT_EQ(state->NgSysPath, c.sys_path) << c.control;
    EXPECT_EQ(state->OutputPath, dir + "MSGAREA.TRV") << c.control;
    EXPECT_EQ(files.Control->LineEnd(), "\n") << c.control;
    // The main file is named by no argument, so it has to be put among the inputs when it is read;
    // otherwise the output could be written over it.
    bool main_is_input = std::find(files.Inputs.begin(), files.Inputs.end(), main) != files.Inputs.end();
    EXPECT_EQ(main_is_input, c.main_file.has_value()) << c.control;
    files = RunFiles();  // its output is on this board's files
  }
  std::optional<RunState> ctl = Process({"-M/max/MSGAREA.CTL", "-TSQUISH.CFG"});
  ASSERT_TRUE(ctl);
  EXPECT_FALSE(ctl->NgAreaFile);
}

// What the BBS's loader would not load stops the run before the output is
// begun, naming the file and the line; an output of an earlier run stays.
TEST_F(CommandLineTest, AnAreaFileTheBoardCannotLoadIsRefusedWithItsLine) {
  const std::string dir = "/bbs/config/areas/msg/";
  const std::string areas = dir + "areas.toml";
  const std::string main = dir + "../../maximus.toml";
  const struct {
    std::string areas_bytes;
    std::string main_bytes;
    std::string report;
  } cases[] = {
      {"[[area]]\ntag = 'A'\n", "",
       "Error reading : " + areas +
           " line 2\n\nReason : A single-quoted string (the BBS reads double quotes only)"},
      {"# areas\n[[area]]\nstyle = [\"Pub\",\n  \"Echo\"]\n", "",
       "Error reading : " + areas +
           " line 4\n\nReason : Neither a table header nor key = value (an array over two lines?)"},
      {"[[area]]\nrenum_max = \"9\"\n", "",
       "Error reading : " + areas + " line 2\n\nReason : \"renum_max\" of an area is not an integer"},
      {"[[area]]\ntag = \"A\"\n", "sys_path = 7\n",
       "Error reading : " + main + " line 1\n\nReason : \"sys_path\" is not a double-quoted string"},
      {"[[area]]\ntag = \"A\"\n", "sys_path = \"/bbs\n[x\n",
       "Error reading : " + main + " line 2\n\nReason : A [table] header not closed by \"]\""},
  };
  for (const auto& c : cases) {
    FakeBoard fresh;
    fresh.files.AddDirectory("/bbs/config/areas/msg");
    fresh.files.AddFile(areas, c.areas_bytes);
    fresh.files.AddFile(main, c.main_bytes);
    fresh.files.AddFile(dir + "MSGAREA.TRV", "an earlier run's\n");
    fresh.files.AddFile("SQUISH.CFG", "");
    std::vector<std::string> before = fresh.files.Files();
    EXPECT_EQ(fresh.Run({"-Kill", "-M" + areas, "-TSQUISH.CFG"}), 1) << c.report;
    std::string screen = fresh.Snapshot();
    // Only the end of the screen is compared. The "\n" in front makes sure the report starts on a
    // line of its own.
    EXPECT_TRUE(screen.ends_with("\n" + c.report + "\n")) << screen;
    EXPECT_EQ(fresh.files.Files(), before) << c.report;
    EXPECT_EQ(fresh.files.Contents(dir + "MSGAREA.TRV"), "an earlier run's\n");
    EXPECT_EQ(fresh.files.Count(MemoryFileSystem::Operation::kCreate), 0) << c.report;
  }
  // The file is read whole, so its size is bounded (a device that never
  // ends is refused here too).
  {
    FakeBoard fresh;
    fresh.files.AddDirectory("/bbs/config/areas/msg");
    // Each byte is a line end, so this is 4,000,001 lines, one more than the limit of 4,000,000.
    fresh.files.AddFile(areas, std::string(4'000'001, '\n'));
    fresh.files.AddFile("SQUISH.CFG", "");
    EXPECT_EQ(fresh.Run({"-M" + areas, "-TSQUISH.CFG"}), 1);
    EXPECT_TRUE(fresh.Snapshot().ends_with("\nError reading : " + areas +
                                           "\n\nReason : The file has more than 4000000 lines\n"))
        << fresh.Snapshot();
    EXPECT_EQ(fresh.files.Count(MemoryFileSystem::Operation::kCreate), 0);
  }
  // A main file that is there but is no file to read is no missing one.
  FakeBoard fresh;
  fresh.files.AddDirectory("/bbs/config/areas/msg");
  // A directory under the main file's name. An absent main file lets the run go on without
  // sys_path, so this failure must be kept apart from that one and stop the run.
  fresh.files.AddDirectory(main);
  fresh.files.AddFile(areas, "");
  fresh.files.AddFile("SQUISH.CFG", "");
  EXPECT_EQ(fresh.Run({"-M" + areas, "-TSQUISH.CFG"}), 1);
  EXPECT_TRUE(fresh.Snapshot().ends_with("\nError accessing : " + main + "\n\nReason : Access denied\n"))
      << fresh.Snapshot();
}

TEST_F(CommandLineTest, TheOutputMayBeNoneOfTheInputs) {
  // A second name for the same file: comparing path strings would not find it, so the check has to
  // tell whether two names lead to one file.
  board.files.Link("SQUISH.CFG", "/max/squish-link.cfg");
  const std::vector<std::vector<std::string>> cases = {
      {"-M/max/MSGAREA.CTL", "-TSQUISH.CFG", "-OSQUISH.CFG"},
      {"-M/max/MSGAREA.CTL", "-TSQUISH.CFG", "-O/max/MSGAREA.CTL"},
      {"-M/max/MSGAREA.CTL", "-TSQUISH.CFG", "-Rsqafix.cfg", "-Osqafix.cfg"},
      {"-M/max/MSGAREA.CTL", "-TSQUISH.CFG", "-Blist2", "-Olist2"},
      {"-M/max/MSGAREA.CTL", "-TSQUISH.CFG", "-O/max/squish-link.cfg"},
      // Files the run does not read are named as inputs all the same: -T in
      // Update-Description mode, a fifth echo list, a -T that a later one
      // replaces.
      {"-Desc", "-M/max/MSGAREA.CTL", "-Blist1", "-TSQUISH.CFG", "-OSQUISH.CFG"},
      {"-Desc", "-M/max/MSGAREA.CTL", "-Blist1", "-T/max/squish-link.cfg", "-OSQUISH.CFG"},
      {"-M/max/MSGAREA.CTL", "-TSQUISH.CFG", "-Blist1", "-Blist2", "-Blist3", "-Blist4", "-Blist5",
       "-Olist5"},
      {"-M/max/MSGAREA.CTL", "-Tlist5", "-TSQUISH.CFG", "-Olist5"},
  };
  for (const auto& arguments : cases) {
    std::string before = board.files.Contents("SQUISH.CFG");
    // All cases share the fixture's board, and the comparison below takes in the whole screen, so
    // the message of the case before must go first.
    board.screen.Clear();
    EXPECT_FALSE(Process(arguments)) << testing::PrintToString(arguments);
    EXPECT_EQ(board.Snapshot(), "\nCannot have the same input and output file!!!\n");
    EXPECT_EQ(board.files.Contents("SQUISH.CFG"), before);
  }
  board.files.AddFile("list1", "x");
  EXPECT_TRUE(Process({"-Desc", "-M/max/MSGAREA.CTL", "-Blist1", "-TSQUISH.CFG", "-Oelse"}));
}

TEST_F(CommandLineTest, AnOutputNameFlippedToAnInputOnceCheckedTouchesNoInput) {
  // Someone puts a link to SQUISH.CFG under the output's name after the
  // name was checked, just before the output is begun: the name is not
  // opened, and the link is what the output replaces in the end.
  class Flipping : public MemoryFileSystem {
   public:
    // The hook sits in the call that begins the output, which comes after the names were compared.
    // That puts the link in place at the last moment, when no check by name can see it any more.
    std::unique_ptr<NewOutput> CreateOutput(const std::string& path, const std::string& prefix,
                                            FileFailure* failure) override {
      if (path == "out") Link("SQUISH.CFG", "out");
      return MemoryFileSystem::CreateOutput(path, prefix, failure);
    }
  };
  // A file system apart from the fixture's, so the files of SetUp are not on it and the needed
  // ones are added again. WithFiles pairs it with the board's screen, which is why the result is
  // read from the board.
  Flipping files;
  files.AddDirectory("/max");
  files.AddFile("/max/MSGAREA.CTL", "");
  files.AddFile("SQUISH.CFG", "EchoArea FOO /msg/foo\r\n");
  Platform platform = board.WithFiles(files);
  EXPECT_EQ(RunTarnvel(platform, {"-M/max/MSGAREA.CTL", "-TSQUISH.CFG", "-Oout"}), 0);
  EXPECT_NE(board.Snapshot().find("Tarnvel added 1 area to out"), std::string::npos)
      << board.Snapshot();
  // Had the output been opened by its name, the write would have gone through the link and into
  // this file.
  EXPECT_EQ(files.Contents("SQUISH.CFG"), "EchoArea FOO /msg/foo\r\n");
  // Searching backwards from position 0 can match only at position 0, so this tests that the
  // content begins with the text.
  EXPECT_EQ(files.Contents("out").rfind("MsgArea FOO", 0), 0u);
}

TEST_F(CommandLineTest, IncludedAndAreasBbsFilesAreInputsToo) {
  // Neither of the two files is named in an argument. They are found by following SQUISH.CFG to
  // echoes.cfg and from there to AREAS.BBS, so that reading has to be finished before the output
  // is compared with the inputs.
  board.files.AddFile("SQUISH.CFG", "Include /max/echoes.cfg\r\n");
  board.files.AddFile("/max/echoes.cfg", "EchoArea A /a\r\nAreasBBS AREAS.BBS\r\n");
  board.files.AddFile("AREAS.BBS", "2:250/17 Board ! Sysop\r\n$/msg/b B\r\n");
  board.files.Link("AREAS.BBS", "/max/areas-link.bbs");
  for (const char* output : {"/max/echoes.cfg", "AREAS.BBS", "/max/areas-link.bbs"}) {
    board.screen.Clear();
    EXPECT_FALSE(Process({"-M/max/MSGAREA.CTL", "-TSQUISH.CFG", std::string("-O") + output}))
        << output;
    EXPECT_EQ(board.Snapshot(), "\nCannot have the same input and output file!!!\n") << output;
  }
  EXPECT_EQ(board.files.Contents("/max/echoes.cfg"), "EchoArea A /a\r\nAreasBBS AREAS.BBS\r\n");
  EXPECT_EQ(board.files.Contents("AREAS.BBS"), "2:250/17 Board ! Sysop\r\n$/msg/b B\r\n");
  EXPECT_TRUE(Process({"-M/max/MSGAREA.CTL", "-TSQUISH.CFG", "-Oelse"}));
}

TEST_F(CommandLineTest, AnIncludeThatFailsStopsTheRunBeforeTheOutputIsMade) {
  board.files.AddFile("/max/MSGAREA.TRV", "kept");
  // A file that includes itself, an include that is missing and a missing AreasBBS file. The last
  // of them is still in place for the -Desc line after the loop, which goes ahead regardless.
  for (const char* config : {"Include SQUISH.CFG\r\n", "Include MISSING.CFG\r\n",
                             "AreasBBS MISSING.BBS\r\n"}) {
    board.files.AddFile("SQUISH.CFG", config);
    EXPECT_EQ(board.Run({"-M/max/MSGAREA.CTL", "-TSQUISH.CFG"}), 1) << config;
    EXPECT_EQ(board.files.Contents("/max/MSGAREA.TRV"), "kept") << config;
    // Nothing extra may stay behind either, so the directories are compared as a full list.
    EXPECT_EQ(board.files.Directories(), (std::vector<std::string>{"", "/max", "/tmp"}));
  }
  // In Update-Description mode SQUISH.CFG is not read at all.
  EXPECT_TRUE(Process({"-Desc", "-M/max/MSGAREA.CTL", "-Blist1", "-TSQUISH.CFG"}));
}

TEST_F(CommandLineTest, UpdateDescriptionNeedsAnEchoListOrSqaFixButNoSquish) {
  EXPECT_FALSE(Process({"-Desc", "-M/max/MSGAREA.CTL"}));
  std::optional<RunState> state = Process({"-Desc", "-M/max/MSGAREA.CTL", "-Rsqafix.cfg"});
  ASSERT_TRUE(state);
  EXPECT_EQ(state->SquishCfgPath, "");
  // The file named here does not exist. That the run goes ahead is the proof that it is not
  // opened, though its name still counts as an input when the output is checked.
  state = Process({"-Desc", "-M/max/MSGAREA.CTL", "-Tmissing.cfg", "-Blist1"});
  ASSERT_TRUE(state) << "the T argument is not opened in this mode";
}

TEST_F(CommandLineTest, WithoutAControlFileAddModeAsksAndGoesOnWithY) {
  for (int key : {'y', 'Y'}) {
    FakeBoard fresh;
    fresh.files.AddFile("SQUISH.CFG", "");
    fresh.keyboard.KeyForWait(key);
    // Process skips the part of a run that puts the status line on the screen, so it is written
    // here at row 9, where the dialogue expects it.
    fresh.screen.MoveTo(1, 9);
    fresh.screen.WriteLine("Processing command line");
    std::optional<RunState> state = Process(fresh.platform, {"-TSQUISH.CFG"});
    ASSERT_TRUE(state);
    EXPECT_TRUE(state->NoControlFile);
    EXPECT_EQ(state->OutputPath, "MSGAREA.TRV");
    ExpectOutputBegunFor(fresh.files, "MSGAREA.TRV");
    EXPECT_FALSE(fresh.files.Exists("tmp.txt")) << "no scratch file in the current directory";
    // The sounds belong to the answer yes; a refusal makes none.
    EXPECT_EQ(fresh.sound.events,
              (std::vector<std::string>{"tone 777", "sleep 777", "stop", "sleep 1000"}));
    // The log leaves out the empty row 8.
    EXPECT_EQ(fresh.Snapshot() + "\n", BannerText()) << "the dialogue is cleared away";
    // Without a control file the run still gets one to work on, with nothing in it, so Control can
    // be followed in both cases.
    EXPECT_TRUE(files.Control->IsEmpty());
    files = RunFiles();  // its output is on this board's files
  }
}

TEST_F(CommandLineTest, TheDialogueShowsItsQuestionBelowTheStatusLine) {
  board.files.AddFile("SQUISH.CFG", "");
  std::string seen;
  // The dialogue is cleared away once it is answered, so its rows are copied at the moment the
  // program starts waiting for the key. Rows 9 to 14 run from the status line to the question.
  board.keyboard.before_wait = [&] {
    for (int r = 9; r <= 14; ++r) seen += board.screen.RowText(r) + "\n";
  };
  board.keyboard.KeyForWait('n');
  EXPECT_EQ(board.Run({"-TSQUISH.CFG"}), 1);
  EXPECT_EQ(seen,
            "Processing command line\n\nNo MSGAREA.CTL file specified!\n\n"
            "Tarnvel can continue without one if you wish to do so.\n"
            "Continue anyway? (y/n)\n");
  // Refusing shows the plain usage screen: the user was asked about the control file, so no line
  // names it as missing.
  EXPECT_EQ(board.Snapshot(), UsageText());
}

TEST_F(CommandLineTest, AnyOtherAnswerOrTheEndOfInputRefuses) {
  for (int key : std::vector<int>{'n', 'x', Keyboard::kExtendedKey, Keyboard::kNoMoreKeys}) {
    FakeBoard fresh;
    fresh.files.AddFile("SQUISH.CFG", "");
    // The end of input is not a key to be queued. For that case the queue stays empty, and the
    // wait finds no more keys by itself.
    if (key != Keyboard::kNoMoreKeys) fresh.keyboard.KeyForWait(key);
    EXPECT_EQ(fresh.Run({"-TSQUISH.CFG"}), 1);
    EXPECT_EQ(fresh.Snapshot(), UsageText()) << key;
    EXPECT_TRUE(fresh.sound.events.empty());
  }
}

// The other two inputs are given, so the control file is the one thing missing, whichever of the
// modes is asked for.
TEST_F(CommandLineTest, OtherModesWithoutAControlFileGetNoDialogue) {
  for (const char* mode : {"-Kill", "-Align", "-Desc"}) {
    FakeBoard fresh;
    fresh.files.AddFile("SQUISH.CFG", "");
    fresh.files.AddFile("list1", "");
    // A waiting "y" would carry the run past a dialogue if one came up, and the usage screen
    // expected below would not appear.
    fresh.keyboard.KeyForWait('y');
    EXPECT_EQ(fresh.Run({mode, "-TSQUISH.CFG", "-Blist1"}), 1);
    EXPECT_EQ(fresh.Snapshot(), UsageText("Missing option : -M<path/file> (MSGAREA.CTL)"))
        << mode;
  }
}

}  // namespace
}  // namespace tarnvel
