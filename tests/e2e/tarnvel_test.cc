// SPDX-License-Identifier: GPL-2.0-or-later
// The real tarnvel binary on boards on disk. Every run goes through
// BoardRun, which checks that no input changed and TEMP is left empty.
#include <gtest/gtest.h>

#include "tests/e2e/add_mode_board.h"
#include "tests/e2e/e2e.h"
#include "tests/support/fake_board.h"

namespace {

// Taken from BannerText() and not spelled out, so the exact comparisons below follow a changed
// banner; they check where it stands, not its wording.
const std::string kBanner = tarnvel::BannerText();

TEST(TarnvelProgramTest, NoArgumentsPrintTheUsageScreenAsTheLog) {
  BoardRun run;
  ProgramResult result = run.Tarnvel({});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.output.substr(0, kBanner.size()), kBanner);
  EXPECT_NE(result.output.find("\nSee TARNVEL.DOC for more information.\n"), std::string::npos);
  // The screen ends in a full stop and one line break, with no prompt or blank line after it.
  EXPECT_EQ(result.output.substr(result.output.size() - 2), ".\n");
  EXPECT_EQ(result.output.find('\a'), std::string::npos);
  EXPECT_EQ(result.errors, "");
}

// Both programs: a help switch gives the usage screen, --version one line
// and nothing else; both end with status 0 and make no file.
TEST(TarnvelProgramTest, TheHelpAndVersionSwitches) {
  struct Case {
    std::string binary;
    std::vector<std::string> arguments;
    std::string output;  // the whole output; for the usage screen a line of it
    bool usage;
  };
  // The line breaks at both ends make the search match a whole line, not a part of one.
  const std::string tarnvel_usage = "\nSee TARNVEL.DOC for more information.\n";
  const std::string naconv_usage = "\nRead NACONV.CFG/NACONV.DOC for more info\n";
  const Case cases[] = {
      {TarnvelBinary(), {"--help"}, tarnvel_usage, true},
      {TarnvelBinary(), {"-?"}, tarnvel_usage, true},
      {TarnvelBinary(), {"/?"}, tarnvel_usage, true},
      {TarnvelBinary(), {"-Kill", "-MMSGAREA.CTL", "--help"}, tarnvel_usage, true},
      {TarnvelBinary(), {"--version"}, "tarnvel 2.10", false},
      {TarnvelBinary(), {"-Kill", "--version", "-MMSGAREA.CTL"}, "tarnvel 2.10", false},
      {NaconvBinary(), {"--help"}, naconv_usage, true},
      {NaconvBinary(), {"-?"}, naconv_usage, true},
      {NaconvBinary(), {"/?"}, naconv_usage, true},
      {NaconvBinary(), {"--version"}, "naconv 1.00", false},
  };
  for (const Case& c : cases) {
    std::string what = c.binary + " " + testing::PrintToString(c.arguments);
    // Each case gets a fresh folder, which is both the current directory and TEMP, so the one
    // List() check below catches output files and leftover work files alike.
    ScratchDir dir;
    ProgramOptions options;
    options.directory = dir.path();
    options.environment = {{"PATH", "/usr/bin:/bin"}, {"TEMP", dir.path()}};
    ProgramResult result = RunProgram(c.binary, c.arguments, options);
    EXPECT_EQ(result.status, 0) << what;
    EXPECT_EQ(result.errors, "") << what;
    EXPECT_TRUE(dir.List().empty()) << what;
    if (c.usage) {
      EXPECT_NE(result.output.find(c.output), std::string::npos) << what << "\n" << result.output;
      // One case names MSGAREA.CTL, which is not in the empty folder. Without an access error the
      // help switch must have won before that file was needed, although it comes last.
      EXPECT_EQ(result.output.find("Error accessing"), std::string::npos) << what;
    } else {
      std::string line = result.output;
      // The order matters: "tarnvel 2.10\r\n" loses its \n first and only then ends in \r. At most
      // one of each is removed, so an extra blank line still fails the comparison.
      for (const std::string end : {"\n", "\r"})
        if (!line.empty() && line.substr(line.size() - 1) == end) line.pop_back();
      EXPECT_EQ(line, c.output) << what;
    }
  }
}

// No -O is given, so the output takes the folder of the control file: msg/MSGAREA.CTL leads to
// msg/MSGAREA.TRV.
TEST_F(AddModeBoard, WritesTheMissingBlocksBesideTheControlFile) {
  ProgramResult result =
      run.Tarnvel({"-Mmsg/MSGAREA.CTL", "-Tmsg/SQUISH.CFG", "-BBACKBONE.NA"}, "msg/MSGAREA.TRV");
  EXPECT_EQ(result.status, 0);
  // Compared whole, so an extra line anywhere on the screen fails, as does a change in the order
  // of the inputs.
  EXPECT_EQ(result.output, kBanner +
                               "Input Files :\n"
                               "Maximus MSGAREA.CTL  : msg/MSGAREA.CTL\n"
                               "Squish SQUISH.CFG    : msg/SQUISH.CFG\n"
                               "BACKBONE.NA-type     : BACKBONE.NA\n"
                               "\n"
                               "Output file          : msg/MSGAREA.TRV\n"
                               "\n"
                               "Tarnvel added 3 areas to msg/MSGAREA.TRV\n");
  // An area without a description of its own shows its tag, as FOO and BAZ do. An address is
  // written twice in the Origin line, as for BAZ, and two dots stand in when there is none.
  EXPECT_EQ(run.board.Read("msg/MSGAREA.TRV"),
            Dos("MsgArea FOO\n"
                "       Acs              Normal\n"
                "       Desc             FOO\n"
                "       Path             /var/spool/Fido/Foo\n"
                "       Style            Pub Echo RealName *.MSG\n"
                "       Tag              FOO\n"
                "\n"
                "       Origin           .  .  Your Origin Line\n"
                "End MsgArea\n"
                "\n"
                "MsgArea BAR\n"
                "       Acs              Normal\n"
                "       Desc             Bars and pubs\n"
                "       Path             /var/spool/Fido/Bar\n"
                "       Style            Pub Echo RealName Squish\n"
                "       Tag              BAR\n"
                "\n"
                "       Origin           .  .  Your Origin Line\n"
                "End MsgArea\n"
                "\n"
                "MsgArea BAZ\n"
                "       Acs              Normal\n"
                "       Desc             BAZ\n"
                "       Path             /var/spool/Fido/Baz\n"
                "       Style            Pub Echo RealName Squish\n"
                "       Tag              BAZ\n"
                "\n"
                "       Origin           2:1/1.5  2:1/1.5  Your Origin Line\n"
                "End MsgArea\n"
                "\n"));
}

// The Escape character arrives on standard input. Stopping this way counts as a normal end with
// status 0, and the exact output shows that it happens before the input list is printed.
TEST_F(AddModeBoard, EscapeAbortsAndLeavesNoOutput) {
  ProgramResult result =
      run.Tarnvel({"-Mmsg/MSGAREA.CTL", "-Tmsg/SQUISH.CFG", "-Onew.ctl"}, "new.ctl", "\x1b");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.output, kBanner + "\nTarnvel was aborted by the user!\n");
  EXPECT_FALSE(run.board.Exists("new.ctl"));
}

TEST_F(AddModeBoard, WithoutAControlFileTheAnswerComesFromStandardInput) {
  // With no control file there are no existing blocks to leave out, so four areas are added here
  // against three in the test that names one. The output then goes to the current directory.
  ProgramResult result = run.Tarnvel({"-Tmsg/SQUISH.CFG"}, "MSGAREA.TRV", "y");
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(result.output.find("Maximus MSGAREA.CTL  : None specified!\n"), std::string::npos);
  EXPECT_NE(result.output.find("Tarnvel added 4 areas to MSGAREA.TRV\n"), std::string::npos);
  // No work file may stay on the board once the answer was yes.
  EXPECT_FALSE(run.board.Exists("tmp.txt"));
  EXPECT_EQ(result.output.find('\a'), std::string::npos) << "no bell in a log";

  // The same command with empty input must end in the usage screen, so a batch job that supplies
  // no answer is not taken to agree.
  result = run.Tarnvel({"-Tmsg/SQUISH.CFG"}, "MSGAREA.TRV", "");
  EXPECT_NE(result.output.find("Tarnvel Usage :"), std::string::npos)
      << "the end of input is no yes";
}

TEST_F(AddModeBoard, AMissingWorkDirectoryIsReported) {
  run.environment["TEMP"] = run.temp / "missing";
  // This is the default output name for the control file below, so a run that opened its output
  // before checking the work directory would destroy the text.
  run.board.Write("msg/MSGAREA.TRV", "corrected by hand\r\n");
  ProgramResult result = run.Tarnvel({"-Mmsg/MSGAREA.CTL", "-Tmsg/SQUISH.CFG"}, "");
  EXPECT_EQ(result.status, 1);
  // The / binds tighter than +, so the expected name is the whole path of the missing folder
  // followed by one separator.
  EXPECT_NE(result.output.find("\nError accessing : " + run.temp / "missing" + kPathSeparator +
                               "\n\nReason : Path not found\n"),
            std::string::npos)
      << result.output;
  EXPECT_EQ(run.board.Read("msg/MSGAREA.TRV"), "corrected by hand\r\n") << "a refusal costs no file";
}

}  // namespace
