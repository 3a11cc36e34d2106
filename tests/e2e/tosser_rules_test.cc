// SPDX-License-Identifier: GPL-2.0-or-later
// The real tarnvel binary in add mode, -Pass, -Align and -Kill on a board
// whose SQUISH.CFG uses every rule of the tosser's reading: the four area
// kinds, keywords that declare nothing, a ";" after the flags, flags in any
// order (the last of each kind counting), an area declared twice and one
// split between an EchoArea line and AREAS.BBS, an Include, a stale
// AreasBBS line before the one that counts, and an AREAS.BBS whose first
// line is an area.
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/e2e.h"
#include "tests/e2e/new_blocks.h"

namespace {

using new_blocks::kNoAddress;
using new_blocks::NewBlock;

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

const std::string kNetmail =
    "MsgArea NETMAIL\n   Style Pvt Net Squish\n   Tag NETMAIL\n   Path /msg/old-netmail\nEnd MsgArea\n";
const std::string kBad = "MsgArea BAD\n   Tag BAD_MSGS\n   Path /msg/old-bad\nEnd MsgArea\n";
const std::string kDupes = "MsgArea DUPES\n   Tag dupes\nEnd MsgArea\n";
const std::string kDupesWithPath =
    new_blocks::WithAddedPath("MsgArea DUPES\n   Tag dupes\n", "/msg/dupes");
std::string Twice(const std::string& path) {
  return "MsgArea TWICE\n   Tag TWICE\n   Path " + path + "\nEnd MsgArea\n";
}
const std::string kGone = "MsgArea GONE\n   Tag GONE\n   Path /msg/gone\nEnd MsgArea\n";

class TosserRulesBoard : public testing::Test {
 protected:
  void SetUp() override {
    run.board.MakeDirectory("etc");
    run.board.Write("SQUISH.CFG",
                    Dos("; The tosser's configuration\n"
                        "Address 2:250/17\n"
                        "NetArea   NETMAIL   /msg/netmail -$\n"
                        "BadArea   BAD_MSGS  /msg/bad     -$\n"
                        "DupeArea  DUPES     /msg/dupes\n"
                        "LocalArea LOCAL     /msg/local   -$\n"
                        "Echo Area WORDS     /msg/words   -$\n"
                        "EchoArea  SEMI      /msg/semi    -$ ; -0 until 1995\n"
                        "echoarea  flags     /msg/Flags/  -f -$ 2:250/0 /0 -p2:250/1 -p2:250/2.5\n"
                        "EchoArea  SPLIT     /msg/split   -$ -p2:250/17.3\n"
                        "EchoArea  TWICE     /msg/old-twice -$\n"
                        "Include   etc/echoes.cfg\n"
                        "AreasBBS  etc/OLD.BBS\n"
                        "AreasBBS  etc/AREAS.BBS\n"));
    run.board.Write("etc/echoes.cfg",
                    Dos("EchoArea TWICE /msg/twice -p2:250/17.9\n"
                        "EchoArea HASH  /msg/hash  # 2:250/0\n"
                        "EchoArea DUPES /msg/dupes\n"));
    run.board.Write("etc/AREAS.BBS",
                    Dos("$/msg/first FIRST 2:250/0\n"
                        "/msg/split SPLIT 2:250/0 2:250/9\n"
                        "$ # /msg/relay RELAY 2:250/0 ; relayed only\n"
                        "/msg/glue GLUE;\n"
                        "/msg/links LINKS 2:250/0 -$ -p2:250/17.4\n"));
    run.board.Write("MSGAREA.CTL",
                    Dos(kNetmail + kBad + kDupes + Twice("/msg/old-twice") + kGone));
  }

  BoardRun run;
};

// The new blocks of the board's echo areas that MSGAREA.CTL lacks.
std::string NewBlocks(const std::vector<std::string>& tags) {
  const std::map<std::string, std::string> blocks = {
      {"SEMI", NewBlock("SEMI", "SEMI", "/msg/semi", "Squish", kNoAddress)},
      {"FLAGS", NewBlock("FLAGS", "FLAGS", "/msg/Flags", "PASSTHROUGH", "2:250/2.5  2:250/2.5")},
      {"SPLIT", NewBlock("SPLIT", "SPLIT", "/msg/split", "Squish", "2:250/17.3  2:250/17.3")},
      {"HASH", NewBlock("HASH", "HASH", "/msg/hash", "PASSTHROUGH", kNoAddress)},
      {"FIRST", NewBlock("FIRST", "FIRST", "/msg/first", "Squish", kNoAddress)},
      {"RELAY", NewBlock("RELAY", "RELAY", "/msg/relay", "PASSTHROUGH", kNoAddress)},
      {"GLUE", NewBlock("GLUE", "GLUE", "/msg/glue", "*.MSG", kNoAddress)},
      {"LINKS", NewBlock("LINKS", "LINKS", "/msg/links", "Squish", "2:250/17.4  2:250/17.4")},
  };
  std::string text;
  for (const std::string& tag : tags) text += blocks.at(tag);
  return text;
}

TEST_F(TosserRulesBoard, AddModeAddsTheEchoAreasAsTheTosserHasThemAndPassSkipsEveryPassThrough) {
  // Netmail, bad-message and dupe areas get no block; LOCAL and WORDS are
  // no areas; TWICE is in the control file. -Pass leaves out the areas
  // that pass through, whatever their storage.
  struct Case {
    std::vector<std::string> arguments;
    std::string summary;
    std::vector<std::string> added;
  };
  const Case cases[] = {
      {{"-MMSGAREA.CTL", "-TSQUISH.CFG"},
       "Tarnvel added 8 areas to MSGAREA.TRV\n",
       {"SEMI", "FLAGS", "SPLIT", "HASH", "FIRST", "RELAY", "GLUE", "LINKS"}},
      {{"-MMSGAREA.CTL", "-TSQUISH.CFG", "-Pass"},
       "Tarnvel added 5 areas to MSGAREA.TRV\nTarnvel skipped 3 passthrough areas\n",
       {"SEMI", "SPLIT", "FIRST", "GLUE", "LINKS"}},
  };
  for (const Case& c : cases) {
    ProgramResult result = run.Tarnvel(c.arguments);
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(Contains(result.output, c.summary)) << result.output;
    EXPECT_EQ(run.board.Read("MSGAREA.TRV"), NewBlocks(c.added)) << c.summary;
  }
}

TEST_F(TosserRulesBoard, AlignGivesEveryDeclaredAreaItsLastPathWithoutAWarning) {
  ProgramResult result = run.Tarnvel({"-Align", "-MMSGAREA.CTL", "-TSQUISH.CFG"});
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(Contains(result.output, "Tarnvel altered 4 areas in MSGAREA.TRV\n"
                                      "and gave 2 warnings. Please see documentation!!!\n"))
      << result.output;
  EXPECT_EQ(run.board.Read("MSGAREA.TRV"),
            Dos("MsgArea NETMAIL\n   Style Pvt Net Squish\n   Tag NETMAIL\n   Path /msg/netmail\n"
                "End MsgArea\n" +
                std::string("MsgArea BAD\n   Tag BAD_MSGS\n   Path /msg/bad\nEnd MsgArea\n") +
                kDupesWithPath + Twice("/msg/twice") + kGone + "\n" +
                ";WARNING: The above area does NOT have a 'TAG <areatag>' line, or the line is\n"
                ";incorrect. Tarnvel cannot correctly process this area as a result!\n"
                ";Please fix this!\n"
                "\n"));
}

TEST_F(TosserRulesBoard, KillKeepsTheBlockOfEveryKindOfDeclaredArea) {
  ProgramResult result = run.Tarnvel({"-Kill", "-MMSGAREA.CTL", "-TSQUISH.CFG"});
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(Contains(result.output, "Tarnvel altered 2 areas in MSGAREA.TRV\n"
                                      "and gave 1 warning. Please see documentation!!!\n"))
      << result.output;
  EXPECT_EQ(run.board.Read("MSGAREA.TRV"),
            Dos(kNetmail + kBad + kDupesWithPath + Twice("/msg/old-twice")));
}

}  // namespace
