// SPDX-License-Identifier: GPL-2.0-or-later
#include "converter/driver.h"

#include <cerrno>
#include <optional>
#include <tuple>

#include <gtest/gtest.h>

#include "converter/fake_converter.h"
#include "platform/text_file.h"

namespace naconv {
namespace {

// Runs the whole converter through FakeConverter, from the argument list to the exit status, and
// compares the screen, the output, the log, the tones and the files left over. Most cases write
// NACONV.CFG and list.txt, call Run once and check the results. Screens are compared complete, so
// the helpers below build the expected text. The cases go from arguments through conversion, log
// handling and the LINEID filter to limits and failures, where an old output must survive until a
// finished one takes its place. PassesLineIdFilter is also tested alone.
const std::string kProcessing = ConverterBannerText() + "Processing files\n";
const std::string kCompleted = "\nNACONV run completed!\n";

// Starts with the banner and "Processing files" only: the screen is cleared after the
// configuration has been read, so its status line must be gone.
std::string CleanReport(int written) {
  return kProcessing + "\nNACONV found " + std::to_string(written) + " line(s) to process.\n" +
         kCompleted;
}

// Both numbers are lines of the source that passed the LINEID filter; lines it rejects appear in
// neither.
std::string SkippedReport(int written, int skipped) {
  return kProcessing + "\nNACONV found " + std::to_string(written) +
         " line(s) to process and\n"
         "skipped " + std::to_string(skipped) + ".\n"
         "\n"
         "It is possible that the lines skipped were over length because a non-space\n"
         "character was within the specified area for the tag but not actually part of\n"
         "the tag. Check and if necessary re-format your configfile and run NACONV again.\n"
         "\n"
         "Check the file NACONV.DAT in the current directory for a list of the lines that\n"
         "were skipped.\n" +
         kCompleted;
}

// The tag's field in the output is 20 columns wide whatever columns the tag was read from.
std::string Padded20(const std::string& tag) {
  std::string field = tag;
  field.resize(20, ' ');
  return field;
}

class ConverterDriverTest : public testing::Test {
 protected:
  // A configuration for list.txt with these lines before the usual ones.
  void Configure(const std::vector<std::string>& first_lines = {}) {
    std::vector<std::string> lines = first_lines;
    lines.insert(lines.end(), {"; the usual columns", "AREATAG 1:20", "DESC 21:END",
                               "SOURCEFILE list.txt", "OUTPUTFILE out.na"});
    fake.files.AddFile("NACONV.CFG", DosLines(lines));
  }

  FakeConverter fake;
};

TEST_F(ConverterDriverTest, NotExactlyOneArgumentShowsTheUsageAndTouchesNoFile) {
  // No argument asks for the usage; two are refused.
  for (const auto& [arguments, status] :
       {std::pair{std::vector<std::string>{}, 0},
        std::pair{std::vector<std::string>{"NACONV.CFG", "OTHER.CFG"}, 1}}) {
    // A new platform for each case, since the screen and the operation counts would otherwise
    // carry over.
    FakeConverter fresh;
    EXPECT_EQ(fresh.Run(arguments), status);
    EXPECT_EQ(fresh.Snapshot(), ConverterBannerText() + ConverterUsageText());
    // Counting the operations shows more than the absence of files: a failed attempt to open one
    // would count too.
    EXPECT_EQ(fresh.files.Count(MemoryFileSystem::Operation::kOpen), 0);
    EXPECT_EQ(fresh.files.Count(MemoryFileSystem::Operation::kCreate), 0);
    EXPECT_TRUE(fresh.files.Files().empty());
  }
}

// "/?" is no configuration file to open: a help switch asks for the usage
// text, even beside other arguments.
TEST_F(ConverterDriverTest, AHelpSwitchShowsTheUsageAndTouchesNoFile) {
  // The last case has two arguments, which alone would be refused with status 1. It ends with 0
  // because the help switch is looked for before the arguments are counted.
  for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
           {"/?"}, {"-?"}, {"--help"}, {"--Help"}, {"NACONV.CFG", "--help"}}) {
    FakeConverter fresh;
    fresh.files.AddFile("NACONV.CFG", "SOURCEFILE HUB.TXT\r\n");
    EXPECT_EQ(fresh.Run(arguments), 0);
    EXPECT_EQ(fresh.Snapshot(), ConverterBannerText() + ConverterUsageText())
        << testing::PrintToString(arguments);
    EXPECT_EQ(fresh.files.Count(MemoryFileSystem::Operation::kOpen), 0);
    EXPECT_EQ(fresh.files.Count(MemoryFileSystem::Operation::kCreate), 0);
  }
}

TEST_F(ConverterDriverTest, AMissingConfigurationFileIsReportedByTheGivenName) {
  EXPECT_EQ(fake.Run({"NACONV.CFG"}), 1);
  // There is no configuration status line, as the file is opened before ReadConfiguration is
  // called.
  EXPECT_EQ(fake.Snapshot(), ConverterBannerText() +
                                 "\nError accessing : NACONV.CFG\n\nReason : File not found\n");
  EXPECT_TRUE(fake.files.Files().empty());
}

// Leading blanks and tabs go before the columns are counted, so the second line gives the same
// fields as if it began at column 1. Blanks at the end of a description are dropped. The log is
// begun in every run and discarded here because nothing was skipped.
TEST_F(ConverterDriverTest, ARunWritesTheListAndRemovesTheEmptyLog) {
  Configure();
  fake.files.AddFile("list.txt", DosLines({Padded20("FIDO.SYSOP") + "Sysops of the region",
                                           "  \t " + Padded20("ASM.PROG") + "Assembly language  ",
                                           Padded20("R20.CHAT") + "Chat"}));
  EXPECT_EQ(fake.Run({"NACONV.CFG"}), 0);
  EXPECT_EQ(fake.Snapshot(), CleanReport(3));
  EXPECT_EQ(fake.files.Contents("out.na"), DosLines({Padded20("FIDO.SYSOP") + "Sysops of the region",
                                                     Padded20("ASM.PROG") + "Assembly language",
                                                     Padded20("R20.CHAT") + "Chat"}));
  EXPECT_FALSE(fake.files.Exists("NACONV.DAT"));
  EXPECT_TRUE(fake.sound.events.empty());
}

// A tag may have at most 19 characters: the one ending in CHR passes, the one ending in CHRS has
// 20 and is refused. An empty or blank line is no error; it is written as 20 blanks and counted.
// That makes five lines written and two skipped, and the log numbers them 5 and 6 by their place
// in the source.
TEST_F(ConverterDriverTest, RefusedLinesAreLoggedReportedAndToned) {
  Configure();
  fake.files.AddFile("list.txt", DosLines({"FIDO.SYSOP          Sysops", "", "   ",
                                           "A.TAG.OF.TWENTY.CHR desc", "A.TAG.OF.TWENTY.CHRS desc",
                                           "\t FIDO     ASM        Two tags", "LAST                x"}));
  EXPECT_EQ(fake.Run({"NACONV.CFG"}), 0);
  EXPECT_EQ(fake.Snapshot(), SkippedReport(5, 2));
  EXPECT_EQ(fake.files.Contents("NACONV.DAT"),
            DosLines({"Line # 5 Reason : Tag to long", "A.TAG.OF.TWENTY.CHRS desc", "",
                      "Line # 6 Reason : Space character within tag", "FIDO     ASM        Two tags",
                      ""}));
  EXPECT_EQ(fake.files.Contents("out.na"),
            DosLines({"FIDO.SYSOP          Sysops", std::string(20, ' '), std::string(20, ' '),
                      "A.TAG.OF.TWENTY.CHR desc", "LAST                x"}));
  // The tone is short, 77 against the 777 of a configuration error, and the run still ends with
  // status 0.
  EXPECT_EQ(fake.sound.events, (std::vector<std::string>{"tone 777", "sleep 77", "stop"}));
}

TEST_F(ConverterDriverTest, ALogOfAnEarlierRunIsReplacedOrRemovedButNeverAnotherUsers) {
  const std::string old_log = "Line # 3 Reason : Tag to long\r\nold\r\n\r\n";
  const std::string new_log =
      DosLines({"Line # 1 Reason : Space character within tag", "TWO TAGS            x", ""});
  struct Case {
    const char* source;
    bool another_users;
    std::optional<std::string> log;  // after the run
  };
  // With nothing skipped, an old log of the running user is removed, since it would seem to belong
  // to this run, while another user's stays. With a line skipped, the new log takes the name in
  // both cases.
  const Case cases[] = {
      {"FIDO                x\r\n", false, std::nullopt},
      {"FIDO                x\r\n", true, old_log},
      {"TWO TAGS            x\r\n", false, new_log},
      {"TWO TAGS            x\r\n", true, new_log},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.source) + (c.another_users ? ", another user's log" : ""));
    FakeConverter fresh;
    fresh.files.AddFile("NACONV.CFG", DosLines({"AREATAG 1:20", "DESC 21:END",
                                                "SOURCEFILE list.txt", "OUTPUTFILE out.na"}));
    fresh.files.AddFile("list.txt", c.source);
    fresh.files.AddFile("NACONV.DAT", old_log);
    if (c.another_users) fresh.files.GiveToAnotherUser("NACONV.DAT");
    EXPECT_EQ(fresh.Run({"NACONV.CFG"}), 0);
    EXPECT_EQ(fresh.files.Exists("NACONV.DAT"), c.log.has_value());
    if (c.log) {
      EXPECT_EQ(fresh.files.Contents("NACONV.DAT"), *c.log);
    }
    // The configuration, the source and the output make three, the log a fourth.
    EXPECT_EQ(fresh.files.Files().size(), c.log ? 4u : 3u) << "no new file is left";
  }
}

// A mask of 027 takes write from the group and everything from others, so 0660 becomes 0640. The
// source line has a blank within its tag so that a log is kept and can be checked as well.
TEST_F(ConverterDriverTest, TheOutputAndTheLogGetTheSourcesPermissionsAsFarAsTheUmaskAllows) {
  Configure();
  fake.files.AddFile("list.txt", "TWO TAGS            x\r\n");
  fake.files.SetPermissions("list.txt", 0660);
  fake.files.SetUmask(027);
  EXPECT_EQ(fake.Run({"NACONV.CFG"}), 0);
  EXPECT_EQ(fake.files.Permissions("out.na"), 0640u);
  EXPECT_EQ(fake.files.Permissions("NACONV.DAT"), 0640u);
}

// No line is skipped, which is when the log would be removed; a device under its name must survive
// that.
TEST_F(ConverterDriverTest, ALogThatIsADeviceIsNotErased) {
  Configure();
  fake.files.AddFile("list.txt", "FIDO                x\r\n");
  fake.files.AddDevice("NACONV.DAT");
  EXPECT_EQ(fake.Run({"NACONV.CFG"}), 0);
  EXPECT_EQ(fake.Snapshot(), CleanReport(1));
  EXPECT_TRUE(fake.files.Exists("NACONV.DAT"));
}

// The loop over the source never starts, yet the output is still put in place, as an empty file.
TEST_F(ConverterDriverTest, AnEmptySourceGivesNoLinesToProcess) {
  Configure();
  fake.files.AddFile("list.txt", "");
  EXPECT_EQ(fake.Run({"NACONV.CFG"}), 0);
  EXPECT_EQ(fake.Snapshot(), CleanReport(0));
  EXPECT_EQ(fake.files.Contents("out.na"), "");
  EXPECT_FALSE(fake.files.Exists("NACONV.DAT"));
}

TEST(LineIdFilterTest, OnlyLinesThatBeginWithAnIdentifierOfTwoOrMoreCharactersPass) {
  // Each row gives the identifier first, then the line, the reverse of the function's parameters.
  // Identifiers are in upper case, as the configuration stores them, because only the line is
  // converted. An identifier of one character filters nothing, a line shorter than the identifier
  // fails, and a byte outside ASCII such as 0x84 has to match exactly.
  const std::tuple<std::string, std::string, bool> cases[] = {
      {"", "anything", true},
      {"", "", true},
      {"E", "X.TAG", true},
      {"E", "", true},
      {"EC", "EC FIDO.SYSOP", true},
      {"EC", "ec fido.sysop", true},
      {"EC", "eC", true},
      {"EC", "E", false},
      {"EC", "", false},
      {"EC", "XEC", false},
      {"EC", "E C", false},
      {"ECHO", "echo.tag", true},
      {"E C", "e c x", true},
      {"\x84X", "\x84x", true},
  };
  for (const auto& [line_id, line, passes] : cases)
    EXPECT_EQ(PassesLineIdFilter(line, line_id), passes) << line_id << " / " << line;
}

TEST_F(ConverterDriverTest, LinesWithoutTheIdentifierAreNeitherCountedNorLogged) {
  // The identifier stays part of the line: the tag's columns count from it.
  fake.files.AddFile("NACONV.CFG", DosLines({"LINEID EC", "AREATAG 4:23", "DESC 24:END",
                                            "SOURCEFILE list.txt", "OUTPUTFILE out.na"}));
  // "EC " takes columns 1 to 3, which leaves the tag its twenty columns from 4 to 23. The fourth
  // and fifth lines are shorter than the identifier. The first and last have blanks within the
  // tag's columns and would be logged if the filter let them through.
  fake.files.AddFile("list.txt",
                     DosLines({"Areas of the hub", "EC " + Padded20("FIDO.SYSOP") + "Sysops",
                               "ec " + Padded20("ASM") + "Assembler", "E", "",
                               " \t EC " + Padded20("R20") + "Chat", "Two tags, not an area"}));
  EXPECT_EQ(fake.Run({"NACONV.CFG"}), 0);
  EXPECT_EQ(fake.Snapshot(), CleanReport(3));
  EXPECT_EQ(fake.files.Contents("out.na"),
            DosLines({Padded20("FIDO.SYSOP") + "Sysops", Padded20("ASM") + "Assembler",
                      Padded20("R20") + "Chat"}));
  EXPECT_FALSE(fake.files.Exists("NACONV.DAT"));
}

TEST_F(ConverterDriverTest, OnlyTheFirst1000CharactersOfALineCountAndNumberingStaysRight) {
  fake.files.AddFile("NACONV.CFG", DosLines({"AREATAG 1:20", "DESC 990:END", "SOURCEFILE list.txt",
                                            "OUTPUTFILE out.na"}));
  // 9 + 980 characters put the "0" at column 990, where the description starts, and the "A" at
  // column 1000, the last that counts. The 500 letters after it must vanish without being taken
  // for another line, so the next line is still number 2.
  std::string long_line = "LONG.LINE" + std::string(980, ' ') + "0123456789A" + std::string(500, 'Z');
  ASSERT_EQ(long_line.size(), 1500u);
  fake.files.AddFile("list.txt", DosLines({long_line, "THIS.TAG.IS.TOO.LONG", "NEXT"}));
  EXPECT_EQ(fake.Run({"NACONV.CFG"}), 0);
  EXPECT_EQ(fake.files.Contents("out.na"),
            DosLines({Padded20("LONG.LINE") + "0123456789A", Padded20("NEXT")}));
  EXPECT_EQ(fake.files.Contents("NACONV.DAT"),
            DosLines({"Line # 2 Reason : Tag to long", "THIS.TAG.IS.TOO.LONG", ""}));
}

// One more line than a signed 16-bit counter can hold, then a refused one, so that both the count
// and the number in the log lie beyond that limit.
TEST_F(ConverterDriverTest, CountersAndLineNumbersGoPast32767) {
  Configure();
  std::string source;
  for (int i = 0; i < 32768; ++i) source += "TAG                 x\r\n";
  source += "TAG WITH BLANK\r\n";
  fake.files.AddFile("list.txt", source);
  EXPECT_EQ(fake.Run({"NACONV.CFG"}), 0);
  // Row 12 follows from the banner on rows 1 to 8, an empty row, "Processing files" on row 10 and
  // another empty row.
  EXPECT_EQ(fake.screen.RowText(12), "NACONV found 32768 line(s) to process and");
  EXPECT_EQ(fake.files.Contents("NACONV.DAT"),
            DosLines({"Line # 32769 Reason : Space character within tag", "TAG WITH BLANK", ""}));
}

// Lines of every length from empty to long, so that the output buffer fills
// up in every place of a line.
TEST_F(ConverterDriverTest, AListLongerThanTheOutputBufferIsWrittenWhole) {
  Configure();
  std::string source, expected;
  // Tags of 2 to 4 characters and descriptions of 0 to 60 keep shifting the line ends against the
  // buffer. No description ends in a blank, so the output must equal the source.
  for (int i = 0; i < 5000; ++i) {
    std::string tag = "T" + std::to_string(i % 997);
    std::string description(static_cast<size_t>(i % 61), static_cast<char>('a' + i % 26));
    source += tag + std::string(20 - tag.size(), ' ') + description + "\r\n";
    expected += tag + std::string(20 - tag.size(), ' ') + description + "\r\n";
  }
  // Makes sure that the buffer is filled more than twice; if it were enlarged, this would fail
  // instead of the test losing its point.
  ASSERT_GT(expected.size(), 2 * kTextBuffer);
  fake.files.AddFile("list.txt", source);
  EXPECT_EQ(fake.Run({"NACONV.CFG"}), 0);
  EXPECT_EQ(fake.files.Contents("out.na"), expected);
}

TEST_F(ConverterDriverTest, AConfigurationErrorEndsTheRunBelowTheBannerWithoutALog) {
  Configure({"AREATAG 1:0"});
  fake.files.AddFile("list.txt", "FIDO                x\r\n");
  EXPECT_EQ(fake.Run({"NACONV.CFG"}), 1);
  EXPECT_EQ(fake.Snapshot(), ConverterBannerText() +
                                 "Processing configuration file, please wait\n"
                                 "\n"
                                 "Error in CFG file NACONV.CFG line : 1\n"
                                 "\n"
                                 "AREATAG 1:0\n"
                                 "\n"
                                 "\n"
                                 "Check settings and read the manual for help!\n");
  EXPECT_FALSE(fake.files.Exists("NACONV.DAT"));
  EXPECT_FALSE(fake.files.Exists("out.na"));
}

TEST_F(ConverterDriverTest, AnUnknownKeyShowsTheUsageBelowTheStatusLine) {
  // The X in front makes the key unknown, which leads to the usage text instead of an error with
  // its line number.
  Configure({"XAREATAG 1:20"});
  EXPECT_EQ(fake.Run({"NACONV.CFG"}), 1);
  EXPECT_EQ(fake.Snapshot(), ConverterBannerText() +
                                 "Processing configuration file, please wait\n" +
                                 ConverterUsageText());
}

TEST_F(ConverterDriverTest, ALogThatCannotBeCreatedIsReported) {
  Configure();
  fake.files.AddFile("list.txt", "FIDO                x\r\n");
  fake.files.AddFile("out.na", "an old list\r\n");
  // The output is the first file created, the log the second.
  fake.files.FailAt(MemoryFileSystem::Operation::kCreate, 2, EACCES);
  EXPECT_EQ(fake.Run({"NACONV.CFG"}), 1);
  EXPECT_EQ(fake.Snapshot(), kProcessing +
                                 "Error initialising NACONV.DAT!\n"
                                 "\n"
                                 "Error accessing : NACONV.DAT\n"
                                 "\n"
                                 "Reason : Access denied\n");
  // The output had already been begun under a temporary name. The list shows that this new file is
  // gone, and the old out.na keeps its text because nothing takes its name before the conversion
  // is finished.
  EXPECT_EQ(fake.files.Files(), (std::vector<std::string>{"NACONV.CFG", "list.txt", "out.na"}));
  EXPECT_EQ(fake.files.Contents("out.na"), "an old list\r\n");
}

TEST_F(ConverterDriverTest, AFailedWriteEndsTheRunWithItsErrorNumber) {
  Configure();
  std::string source;
  for (int i = 0; i < 1000; ++i) source += "FIDO                x\r\n";
  fake.files.AddFile("list.txt", source);
  fake.files.AddFile("out.na", "an old list\r\n");
  // No line is skipped, so nothing is written to the log and the first write is one to the output.
  fake.files.FailAt(MemoryFileSystem::Operation::kWrite, 1, ENOSPC);
  // A fatal I/O error returns the system's own error number, not the 1 of a refusal.
  EXPECT_EQ(fake.Run({"NACONV.CFG"}), ENOSPC);
  EXPECT_EQ(fake.Snapshot(), kProcessing +
                                 "\n"
                                 "Fatal I/O error 28 writing out.na\n"
                                 "(No space left on device)\n");
  EXPECT_EQ(fake.files.Files(), (std::vector<std::string>{"NACONV.CFG", "list.txt", "out.na"}));
  EXPECT_EQ(fake.files.Contents("out.na"), "an old list\r\n") << "a failed run costs no file";
}

TEST_F(ConverterDriverTest, ALogThatCannotBeDeletedIsAFatalErrorWithoutTheReport) {
  Configure();
  fake.files.AddFile("list.txt", "FIDO                x\r\n");
  // The first erase of the run is that of its own unused log, which still has its temporary name;
  // hence the name in the message.
  fake.files.FailAt(MemoryFileSystem::Operation::kErase, 1, EIO);
  EXPECT_EQ(fake.Run({"NACONV.CFG"}), EIO);
  EXPECT_EQ(fake.Snapshot(), kProcessing + "\nFatal I/O error 5 erasing naconv.2.new\n"
                                           "(Input/output error)\n");
  // The output is put in place before the log is dealt with, so it is complete even though the run
  // fails and shows no report.
  EXPECT_EQ(fake.files.Contents("out.na"), "FIDO                x\r\n");
}

}  // namespace
}  // namespace naconv
