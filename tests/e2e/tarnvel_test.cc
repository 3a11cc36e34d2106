// The real tarnvel binary on boards on disk. Every run goes through
// BoardRun, which checks that no input changed and TEMP is left empty.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "synchroniser/fake_board.h"
#include "tests/e2e/e2e.h"

namespace {

const std::string kBanner = tarnvel::BannerText();

TEST(TarnvelProgramTest, NoArgumentsPrintTheUsageScreenAsTheLog) {
  BoardRun run;
  ProgramResult result = run.Tarnvel({});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.output.substr(0, kBanner.size()), kBanner);
  EXPECT_NE(result.output.find("\nSee TARNVEL.DOC for more information.\n"), std::string::npos);
  EXPECT_EQ(result.output.substr(result.output.size() - 2), ".\n");
  EXPECT_EQ(result.output.find('\a'), std::string::npos);
  EXPECT_EQ(result.errors, "");
}

class AddModeBoard : public testing::Test {
 protected:
  void SetUp() override {
    run.board.MakeDirectory("msg");
    run.board.Write("msg/SQUISH.CFG", Dos("; areas\n"
                                          "EchoArea  FOO   /var/spool/Fido/Foo\n"
                                          "EchoArea BAR /var/spool/Fido/Bar -$\n"
                                          "   echo area  baz /var/spool/Fido/Baz -$ 2:1/1 -p2:1/1.5\n"
                                          "EchoArea KEPT /var/spool/Fido/Kept -$\n"));
    run.board.Write("msg/MSGAREA.CTL", Dos("MsgArea KEPT\n   Tag kept\nEnd MsgArea\n"));
    run.board.Write("BACKBONE.NA", Dos("BAR                 Bars and pubs\n"));
  }
  BoardRun run;
};

TEST_F(AddModeBoard, WritesTheMissingBlocksBesideTheControlFile) {
  ProgramResult result =
      run.Tarnvel({"-Mmsg/MSGAREA.CTL", "-Tmsg/SQUISH.CFG", "-BBACKBONE.NA"}, "msg/MSGAREA.TRV");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.output, kBanner +
                               "Input Files :\n"
                               "Maximus MSGAREA.CTL  : msg/MSGAREA.CTL\n"
                               "Squish SQUISH.CFG    : msg/SQUISH.CFG\n"
                               "BACKBONE.NA-type     : BACKBONE.NA\n"
                               "\n"
                               "Output file          : msg/MSGAREA.TRV\n"
                               "\n"
                               "Tarnvel added 3 areas to msg/MSGAREA.TRV\n");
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

TEST_F(AddModeBoard, EscapeAbortsAndLeavesNoOutput) {
  ProgramResult result =
      run.Tarnvel({"-Mmsg/MSGAREA.CTL", "-Tmsg/SQUISH.CFG", "-Onew.ctl"}, "new.ctl", "\x1b");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.output, kBanner + "\nTarnvel was aborted by the user!\n");
  EXPECT_FALSE(run.board.Exists("new.ctl"));
}

TEST_F(AddModeBoard, WithoutAControlFileTheAnswerComesFromStandardInput) {
  ProgramResult result = run.Tarnvel({"-Tmsg/SQUISH.CFG"}, "MSGAREA.TRV", "y");
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(result.output.find("Maximus MSGAREA.CTL  : None specified!\n"), std::string::npos);
  EXPECT_NE(result.output.find("Tarnvel added 4 areas to MSGAREA.TRV\n"), std::string::npos);
  EXPECT_FALSE(run.board.Exists("tmp.txt"));
  EXPECT_EQ(result.output.find('\a'), std::string::npos) << "no bell in a log";

  result = run.Tarnvel({"-Tmsg/SQUISH.CFG"}, "MSGAREA.TRV", "");
  EXPECT_NE(result.output.find("Tarnvel Usage :"), std::string::npos)
      << "the end of input is no yes";
}

TEST_F(AddModeBoard, AFullDiskEndsWithTheErrorNumber) {
  ProgramResult result = run.Tarnvel({"-Mmsg/MSGAREA.CTL", "-Tmsg/SQUISH.CFG", "-O/dev/full"});
  EXPECT_EQ(result.status, 28);
  EXPECT_NE(result.output.find("Fatal I/O error 28 writing /dev/full\n(No space left on device)\n"),
            std::string::npos)
      << result.output;
  EXPECT_EQ(result.output.find("Tarnvel added"), std::string::npos);
}

TEST_F(AddModeBoard, AMissingWorkDirectoryIsReported) {
  run.environment["TEMP"] = run.temp / "missing";
  ProgramResult result = run.Tarnvel({"-Mmsg/MSGAREA.CTL", "-Tmsg/SQUISH.CFG"}, "msg/MSGAREA.TRV");
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(result.output.find("\nError accessing : " + run.temp.path() +
                               "/missing/\n\nReason : Path not found\n"),
            std::string::npos)
      << result.output;
  EXPECT_EQ(run.board.Read("msg/MSGAREA.TRV"), "") << "the output stays behind, empty";
}

TEST_F(AddModeBoard, TheOutputMayNotBeAnInputUnderAnotherName) {
  symlink("msg/SQUISH.CFG", (run.board / "squish-link").c_str());
  for (const char* output : {"-O./msg/SQUISH.CFG", "-Osquish-link", "-OBACKBONE.NA"}) {
    ProgramResult result =
        run.Tarnvel({"-Mmsg/MSGAREA.CTL", "-Tmsg/SQUISH.CFG", "-BBACKBONE.NA", output}, "");
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.output.find("Cannot have the same input and output file!!!"),
              std::string::npos)
        << output;
  }
}

TEST_F(AddModeBoard, FilesInTheWorkDirectoryAreLeftAlone) {
  // Another user's files, one of them a link under the work file's name:
  // the run works in a directory of its own and touches neither.
  const std::string planted = "SqshTmp\xFE.\xFE\xFE\xFE";
  run.temp.Write("t.t", "someone else's");
  symlink((run.board / "BACKBONE.NA").c_str(), (run.temp / planted).c_str());
  InputGuard temp_guard(run.temp.path());
  InputGuard board_guard(run.board.path());
  ProgramOptions options;
  options.directory = run.board.path();
  options.environment = run.environment;
  ProgramResult result =
      RunProgram(TarnvelBinary(), {"-Mmsg/MSGAREA.CTL", "-Tmsg/SQUISH.CFG"}, options);
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(result.output.find("Tarnvel added 3 areas"), std::string::npos);
  temp_guard.ExpectUnchanged();
  board_guard.ExpectUnchanged({"msg/MSGAREA.TRV"});
  std::vector<std::string> left = run.temp.List();
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{planted, "t.t"}));
}

}  // namespace
