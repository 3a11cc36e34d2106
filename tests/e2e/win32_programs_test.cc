// SPDX-License-Identifier: GPL-2.0-or-later
// The real programs on Windows: paths with drives, backslashes and the
// long form, names that differ only in case, the system's own error codes.
#include <gtest/gtest.h>

#include "tests/e2e/add_mode_board.h"
#include "tests/e2e/converter_dir.h"
#include "tests/e2e/e2e.h"

namespace {

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The log with each line that fills the screen's 80 columns joined to the
// one it ran on into: long paths do.
std::string Unwrapped(const std::string& log) {
  std::string text;
  // Only a line of exactly 80 characters is joined to the next: a message of 100 characters comes
  // as 80 and 20, and the 80 get no line end, so the two make one line again. A message that is
  // itself 80 characters long would also swallow the line after it.
  size_t start = 0;
  while (start < log.size()) {
    size_t end = log.find('\n', start);
    // Text after the last line end counts as a line too; start then goes past the end of the log
    // and the loop stops.
    if (end == std::string::npos) end = log.size();
    text += log.substr(start, end - start);
    if (end - start != 80) text += '\n';
    start = end + 1;
  }
  return text;
}

TEST_F(AddModeBoard, AWorkDirectoryThatIsNotThereIsReportedWithItsBackslash) {
  // TEMP is set without a closing backslash, while the report below must show one, so the name is
  // matched as the program completed it.
  run.environment["TEMP"] = "C:\\NOSUCH";
  ProgramResult result = run.Tarnvel({"-Mmsg\\MSGAREA.CTL", "-Tmsg\\SQUISH.CFG"}, "");
  EXPECT_EQ(result.status, 1);
  EXPECT_TRUE(Contains(result.output, "\nError accessing : C:\\NOSUCH\\\n\nReason : Path not found\n"))
      << result.output;
}

TEST_F(AddModeBoard, TheDefaultOutputIsBesideTheControlFileHoweverItIsNamed) {
  const std::string board = run.board.path();
  // The output name must keep the spelling of the control file's name: its slashes, its drive and
  // its long-form prefix. After that prefix Windows takes a forward slash as an ordinary
  // character, so that case uses backslashes throughout.
  const struct {
    std::string control_file;
    std::string output;
  } cases[] = {
      {"msg\\MSGAREA.CTL", "msg\\MSGAREA.TRV"},
      {"msg/MSGAREA.CTL", "msg/MSGAREA.TRV"},
      {board + "\\msg\\MSGAREA.CTL", board + "\\msg\\MSGAREA.TRV"},
      {"\\\\?\\" + board + "\\msg\\MSGAREA.CTL", "\\\\?\\" + board + "\\msg\\MSGAREA.TRV"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.control_file);
    ProgramResult result = run.Tarnvel({"-M" + c.control_file, "-Tmsg\\SQUISH.CFG"}, "msg/MSGAREA.TRV");
    EXPECT_EQ(result.status, 0);
    std::string log = Unwrapped(result.output);
    // The line ends around the name make the whole line count, so a lost prefix or drive fails the
    // match.
    EXPECT_TRUE(Contains(log, "\nOutput file          : " + c.output + "\n")) << result.output;
    EXPECT_TRUE(Contains(log, "\nTarnvel added 3 areas to " + c.output + "\n"));
    EXPECT_TRUE(Contains(run.board.Read("msg\\MSGAREA.TRV"), "MsgArea FOO\r\n"));
  }
}

TEST_F(AddModeBoard, AControlFileOnADrivesCurrentDirectoryKeepsTheDrive) {
  // A network path has no drive letter, and the two characters taken below would then be no drive.
  ASSERT_EQ(run.board.path().substr(1, 2), ":\\") << "the scratch directory has a drive";
  run.board.Write("MSGAREA.CTL", run.board.Read("msg\\MSGAREA.CTL"));
  const std::string drive = run.board.path().substr(0, 2);
  // With no backslash after the colon, as in C:MSGAREA.CTL, the name is relative to the current
  // directory of that drive, hence the copy put in the board itself.
  ProgramResult result = run.Tarnvel({"-M" + drive + "MSGAREA.CTL", "-Tmsg\\SQUISH.CFG"});
  EXPECT_TRUE(Contains(result.output, "\nTarnvel added 3 areas to " + drive + "MSGAREA.TRV\n"))
      << result.output;
  EXPECT_TRUE(run.board.Exists("MSGAREA.TRV"));
}

TEST_F(AddModeBoard, AnOutputThatIsAnInputInOtherLettersIsRefused) {
  // These name the control file, the tosser's configuration and, twice, the backbone list. All
  // differ from the input arguments as text, so comparing the strings alone would let them
  // through.
  for (const char* output :
       {"-Omsg\\msgarea.ctl", "-OMSG/SQUISH.cfg", "-O.\\msg\\..\\Backbone.NA", "-Obackbone.na"}) {
    SCOPED_TRACE(output);
    ProgramResult result =
        run.Tarnvel({"-Mmsg\\MSGAREA.CTL", "-Tmsg\\SQUISH.CFG", "-BBACKBONE.NA", output}, "");
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(Contains(result.output, "Cannot have the same input and output file!!!"))
        << result.output;
  }
}

TEST_F(AddModeBoard, FailedOpensAreReportedWithTheSystemsCodes) {
  // In order: a missing file in a directory that exists, a missing directory, a directory opened
  // as a file, and a name with a character Windows forbids, whose code has no wording of its own
  // and is shown as a number.
  const struct {
    std::string argument;
    std::string report;
  } cases[] = {
      {"-Mmsg\\NONE.CTL", "Error accessing : msg\\NONE.CTL\n\nReason : File not found\n"},
      {"-Mnone\\MSGAREA.CTL", "Error accessing : none\\MSGAREA.CTL\n\nReason : Path not found\n"},
      {"-Mmsg", "Error accessing : msg\n\nReason : Access denied\n"},
      {"-Mmsg\\a?b",
       "Error accessing : msg\\a?b\n\nReason : Like, um. Dude. Like, something went wrong, or "
       "something.\nCode   : 123\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.argument);
    ProgramResult result = run.Tarnvel({c.argument, "-Tmsg\\SQUISH.CFG"}, "");
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(Contains(result.output, "\n" + c.report)) << result.output;
  }
}

TEST(NaconvWindowsTest, TheLogAndTheConfigurationAreKnownInOtherLetters) {
  using namespace converter_test;
  const struct {
    std::string output;
    std::string reason;
  } cases[] = {
      {"naconv.dat", "This OUTPUTFILE is NACONV.DAT: the log of skipped lines would replace it."},
      {".\\Naconv.Dat", "This OUTPUTFILE is NACONV.DAT: the log of skipped lines would replace it."},
      {"naconv.cfg", "This OUTPUTFILE is the configuration file: creating it would empty it."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output);
    // Each case gets a new directory, so no file from one run can affect the next.
    ConverterDir run;
    run.Configure("list.txt", c.output);
    run.dir.Write("list.txt", Dos(Padded20("FIDO.SYSOP") + "Sysops\n"));
    ProgramResult result = run.Naconv({"NACONV.CFG"});
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(Contains(result.output, "\n\n" + c.reason + kCheck)) << result.output;
  }
}

}  // namespace
