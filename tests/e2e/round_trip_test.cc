// SPDX-License-Identifier: GPL-2.0-or-later
// A text list through naconv, the echo list it writes through tarnvel's
// add mode: every description arrives in the new blocks as it stood.
#include <gtest/gtest.h>

#include "tests/e2e/e2e.h"

namespace {

// Runs naconv over a raw area list, feeds the AREAS.NA it writes to tarnvel as the -B list, and
// looks for each description in the blocks tarnvel adds. Both programs work in the one board
// directory, so naconv must succeed first.
TEST(RoundTripTest, ConvertedDescriptionsReachTheNewBlocks) {
  BoardRun run;
  run.board.Write("AREAS.TXT", Dos("Areas of the hub, as the hub's robot sends them:\n"
                                   "* FIDO.SYSOP          Sysops of the region talk shop  \n"
                                   "* SHORT               A\n"
                                   "*   PADDED.TAG        Leading and trailing blanks go\n"
                                   "* NINETEEN.CHARS.TAG  Nineteen is the longest tag\n"
                                   "* NO.DESCRIPTION\n"
                                   "* caf\x82.CHAT           Caf\x82 talk, case kept\n"));
  // Columns count from 1: the marker is in column 1, the tag field spans 3 to 21 and the
  // descriptions start at 23, after a blank.
  run.board.Write("NACONV.CFG", Dos("LINEID *\n"  // one character: filters nothing
                                    "AREATAG 3:21\n"
                                    "DESC 22:END\n"
                                    "SOURCEFILE AREAS.TXT\n"
                                    "OUTPUTFILE AREAS.NA\n"));
  // This run bypasses run.Tarnvel, so the test sets the directory and environment itself. The
  // guard must exist before the program starts; only the two names given to ExpectUnchanged may
  // differ afterwards.
  ProgramOptions options;
  options.directory = run.board.path();
  options.environment = run.environment;
  InputGuard before_naconv(run.board.path());
  ProgramResult converted = RunProgram(NaconvBinary(), {"NACONV.CFG"}, options);
  before_naconv.ExpectUnchanged({"AREAS.NA", "NACONV.DAT"});
  ASSERT_EQ(converted.status, 0) << converted.output;
  // The first line's tag field holds "of the hub," and is refused.
  EXPECT_NE(converted.output.find("NACONV found 6 line(s) to process and\nskipped 1."),
            std::string::npos)
      << converted.output;

  // The last tag is in capitals here but partly lower case in AREAS.TXT, so its description
  // arrives only if letter case is ignored in matching.
  run.board.Write("SQUISH.CFG", Dos("EchoArea FIDO.SYSOP /msg/sysop -$\n"
                                    "EchoArea SHORT /msg/short -$\n"
                                    "EchoArea PADDED.TAG /msg/padded -$\n"
                                    "EchoArea NINETEEN.CHARS.TAG /msg/nineteen -$\n"
                                    "EchoArea NO.DESCRIPTION /msg/none -$\n"
                                    "EchoArea CAF\x82.CHAT /msg/cafe -$\n"));
  // With an empty control file, all six EchoArea tags are new.
  run.board.Write("MSGAREA.CTL", "");
  ProgramResult added =
      run.Tarnvel({"-MMSGAREA.CTL", "-TSQUISH.CFG", "-BAREAS.NA", "-ONEW.CTL"}, "NEW.CTL");
  ASSERT_EQ(added.status, 0) << added.output;
  EXPECT_EQ(added.output.find("At least one BACKBONE.NA area is in error"), std::string::npos)
      << "every line naconv wrote reads cleanly";
  std::string blocks = run.board.Read("NEW.CTL");
  // The Desc prefix and line end pin the whole line: a bare "A" would match almost anywhere, and
  // leftover trailing blanks would go unnoticed. NO.DESCRIPTION has no text, so its tag stands in.
  for (const char* desc : {"Sysops of the region talk shop", "A", "Leading and trailing blanks go",
                           "Nineteen is the longest tag", "NO.DESCRIPTION",
                           "Caf\x82 talk, case kept"})
    EXPECT_NE(blocks.find("       Desc             " + std::string(desc) + "\r\n"),
              std::string::npos)
        << desc;
}

}  // namespace
