// SPDX-License-Identifier: GPL-2.0-or-later
#include "synchroniser/run/driver.h"

#include <algorithm>
#include <cerrno>
#include <map>
#include <optional>
#include <set>

#include <gtest/gtest.h>

#include "common/info_switches.h"
#include "platform/paths.h"
#include "synchroniser/run/console.h"
#include "tests/support/fake_board.h"

namespace tarnvel {
namespace {

// A control file and a SQUISH.CFG of one area in /max, on files of a
// test's own.
void AddSmallBoard(MemoryFileSystem& files) {
  files.AddDirectory("/max");
  // The empty control file holds no block for FIDO.SYSOP, so a run in add mode adds one area,
  // while a -Kill run finds nothing to change.
  files.AddFile("/max/MSGAREA.CTL", "");
  files.AddFile("/max/SQUISH.CFG", "EchoArea FIDO.SYSOP /msg/sysop -$\r\n");
}

// Each test gets a fresh board with one Squish area, an empty control file and four empty echo
// lists. A test that adds files of its own after SetUp takes `inputs` again before the run;
// otherwise ExpectNothingLeftBehind would report the test's own files as left over.
class DriverTest : public testing::Test {
 protected:
  void SetUp() override {
    board.files.AddDirectory("/max");
    board.files.AddFile("/max/MSGAREA.CTL", "");
    board.files.AddFile("/max/SQUISH.CFG", "EchoArea FIDO.SYSOP /msg/sysop -$\r\n");
    board.files.AddFile("/max/SQAFIX.CFG", "");
    for (int i = 1; i <= 4; ++i) board.files.AddFile("/max/list" + std::to_string(i), "");
    inputs = board.files.Files();
  }

  // Only the inputs are left, and no directory but those there before.
  void ExpectNothingLeftBehind() {
    // Names are compared, not contents, so a test that cares what an old output holds checks that
    // on its own.
    EXPECT_EQ(board.files.Files(), inputs);
    // The root and /tmp are there though SetUp adds just /max. The work directory is made under
    // /tmp, so one that was not removed shows up here as an extra entry such as /tmp/tarnvel.1.
    EXPECT_EQ(board.files.Directories(), (std::vector<std::string>{"", "/max", "/tmp"}));
  }

  FakeBoard board;
  std::vector<std::string> inputs;
};

TEST_F(DriverTest, NoArgumentsShowTheUsageAndTouchNoFile) {
  EXPECT_EQ(board.Run({}), 0);
  EXPECT_EQ(board.Snapshot(), UsageText());
  // SetUp's AddFile calls do not count as creations, so the zeros speak for the run alone.
  EXPECT_EQ(board.files.Count(MemoryFileSystem::Operation::kOpen), 0);
  EXPECT_EQ(board.files.Count(MemoryFileSystem::Operation::kCreate), 0);
}

// A help switch anywhere asks for the usage screen: nothing else of the
// command line counts, and no file is looked at.
TEST_F(DriverTest, AHelpSwitchShowsTheUsageAndTouchesNoFile) {
  // Upper case counts as well as lower, and the switch is found behind others, even behind a -B
  // naming a file that is not there. The last list holds both kinds of switch, and help wins by
  // coming first.
  for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
           {"--help"}, {"-?"}, {"/?"}, {"--HELP"}, {"-Kill", "-M/max/MSGAREA.CTL", "-?"},
           {"-Bnosuch", "--help"}, {"-?", "--version"}}) {
    FakeBoard fresh;
    EXPECT_EQ(fresh.Run(arguments), 0);
    EXPECT_EQ(fresh.Snapshot(), UsageText()) << testing::PrintToString(arguments);
    EXPECT_EQ(fresh.files.Count(MemoryFileSystem::Operation::kOpen), 0);
    EXPECT_EQ(fresh.files.Count(MemoryFileSystem::Operation::kCreate), 0);
  }
}

TEST(FindInfoSwitchTest, TheFirstOfTheSwitchesCounts) {
  // Near misses are ordinary arguments: one dash in "-help", no dash before "?", more text after
  // "--help". With two switches the position decides, not the kind: "--version" before "-?" gives
  // kVersion, the reverse gives kHelp.
  const std::vector<std::pair<std::vector<std::string>, InfoSwitch>> cases = {
      {{}, InfoSwitch::kNone},
      {{"-Kill", "-MX"}, InfoSwitch::kNone},
      {{"-help", "-h", "?", "--helpme", "-??"}, InfoSwitch::kNone},
      {{"--help"}, InfoSwitch::kHelp},
      {{"-MX", "/?"}, InfoSwitch::kHelp},
      {{"--Version"}, InfoSwitch::kVersion},
      {{"--version", "-?"}, InfoSwitch::kVersion},
      {{"-?", "--version"}, InfoSwitch::kHelp},
  };
  for (const auto& [arguments, found] : cases)
    EXPECT_EQ(FindInfoSwitch(arguments), found) << testing::PrintToString(arguments);
  // A new version number changes this text and also the title that RunFramesTest looks for.
  EXPECT_EQ(VersionLine("tarnvel", kTarnvelVersion), "tarnvel 2.10");
}

TEST_F(DriverTest, ARunThatChangesNothingShowsItsFilesAndErasesTheOutput) {
  EXPECT_EQ(board.Run({"-M/max/MSGAREA.CTL", "-T/max/SQUISH.CFG", "-R/max/SQAFIX.CFG",
                       "-B/max/list1", "-B/max/list2", "-B/max/list3", "-B/max/list4", "-Kill"}),
            0);
  // Under -Kill the table names the control file and the Squish file; -R and the four -B lists are
  // given too but get no row. Without -O the output takes the control file's directory and name,
  // with the extension TRV.
  EXPECT_EQ(board.Snapshot(), BannerText() +
                                  "Input Files :\n"
                                  "Maximus MSGAREA.CTL  : /max/MSGAREA.CTL\n"
                                  "Squish SQUISH.CFG    : /max/SQUISH.CFG\n"
                                  "\n"
                                  "Output file          : /max/MSGAREA.TRV\n"
                                  "\n"
                                  "No areas changed, or no areas found.\n");
  ExpectNothingLeftBehind();
}

TEST_F(DriverTest, TheSummaryListsAtMostTwoEchoLists) {
  EXPECT_EQ(board.Run({"-Desc", "-M/max/MSGAREA.CTL", "-R/max/SQAFIX.CFG", "-B/max/list1",
                       "-B/max/list2", "-B/max/list3", "-O/max/new.ctl"}),
            0);
  // Three lists are given and two get a row, with the remark behind the second. There is no -T, so
  // no Squish row appears, and -O replaces the name that would come from the control file.
  EXPECT_EQ(board.Snapshot(),
            BannerText() +
                "Input Files :\n"
                "Maximus MSGAREA.CTL  : /max/MSGAREA.CTL\n"
                "SqaFix SQAFIX.CFG    : /max/SQAFIX.CFG\n"
                "BACKBONE.NA-type     : /max/list1\n"
                "BACKBONE.NA-type     : /max/list2  (more then two files were specified)\n"
                "\n"
                "Output file          : /max/new.ctl\n"
                "\n"
                "No areas changed, or no areas found.\n");
  ExpectNothingLeftBehind();
}

TEST_F(DriverTest, AddModeWithoutAControlFileSaysNoneSpecified) {
  // Without -M the run waits for a key before it goes on, and 'y' lets it continue.
  board.keyboard.KeyForWait('y');
  board.files.AddFile("/max/empty.cfg", "");
  // Taken again, since empty.cfg was added after SetUp.
  inputs = board.files.Files();
  EXPECT_EQ(board.Run({"-T/max/empty.cfg", "-B/max/list1"}), 0);
  // With no control file to take a directory from, the output's default name stands bare. No
  // closing line about areas follows the table here.
  EXPECT_EQ(board.Snapshot(), BannerText() +
                                  "Input Files :\n"
                                  "Maximus MSGAREA.CTL  : None specified!\n"
                                  "Squish SQUISH.CFG    : /max/empty.cfg\n"
                                  "BACKBONE.NA-type     : /max/list1\n"
                                  "\n"
                                  "Output file          : MSGAREA.TRV\n");
  ExpectNothingLeftBehind();
}

// The text with every `end` taken out: what is left must hold no CR or LF.
std::string WithoutLineEnds(std::string text, const std::string& end) {
  // A bar takes the place of each end. Plain removal of the inner CR LF from CR CR LF LF would
  // join the outer two into another CR LF and hide them. The search goes on from the bar, and
  // `end` must not be empty, or it would match at the same place for good.
  for (size_t at = text.find(end); at != std::string::npos; at = text.find(end, at))
    text.replace(at, end.size(), "|");
  return text;
}

TEST(DriverLineEndTest, TheOutputsLinesEndAsTheControlFilesFirstLineDoes) {
  const std::vector<std::vector<std::string>> modes = {
      {"-M/MSGAREA.CTL", "-T/SQUISH.CFG"},
      {"-Desc", "-M/MSGAREA.CTL", "-R/SQAFIX.CFG"},
      {"-Align", "-M/MSGAREA.CTL", "-T/SQUISH.CFG"},
      {"-Kill", "-M/MSGAREA.CTL", "-T/SQUISH.CFG"},
  };
  struct Case {
    std::string control;
    std::string end;  // that the output's lines end with
  };
  const std::string block = "; board\nMsgArea OLD\n  Tag old\n  Desc Old\nEnd MsgArea\n";
  // Swaps each LF of the template for the wanted end, so "\r\n" turns the five lines of `block`
  // into five CR LF lines.
  auto with = [](const std::string& lines, const std::string& end) {
    std::string text;
    for (char c : lines) text += c == '\n' ? end : std::string(1, c);
    return text;
  };
  const Case cases[] = {
      {with(block, "\n"), "\n"},
      {with(block, "\r"), "\r"},
      {with(block, "\r\n"), "\r\n"},
      // The first line decides.
      {"; board\n" + with(block, "\r\n"), "\n"},
      // No line end to follow: CR LF.
      {"; board without a line end", "\r\n"},
      {"", "\r\n"},
  };
  // Four modes times six cases are 24 runs. The four cases with the OLD block give an output in
  // each mode, 16 together; the two without a block give one in add mode alone, which makes 18.
  int outputs = 0;
  for (const std::vector<std::string>& mode : modes) {
    for (const Case& c : cases) {
      FakeBoard board;
      board.files.AddFile("/MSGAREA.CTL", c.control);
      board.files.AddFile("/SQUISH.CFG", "EchoArea NEW /msg/new -$\r\n");
      board.files.AddFile("/SQAFIX.CFG", "EchoArea OLD /msg/old \"Sqa\"\r\n");
      std::string what = mode[0] + " " + testing::PrintToString(c.control);
      EXPECT_EQ(board.Run(mode), 0) << what;
      // A run may leave no output, but only where the control file has no OLD block to change. A
      // mode that overlooked the block fails here.
      if (!board.files.Exists("/MSGAREA.TRV")) {
        EXPECT_EQ(c.control.find("OLD"), std::string::npos) << what << board.Snapshot();
        continue;
      }
      std::string output = board.files.Contents("/MSGAREA.TRV");
      ++outputs;
      // Stops the test before the subtraction below could wrap round on an output shorter than the
      // line end.
      ASSERT_GE(output.size(), c.end.size()) << what;
      EXPECT_EQ(output.substr(output.size() - c.end.size()), c.end) << what;
      // Catches mixed ends: where LF is expected, the CR of a stray CR LF stays in the text; where
      // CR is expected, its LF does.
      EXPECT_EQ(WithoutLineEnds(output, c.end).find_first_of("\r\n"), std::string::npos)
          << what << testing::PrintToString(output);
    }
  }
  EXPECT_EQ(outputs, 18) << "every mode changes the board's block; add mode also adds to none";
}

TEST(DriverLineEndTest, WithoutAControlFileTheLinesEndInCrLf) {
  FakeBoard board;
  board.keyboard.KeyForWait('y');
  // The Squish file's line ends in LF and the output still gets CR LF, so the Squish file has no
  // say in the line ends.
  board.files.AddFile("/SQUISH.CFG", "EchoArea NEW /msg/new -$\n");
  EXPECT_EQ(board.Run({"-T/SQUISH.CFG", "-O/NEW.CTL"}), 0);
  std::string output = board.files.Contents("/NEW.CTL");
  // 13 is the 11 characters of "MsgArea NEW" plus CR and LF.
  EXPECT_EQ(output.substr(0, 13), "MsgArea NEW\r\n");
  EXPECT_EQ(WithoutLineEnds(output, "\r\n").find_first_of("\r\n"), std::string::npos);
}

TEST_F(DriverTest, AMissingWorkDirectoryIsReportedWithATrailingSlash) {
  board.environment["TEMP"] = "/no/such";
  // An older output must survive a run that fails before it has anything to put in its place, so
  // its text is compared after the run.
  board.files.AddFile("/max/MSGAREA.TRV", "corrected by hand\r\n");
  inputs = board.files.Files();
  EXPECT_EQ(board.Run({"-M/max/MSGAREA.CTL", "-T/max/SQUISH.CFG"}), 1);
  EXPECT_EQ(board.Snapshot(), BannerText() +
                                  "Processing files, please wait. Press ESC to abort\n"
                                  "\n"
                                  "Error accessing : /no/such/\n"
                                  "\n"
                                  "Reason : Path not found\n");
  EXPECT_EQ(board.files.Contents("/max/MSGAREA.TRV"), "corrected by hand\r\n");
  ExpectNothingLeftBehind();
}

TEST_F(DriverTest, TheWorkDirectoryComesFromTheHostsVariablesOrItsFallback) {
  const PathStyle posix = PosixPathStyle();
  const PathStyle windows = WindowsPathStyle("C:\\WINDOWS\\TEMP\\");
  // An empty variable counts as not set. The POSIX cases fall from an empty TEMP to TMPDIR and
  // take TMPDIR over TMP; the Windows cases fall from an empty TEMP to TMP and pass over TMPDIR. A
  // separator is added where the directory lacks one, and "C:/WORK/" shows that a forward slash
  // will do on Windows.
  const struct {
    // A reference, so `posix` and `windows` have to outlive the table.
    const PathStyle& paths;
    std::map<std::string, std::string> environment;
    std::string dir;
  } cases[] = {
      {posix, {{"TEMP", "/work"}}, "/work/"},
      {posix, {{"TEMP", "/work/"}}, "/work/"},
      {posix, {{"TEMP", ""}, {"TMPDIR", "/tmpdir"}}, "/tmpdir/"},
      {posix, {{"TMPDIR", "/tmpdir"}, {"TMP", "/tmp2"}}, "/tmpdir/"},
      {posix, {}, "/tmp/"},
      {windows, {{"TEMP", "C:\\NOSUCH"}}, "C:\\NOSUCH\\"},
      {windows, {{"TEMP", "C:/WORK/"}}, "C:/WORK/"},
      {windows, {{"TEMP", ""}, {"TMP", "D:\\TMP"}}, "D:\\TMP\\"},
      {windows, {{"TMPDIR", "/tmpdir"}}, "C:\\WINDOWS\\TEMP\\"},
      {windows, {}, "C:\\WINDOWS\\TEMP\\"},
  };
  for (const auto& c : cases) {
    FakeBoard fresh(25, nullptr, c.paths);
    fresh.files.AddFile("SQUISH.CFG", "");
    fresh.files.AddFile("MSGAREA.CTL", "");
    fresh.environment = c.environment;
    // Making the work directory fails at the first try, so the error screen spells out the
    // directory the run picked. That way the directories in the table need not exist.
    fresh.files.FailAt(MemoryFileSystem::Operation::kMakeDir, 1, EACCES);
    EXPECT_EQ(fresh.Run({"-MMSGAREA.CTL", "-TSQUISH.CFG"}), 1);
    EXPECT_EQ(fresh.screen.RowText(11), "Error accessing : " + c.dir);
    EXPECT_EQ(fresh.screen.RowText(13), "Reason : Access denied");
  }
}

TEST(DriverWindowsPathsTest, DrivesAndBackslashesFromTheControlFileToTheWorkFiles) {
  // Records every name opened for reading, the work files' among them.
  class Recording : public MemoryFileSystem {
   public:
    using MemoryFileSystem::MemoryFileSystem;
    std::unique_ptr<ReadHandle> OpenForReading(const std::string& path,
                                               FileFailure* failure) override {
      // Noted before the call, so an opening that fails is recorded too.
      opened.insert(path);
      return MemoryFileSystem::OpenForReading(path, failure);
    }
    std::set<std::string> opened;
  };
  FakeBoard board(25, nullptr, WindowsPathStyle("C:\\TEMP"));
  // Built with the same path style that the platform below hands to the run, so both take names
  // apart by the same rules.
  Recording files(board.platform.paths);
  files.AddDirectory("C:\\MAX");
  files.AddFile("C:\\MAX\\MSGAREA.CTL", "");
  files.AddFile("C:\\MAX\\SQUISH.CFG", "EchoArea FIDO.SYSOP C:\\MSG\\SYSOP -$\r\n");
  files.AddFile("C:\\MAX\\SQAFIX.CFG", "");
  // The recording file system takes the place of the board's own; screen, keyboard and the rest
  // stay the board's, so board.Snapshot() shows this run. The braces fill Platform by position, so
  // a change in its order has to be followed here.
  Platform windows{board.screen, board.keyboard, board.sound,
                   board.sound,  files,          board.platform.environment,
                   board.platform.largest_block, board.platform.paths};
  EXPECT_EQ(RunTarnvel(windows, {"-MC:\\MAX\\MSGAREA.CTL", "-TC:\\MAX\\SQUISH.CFG",
                                 "-RC:\\MAX\\SQAFIX.CFG"}),
            0);
  std::string snapshot = board.Snapshot();
  EXPECT_NE(snapshot.find("\nOutput file          : C:\\MAX\\MSGAREA.TRV\n"), std::string::npos)
      << snapshot;
  EXPECT_NE(snapshot.find("\nTarnvel added 1 area to C:\\MAX\\MSGAREA.TRV\n"), std::string::npos);
  EXPECT_NE(files.Contents("C:\\MAX\\MSGAREA.TRV").find("Path             C:\\MSG\\SYSOP\r\n"),
            std::string::npos);
  // The set keeps a name after its file is erased, so it still tells where the work files were:
  // below the fallback directory, joined with a backslash. The count is 1 however often the file
  // was opened.
  EXPECT_EQ(files.opened.count("C:\\TEMP\\tarnvel.1\\SqshTmp\xFE.\xFE\xFE\xFE"), 1u);
  EXPECT_EQ(files.opened.count("C:\\TEMP\\tarnvel.1\\Sqaftmp\xFE.\xFE\xFE\xFE"), 1u);
  EXPECT_EQ(files.Directories(), (std::vector<std::string>{"", "C:\\MAX", "C:\\TEMP"}));
}

TEST_F(DriverTest, TooLittleMemoryIsRefusedBeforeAnything) {
  // One below the figure in the message, so the test sits right at the limit. The refusal comes
  // before the banner, which the expected screen lacks.
  board.largest_block = 15149;
  EXPECT_EQ(board.Run({"-M/max/MSGAREA.CTL", "-T/max/SQUISH.CFG"}), 1);
  EXPECT_EQ(board.Snapshot(),
            "Not enough memory to run\n"
            "\n"
            "Maximum block available : 15149\n"
            "Needed                  : 15150\n");
  EXPECT_FALSE(board.files.Exists("/max/MSGAREA.TRV"));
}

TEST_F(DriverTest, EscapeWhileExtractingAbortsTheRun) {
  board.keyboard.KeyAtPoll(1, Keyboard::kEscape);
  // An abort counts as a normal end with status 0, but no summary is shown, and what the run had
  // made so far is removed.
  EXPECT_EQ(board.Run({"-M/max/MSGAREA.CTL", "-T/max/SQUISH.CFG", "-R/max/SQAFIX.CFG"}), 0);
  EXPECT_EQ(board.Snapshot(), BannerText() + "\nTarnvel was aborted by the user!\n");
  ExpectNothingLeftBehind();
}

TEST_F(DriverTest, OtherKeysDoNotAbort) {
  board.keyboard.KeyAtPoll(1, 'x');
  board.keyboard.KeyAtPoll(2, Keyboard::kExtendedKey);
  EXPECT_EQ(board.Run({"-M/max/MSGAREA.CTL", "-T/max/SQUISH.CFG", "-Kill"}), 0);
  // Rows count from 1 here. The table's heading is in row 9, the two input files in 10 and 11, the
  // output in 13 after a blank row, and the closing line in 15 after another.
  EXPECT_EQ(board.screen.RowText(15), "No areas changed, or no areas found.");
}

TEST_F(DriverTest, AnOutputThatIsNoRegularFileIsNeverErased) {
  // Nothing changes, or ESC ends the run: a plain output would be erased,
  // but erasing /dev/null would take the device away.
  board.files.AddDevice("/max/null");
  inputs = board.files.Files();
  for (const char* ending :
       {"No areas changed, or no areas found.", "Tarnvel was aborted by the user!"}) {
    SCOPED_TRACE(ending);
    FakeBoard fresh;
    // Each ending starts from the same files, the device among them, so the first run cannot
    // affect the second.
    fresh.files = board.files;
    // The first letter tells the endings apart: 'T' belongs to the abort and needs ESC at the
    // first poll, while the other gets a key that is dropped.
    fresh.keyboard.KeyAtPoll(1, ending[0] == 'T' ? Keyboard::kEscape : 'x');
    EXPECT_EQ(fresh.Run({"-Kill", "-M/max/MSGAREA.CTL", "-T/max/SQUISH.CFG", "-O/max/null"}), 0);
    EXPECT_NE(fresh.Snapshot().find(ending), std::string::npos) << fresh.Snapshot();
    EXPECT_TRUE(fresh.files.Exists("/max/null"));
    // The same listing as before the run: the device is still there and no temporary file is left
    // beside it.
    EXPECT_EQ(fresh.files.Files(), inputs);
  }
}

TEST_F(DriverTest, ANewOutputReplacedByTheEndIsLeftAloneAndNothingIsClaimed) {
  // Someone puts another file under the new file's name once the run has
  // made it: what the run wrote is gone, the other file stays where it
  // was put, and the output's name is left as it was.
  class Swapping : public MemoryFileSystem {
   public:
    std::unique_ptr<NewOutput> CreateOutput(const std::string& path, const std::string& prefix,
                                            FileFailure* failure) override {
      auto output = MemoryFileSystem::CreateOutput(path, prefix, failure);
      temporary = output->TemporaryPath();
      return output;
    }
    std::unique_ptr<WorkDirectory> MakeWorkDirectory(const std::string& parent,
                                                     const std::string& prefix,
                                                     FileFailure* failure) override {
      // The swap relies on the run creating its output before its work directory. In the other
      // order `temporary` would still be empty here.
      AddFile(temporary, "someone else's");
      return MemoryFileSystem::MakeWorkDirectory(parent, prefix, failure);
    }
    std::string temporary;
  };
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"-Kill", "-M/max/MSGAREA.CTL", "-T/max/SQUISH.CFG"},
        std::vector<std::string>{"-M/max/MSGAREA.CTL", "-T/max/SQUISH.CFG"}}) {
    SCOPED_TRACE(testing::PrintToString(arguments));
    FakeBoard fresh;
    Swapping files;
    AddSmallBoard(files);
    files.AddFile("/max/MSGAREA.TRV", "the old output\r\n");
    Platform platform = fresh.WithFiles(files);
    // Add mode has to rename its new file, finds that the name now holds another one and ends with
    // ESTALE, the 116 in the message below. Kill mode has nothing to put in place and ends with 0.
    bool adds = arguments[0] != "-Kill";
    // Kill mode changes nothing here: its new file goes, whatever it is.
    EXPECT_EQ(RunTarnvel(platform, arguments), adds ? ESTALE : 0);
    EXPECT_EQ(files.Contents(files.temporary), "someone else's");
    std::string snapshot = fresh.Snapshot();
    if (adds) {
      EXPECT_NE(snapshot.find("Fatal I/O error 116 renaming /max/MSGAREA.TRV"), std::string::npos)
          << snapshot;
      EXPECT_EQ(snapshot.find("Input Files"), std::string::npos);
      EXPECT_EQ(files.Contents("/max/MSGAREA.TRV"), "the old output\r\n");
    }
    EXPECT_EQ(files.Directories(), (std::vector<std::string>{"", "/max", "/tmp"}));
  }
}

TEST_F(DriverTest, WhatStandsUnderTheOutputsNameIsReplacedOnlyByARunThatChangesSomething) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    bool another_users;
    std::optional<std::string> left;  // under the output's name afterwards
  };
  const std::string old_output = "corrected by hand\r\n";
  const Case cases[] = {
      {"add mode that adds an area", {"-M/max/MSGAREA.CTL", "-T/max/SQUISH.CFG"}, false, "added"},
      {"another user's file, replaced", {"-M/max/MSGAREA.CTL", "-T/max/SQUISH.CFG"}, true, "added"},
      {"Kill mode that changes nothing", {"-Kill", "-M/max/MSGAREA.CTL", "-T/max/SQUISH.CFG"},
       false, std::nullopt},
      {"another user's file, left", {"-Kill", "-M/max/MSGAREA.CTL", "-T/max/SQUISH.CFG"}, true,
       old_output},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeBoard fresh;
    AddSmallBoard(fresh.files);
    fresh.files.AddFile("/max/MSGAREA.TRV", old_output);
    if (c.another_users) fresh.files.GiveToAnotherUser("/max/MSGAREA.TRV");
    EXPECT_EQ(fresh.Run(c.arguments), 0);
    EXPECT_EQ(fresh.files.Exists("/max/MSGAREA.TRV"), c.left.has_value());
    std::string left = fresh.files.Contents("/max/MSGAREA.TRV");
    // "added" is a mark, not the expected text: the output must begin with the new block, in whose
    // name the dot of FIDO.SYSOP has become _DOT_. Other text must match whole, and an empty
    // `left` means that no file may remain.
    if (c.left == "added") {
      EXPECT_EQ(left.rfind("MsgArea FIDO_DOT_SYSOP\r\n", 0), 0u) << left;
    } else if (c.left) {
      EXPECT_EQ(left, *c.left);
    }
    // The control file and SQUISH.CFG make two, and an output that stays is the third. A new file
    // left under its temporary name would raise the count.
    EXPECT_EQ(fresh.files.Files().size(), c.left ? 3u : 2u) << "no new file is left";
  }
}

TEST_F(DriverTest, TheOutputGetsTheControlFilesPermissionsAsFarAsTheUmaskAllows) {
  struct Case {
    std::optional<PermissionBits> control;  // none: no control file
    PermissionBits umask, output;
  };
  // The output gets the control file's bits less those in the umask: 0666 under 027 gives 0640.
  // 04755 under 022 gives 0755, so the set-user-ID bit is not passed on. Without a control file
  // the results are those of 0666: 0644 under 022 and 0600 under 077.
  const Case cases[] = {
      {0600, 022, 0600}, {0640, 022, 0640}, {0666, 027, 0640}, {04755, 022, 0755},
      {std::nullopt, 022, 0644}, {std::nullopt, 077, 0600},
  };
  for (const Case& c : cases) {
    FakeBoard fresh;
    AddSmallBoard(fresh.files);
    fresh.files.SetUmask(c.umask);
    std::vector<std::string> arguments = {"-T/max/SQUISH.CFG", "-O/max/NEW.CTL"};
    if (c.control) {
      fresh.files.SetPermissions("/max/MSGAREA.CTL", *c.control);
      arguments.push_back("-M/max/MSGAREA.CTL");
    } else {
      fresh.keyboard.KeyForWait('y');
    }
    EXPECT_EQ(fresh.Run(arguments), 0);
    EXPECT_EQ(fresh.files.Permissions("/max/NEW.CTL"), c.output)
        << std::oct << c.control.value_or(0) << " " << c.umask;
  }
}

TEST_F(DriverTest, AnOutputThatCannotBePutInPlaceEndsTheRunWithoutASummary) {
  board.files.AddFile("/max/MSGAREA.TRV", "the old output\r\n");
  inputs = board.files.Files();
  // The new output is written under a name of its own and renamed at the end, so a rename that
  // fails leaves the old output whole. The run's status is the error number itself, the 13 in the
  // message.
  board.files.FailAt(MemoryFileSystem::Operation::kRename, 1, EACCES);
  EXPECT_EQ(board.Run({"-M/max/MSGAREA.CTL", "-T/max/SQUISH.CFG"}), EACCES);
  EXPECT_EQ(board.Snapshot(), BannerText() +
                                  "\n"
                                  "Fatal I/O error 13 renaming /max/MSGAREA.TRV\n"
                                  "(Permission denied)\n");
  EXPECT_EQ(board.files.Contents("/max/MSGAREA.TRV"), "the old output\r\n");
  ExpectNothingLeftBehind();
}

TEST_F(DriverTest, AWorkDirectoryMovedAwayMidRunIsLeftAndNothingElseIsTouched) {
  // While SQAFIX.CFG is read into its work file, another user moves the
  // work directory and puts one of theirs, holding a file under the Squish
  // work file's name, in its place.
  class Moving : public MemoryFileSystem {
   public:
    std::unique_ptr<ReadHandle> OpenForReading(const std::string& path,
                                               FileFailure* failure) override {
      // The count goes up only when the name matches, so it counts openings of SQAFIX.CFG and no
      // others. The swap waits for the second one, when the Squish work file has already been
      // made.
      if (path == "/max/SQAFIX.CFG" && ++opens == 2) {
        MoveDirectory("/tmp/tarnvel.1", "/tmp/moved");
        AddDirectory("/tmp/tarnvel.1");
        AddFile("/tmp/tarnvel.1/SqshTmp\xFE.\xFE\xFE\xFE", "theirs");
      }
      return MemoryFileSystem::OpenForReading(path, failure);
    }
    int opens = 0;
  };
  Moving files;
  AddSmallBoard(files);
  files.AddFile("/max/SQAFIX.CFG", "EchoArea FIDO.SYSOP /msg/sysop \"Sysops\"\r\n");
  Platform platform = board.WithFiles(files);
  EXPECT_EQ(RunTarnvel(platform, {"-M/max/MSGAREA.CTL", "-T/max/SQUISH.CFG", "-R/max/SQAFIX.CFG"}),
            ESTALE);
  std::string snapshot = board.Snapshot();
  EXPECT_NE(snapshot.find("Fatal I/O error 116 removing /tmp/tarnvel.1\n"), std::string::npos)
      << snapshot;
  EXPECT_EQ(files.Contents("/tmp/tarnvel.1/SqshTmp\xFE.\xFE\xFE\xFE"), "theirs");
  EXPECT_EQ(files.Directories(),
            (std::vector<std::string>{"", "/max", "/tmp", "/tmp/moved", "/tmp/tarnvel.1"}));
  // The moved directory remains but holds no file: the run's work files were erased where they had
  // gone, although their old path now leads into the other user's directory.
  for (const std::string& name : files.Files())
    EXPECT_NE(name.rfind("/tmp/moved/", 0), 0u) << "the run's own files are gone: " << name;
}

TEST_F(DriverTest, AFailedWriteEndsTheRunWithItsErrorNumberAndNoDebris) {
  // The first writes go to the Squish work file; the output is closed last.
  board.files.FailAt(MemoryFileSystem::Operation::kWrite, 1, ENOSPC);
  EXPECT_EQ(board.Run({"-M/max/MSGAREA.CTL", "-T/max/SQUISH.CFG"}), ENOSPC);
  std::string snapshot = board.Snapshot();
  // The name is matched up to "tarnvel." so the number of the work directory does not matter here.
  EXPECT_NE(snapshot.find("Fatal I/O error 28 writing /tmp/tarnvel."), std::string::npos)
      << snapshot;
  EXPECT_NE(snapshot.find("(No space left on device)"), std::string::npos);
  EXPECT_EQ(snapshot.find("Input Files"), std::string::npos);
  EXPECT_EQ(board.files.Directories(), (std::vector<std::string>{"", "/max", "/tmp"}));
}

TEST_F(DriverTest, AnOutputThatCannotBeErasedEndsTheRunWithoutASummary) {
  // The first erase is the Squish work file's, the second the new output's,
  // the third the old output's.
  for (const auto& [erase, path] : {std::pair{2, "/max/tarnvel.1.new"},
                                    std::pair{3, "/max/MSGAREA.TRV"}}) {
    FakeBoard fresh;
    AddSmallBoard(fresh.files);
    fresh.files.AddFile("/max/MSGAREA.TRV", "the old output\r\n");
    // A failed erasure is fatal even in a run that changed nothing: the status is EIO, the 5 in
    // the message, and no summary appears. If the run erased in another order, the failure would
    // hit another path than the one listed.
    fresh.files.FailAt(MemoryFileSystem::Operation::kErase, erase, EIO);
    EXPECT_EQ(fresh.Run({"-Kill", "-M/max/MSGAREA.CTL", "-T/max/SQUISH.CFG"}), EIO);
    EXPECT_EQ(fresh.Snapshot(), BannerText() + "\nFatal I/O error 5 erasing " + path +
                                    "\n(Input/output error)\n");
  }
}

TEST_F(DriverTest, TheWorkFilesAreWipedBeforeTheyAreErased) {
  // Fail the first erase: it names the Squish work file, and by then the
  // file holds only the wiping line.
  board.files.FailAt(MemoryFileSystem::Operation::kErase, 1, EIO);
  std::string wiped;
  EXPECT_EQ(board.Run({"-M/max/MSGAREA.CTL", "-T/max/SQUISH.CFG"}), EIO);
  std::string snapshot = board.Snapshot();
  // The name holds 0xFE bytes on the file system, and the snapshot shows each of them as ■.
  EXPECT_NE(snapshot.find("erasing /tmp/tarnvel.1/SqshTmp■.■■■"), std::string::npos) << snapshot;
  EXPECT_EQ(board.files.Directories(), (std::vector<std::string>{"", "/max", "/tmp"}))
      << "what is left is removed after the report";
}

}  // namespace

namespace {

// Runs out of memory when the run opens its Squish work file to read it:
// the work directory holds a file by then.
class ExhaustedFileSystem : public MemoryFileSystem {
 public:
  std::unique_ptr<ReadHandle> OpenForReading(const std::string& path,
                                             FileFailure* failure) override {
    // Inputs under /max open as usual, so the exception comes when the work directory already
    // needs cleaning up.
    if (path.rfind("/tmp/", 0) == 0) throw std::bad_alloc();
    return MemoryFileSystem::OpenForReading(path, failure);
  }
};

TEST(DriverMemoryTest, RunningOutOfMemoryIsReportedAndCleansUp) {
  FakeBoard board;
  ExhaustedFileSystem files;
  AddSmallBoard(files);
  Platform platform = board.WithFiles(files);
  // The exception must not leave RunTarnvel: it comes back as ENOMEM, the 12 in the message.
  EXPECT_EQ(RunTarnvel(platform, {"-M/max/MSGAREA.CTL", "-T/max/SQUISH.CFG"}), ENOMEM);
  EXPECT_NE(board.Snapshot().find("Fatal I/O error 12 allocating memory"), std::string::npos)
      << board.Snapshot();
  EXPECT_EQ(files.Directories(), (std::vector<std::string>{"", "/max", "/tmp"}));
}

}  // namespace

namespace {

// Every frame a terminal would have been offered during a run.
class RunFramesTest : public testing::Test {
 protected:
  void Run(const std::vector<std::string>& arguments) {
    EXPECT_EQ(RunTarnvel(fake.platform, arguments), 0) << fake.Snapshot();
  }
  // Declared before `fake`, which is given its address, so it is built first and destroyed last.
  FrameLog log;
  FakePlatform fake{25, &log};
};

TEST_F(RunFramesTest, TheTitleStatusAndSummaryRowsAreShownAtOnce) {
  fake.files.AddFile("MSGAREA.CTL", "");
  fake.files.AddFile("SQUISH.CFG", "EchoArea A /a -$\r\n");
  Run({"-MMSGAREA.CTL", "-TSQUISH.CFG"});
  // Row 9 of the frames shown at once, up to the mode's first paced frame.
  std::vector<std::string> status;
  for (const FrameLog::Frame& frame : log.frames) {
    if (!frame.at_once) break;
    status.push_back(frame.rows[8]);
  }
  // Ends the test here if too few frames came, as front() and back() need an element. The three
  // looked for are the title alone, the command line's status and the waiting line.
  ASSERT_GE(status.size(), 3u);
  EXPECT_EQ(status.front(), "") << "the title box comes first, alone";
  // Both indexes count from 0, so the title starts in row 2, column 35.
  EXPECT_EQ(log.frames.front().rows[1].find("Tarnvel v 2.10"), 34u);
  EXPECT_NE(std::find(status.begin(), status.end(), "Processing command line"), status.end());
  EXPECT_EQ(status.back(), "Processing files, please wait. Press ESC to abort");
  // The summary, row by row as it is written.
  const std::vector<std::string>& last = log.frames.back().rows;
  EXPECT_TRUE(log.frames.back().at_once);
  EXPECT_EQ(last[8], "Input Files :");
  EXPECT_EQ(last[14], "Tarnvel added 1 area to MSGAREA.TRV");
}

TEST_F(RunFramesTest, AddModeFramesShowTheFormOfOneAreaWhole) {
  std::string squish;
  // Numbers from 10 to 39 all have two digits, which keeps the tags at one length for the size
  // checks below.
  for (int i = 10; i < 40; ++i)
    squish += "EchoArea AREA." + std::to_string(i) + " /m/" + std::to_string(i) + " -$\r\n";
  fake.files.AddFile("MSGAREA.CTL", "; none yet\r\n");
  fake.files.AddFile("SQUISH.CFG", squish);
  Run({"-MMSGAREA.CTL", "-TSQUISH.CFG"});
  int paced = 0;
  for (const FrameLog::Frame& frame : log.frames) {
    if (frame.at_once) continue;
    ++paced;
    const std::string& checked = frame.rows[22];
    ASSERT_EQ(checked.substr(0, 19), "Squish Area : AREA.") << "row 23 whole: " << checked;
    // 14 characters of "Squish Area : ", 5 of "AREA." and 2 digits make 21. A shorter row would be
    // a frame caught while the row was half drawn.
    ASSERT_EQ(checked.size(), 21u) << checked;
    if (frame.rows[10] != "Adding :") continue;
    // Rows 13 to 21 hold one block.
    std::string number = frame.rows[12].substr(frame.rows[12].size() - 2);
    EXPECT_EQ(frame.rows[12], "MsgArea AREA_DOT_" + number);
    EXPECT_EQ(frame.rows[15], "       Path             /m/" + number);
    EXPECT_EQ(frame.rows[17], "       Tag              AREA." + number);
    EXPECT_EQ(frame.rows[20], "End MsgArea");
  }
  // 30 areas with two frames each make 60.
  EXPECT_GE(paced, 60) << "two frames for each area: its row 23, its block";
}

TEST_F(RunFramesTest, RewriteFramesEndWithAWholeBlock) {
  std::string control, squish;
  for (int i = 10; i < 40; ++i) {
    std::string n = std::to_string(i);
    control += "MsgArea A" + n + "\r\n  Tag a" + n + "\r\n";
    // Multiples of 3 go without a Path, from 12 to 39, which is ten of the thirty blocks.
    if (i % 3 != 0) control += "  Path /m/" + n + "\r\n";  // the others get a path group
    control += "End MsgArea\r\n";
    squish += "EchoArea A" + n + " /m/" + n + " -$\r\n";
  }
  fake.files.AddFile("MSGAREA.CTL", control);
  fake.files.AddFile("SQUISH.CFG", squish);
  Run({"-Kill", "-MMSGAREA.CTL", "-TSQUISH.CFG"});
  int paced = 0;
  for (const FrameLog::Frame& frame : log.frames) {
    if (frame.at_once) continue;
    ++paced;
    // The echo's last line stands above the cursor.
    ASSERT_GE(frame.cursor_row, 12);
    // The cursor's row counts from 1 and `rows` from 0, so the row above the cursor is two less:
    // with the cursor in row 14, rows[12] is row 13.
    EXPECT_EQ(frame.rows[frame.cursor_row - 2], "End MsgArea");
  }
  EXPECT_EQ(paced, 30) << "one frame for each block";
}

}  // namespace
}  // namespace tarnvel
