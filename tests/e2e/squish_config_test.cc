// The real tarnvel binary on a board whose echo areas live where the tosser
// finds them: in SQUISH.CFG, in files it includes (one of them nested), and
// in an AREAS.BBS file, with their flags in the orders the tosser allows.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/e2e/e2e.h"

namespace {

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

std::string NewBlock(const std::string& name, const std::string& tag, const std::string& path,
                     const std::string& style, const std::string& origin) {
  return Dos("MsgArea " + name + "\n" +
             "       Acs              Normal\n" +
             "       Desc             " + tag + "\n" +
             "       Path             " + path + "\n" +
             "       Style            Pub Echo RealName " + style + "\n" +
             "       Tag              " + tag + "\n" +
             "\n" +
             "       Origin           " + origin + "  Your Origin Line\n" +
             "End MsgArea\n" +
             "\n");
}

const std::string kNoAddress = ".  .";

// The blocks of the control file, as the modes leave or change them.
const std::string kSysops = "MsgArea SYSOPS\n   Path /msg/sysops\n   Tag sysops\nEnd MsgArea\n";
std::string Order(const std::string& path) {
  return "MsgArea ORDER\n   Path " + path + "\n   Tag ORDER\nEnd MsgArea\n";
}
const std::string kChess = "MsgArea CHESS\n   Tag CHESS\nEnd MsgArea\n";
const std::string kChessWithPath =
    "MsgArea CHESS\n"
    "   Tag CHESS\n"
    "\n"
    "Path     /msg/chess\n"
    "\n"
    ";WARNING: This area did not have a PATH in the original file. Tarnvel has\n"
    ";added the path from SQUISH. Please check!\n"
    "\n"
    "End MsgArea\n";
const std::string kGone = "MsgArea GONE\n   Path /msg/gone\n   Tag GONE\nEnd MsgArea\n";

class SplitConfigBoard : public testing::Test {
 protected:
  void SetUp() override {
    run.board.MakeDirectory("etc");
    run.board.Write("SQUISH.CFG",
                    Dos("; The echo areas live in other files\n"
                        "Address 2:250/17\n"
                        "NetArea NETMAIL /msg/netmail -$\n"
                        "EchoArea SYSOPS /msg/sysops -p2:250/17.1 -$ 2:250/0\n"
                        "Include etc/echoes.cfg\n"
                        "AreasBBS etc/AREAS.BBS\n"));
    run.board.Write("etc/echoes.cfg",
                    Dos("; Included: paths are relative to the current directory\n"
                        "EchoArea IMEX.R82 /msg/ImexR82 -p89:487/106 89:487/0\n"
                        "EchoArea ORDER /msg/order -p1:234/567 -$ 1:123/456\n"
                        "   include\tetc/nested.cfg\n"));
    run.board.Write("etc/nested.cfg", Dos("EchoArea DEEP /msg/deep 2:250/0 -$m100\n"));
    run.board.Write("etc/AREAS.BBS",
                    Dos("; ConfMail style\n"
                        "2:250/17 The example board ! Sysop\n"
                        "$/msg/chess CHESS 2:250/0\n"
                        "\n"
                        "#/msg/relay RELAY 2:250/0 2:250/3\n"
                        "/msg/pascal PASCAL 2:250/0\n"));
    run.board.Write("MSGAREA.CTL", Dos(kSysops + Order("/msg/old-order") + kChess + kGone));
  }

  BoardRun run;
};

TEST_F(SplitConfigBoard, AddModeAddsTheAreasOfEveryFileInTheTossersOrder) {
  ProgramResult result = run.Tarnvel({"-MMSGAREA.CTL", "-TSQUISH.CFG"});
  EXPECT_EQ(result.status, 0);
  // The input list names SQUISH.CFG alone, as before.
  EXPECT_TRUE(Contains(result.output, "Input Files :\n"
                                      "Maximus MSGAREA.CTL  : MSGAREA.CTL\n"
                                      "Squish SQUISH.CFG    : SQUISH.CFG\n"
                                      "\n"
                                      "Output file          : MSGAREA.TRV\n"
                                      "\n"
                                      "Tarnvel added 4 areas to MSGAREA.TRV\n"))
      << result.output;
  EXPECT_EQ(run.board.Read("MSGAREA.TRV"),
            NewBlock("IMEX_DOT_R82", "IMEX.R82", "/msg/ImexR82", "*.MSG",
                     "89:487/106  89:487/106") +
                NewBlock("DEEP", "DEEP", "/msg/deep", "Squish", kNoAddress) +
                NewBlock("RELAY", "RELAY", "/msg/relay", "PASSTHROUGH", kNoAddress) +
                NewBlock("PASCAL", "PASCAL", "/msg/pascal", "*.MSG", kNoAddress));

  result = run.Tarnvel({"-MMSGAREA.CTL", "-TSQUISH.CFG", "-Pass"});
  EXPECT_TRUE(Contains(result.output, "Tarnvel added 3 areas to MSGAREA.TRV\n"
                                      "Tarnvel skipped 1 passthrough area\n"))
      << result.output;
  EXPECT_FALSE(Contains(run.board.Read("MSGAREA.TRV"), "RELAY"));
}

TEST_F(SplitConfigBoard, AlignTakesThePathsOfIncludedAndAreasBbsAreas) {
  ProgramResult result = run.Tarnvel({"-Align", "-MMSGAREA.CTL", "-TSQUISH.CFG"});
  EXPECT_TRUE(Contains(result.output, "Tarnvel altered 2 areas in MSGAREA.TRV\n"
                                      "and gave 2 warnings. Please see documentation!!!\n"))
      << result.output;
  EXPECT_EQ(run.board.Read("MSGAREA.TRV"),
            Dos(kSysops + Order("/msg/order") + kChessWithPath + kGone + "\n" +
                ";WARNING: The above area does NOT have a 'TAG <areatag>' line, or the line is\n"
                ";incorrect. Tarnvel cannot correctly process this area as a result!\n"
                ";Please fix this!\n"
                "\n"));
}

TEST_F(SplitConfigBoard, KillKeepsTheAreasOfIncludedAndAreasBbsFiles) {
  ProgramResult result = run.Tarnvel({"-Kill", "-MMSGAREA.CTL", "-TSQUISH.CFG"});
  EXPECT_TRUE(Contains(result.output, "Tarnvel altered 2 areas in MSGAREA.TRV\n"
                                      "and gave 1 warning. Please see documentation!!!\n"))
      << result.output;
  // ORDER lives in an included file and CHESS in AREAS.BBS: both stay.
  EXPECT_EQ(run.board.Read("MSGAREA.TRV"),
            Dos(kSysops + Order("/msg/old-order") + kChessWithPath));
}

TEST_F(SplitConfigBoard, UpdateDescriptionReadsNoneOfThem) {
  run.board.Write("BROKEN.CFG", Dos("Include etc/nowhere.cfg\n"));
  run.board.Write("BACKBONE.NA", Dos("ORDER               Orders and deliveries\n"));
  ProgramResult result =
      run.Tarnvel({"-Desc", "-MMSGAREA.CTL", "-TBROKEN.CFG", "-BBACKBONE.NA"});
  EXPECT_TRUE(Contains(result.output, "Tarnvel altered 1 area in MSGAREA.TRV\n")) << result.output;
  EXPECT_FALSE(Contains(result.output, "Squish SQUISH.CFG"));
}

TEST_F(SplitConfigBoard, AFileThatCannotBeReadStopsTheRunBeforeTheOutputIsMade) {
  run.board.Write("MSGAREA.TRV", "an older output\r\n");
  struct Case {
    std::string squish_cfg;
    std::string screen;
  };
  const Case cases[] = {
      {"Include etc/nowhere.cfg\n",
       "\nError accessing : etc/nowhere.cfg\n\nReason : File not found\n"},
      {"AreasBBS nowhere/AREAS.BBS\n",
       "\nError accessing : nowhere/AREAS.BBS\n\nReason : Path not found\n"},
      {"EchoArea A /a\nInclude etc/loop.cfg\n",
       "\nCannot include : SQUISH.CFG\n\nReason : The file includes itself, directly or through "
       "others\n"},
  };
  run.board.Write("etc/loop.cfg", Dos("Include SQUISH.CFG\n"));
  for (const Case& c : cases) {
    run.board.Write("SQUISH.CFG", Dos(c.squish_cfg));
    for (const char* mode : {"-Align", "-Kill", "-Pass"}) {
      // The older output is an input of nobody's: the guard sees it kept.
      ProgramResult result = run.Tarnvel({mode, "-MMSGAREA.CTL", "-TSQUISH.CFG"}, "");
      EXPECT_EQ(result.status, 0);
      EXPECT_TRUE(Contains(result.output, "Processing command line\n\n" + c.screen))
          << mode << "\n" << result.output;
      EXPECT_FALSE(Contains(result.output, "Input Files"));
    }
  }
  EXPECT_EQ(run.board.Read("MSGAREA.TRV"), "an older output\r\n");
}

TEST_F(SplitConfigBoard, NoIncludedOrAreasBbsFileIsEverTheOutput) {
  symlink("etc/AREAS.BBS", (run.board / "areas-link").c_str());
  link((run.board / "etc/nested.cfg").c_str(), (run.board / "nested-hard-link").c_str());
  for (const char* output : {"-Oetc/echoes.cfg", "-Oetc/nested.cfg", "-O./etc/AREAS.BBS",
                             "-Oareas-link", "-Onested-hard-link"}) {
    ProgramResult result = run.Tarnvel({"-Kill", "-MMSGAREA.CTL", "-TSQUISH.CFG", output}, "");
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(Contains(result.output, "Cannot have the same input and output file!!!"))
        << output << "\n" << result.output;
  }
}

}  // namespace
