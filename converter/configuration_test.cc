// SPDX-License-Identifier: GPL-2.0-or-later
#include "converter/configuration.h"

#include <gtest/gtest.h>

#include "common/stop.h"
#include "converter/config_line.h"
#include "converter/converter_state.h"
#include "converter/fake_converter.h"

namespace naconv {
namespace {

// Drives ReadConfiguration against a fake platform whose files, screen and sound can be looked at
// afterwards. A case is a list of lines: ConfigRun writes them to NACONV.CFG, Read opens that file
// and runs the reader, and the result is either a filled state with both files open or a
// ProgramStop. Refusals come in three shapes that the tests keep apart: a configuration error with
// a tone, the usage text without one, and a file-access report without one. One test goes through
// the whole converter instead, because the clean-up after a stop belongs to RunNaconv.
const std::vector<std::string> kToneOfAnError = {"tone 777", "sleep 777", "stop"};
const std::string kStatus = "Processing configuration file, please wait\n";

// A fresh platform with a source list and the configuration file.
struct ConfigRun {
  // Only /lists exists as a directory, so a path under /none gives "Path not found" and an absent
  // plain name "File not found". other.txt is empty, so a line read from the source can only have
  // come from list.txt.
  explicit ConfigRun(const std::vector<std::string>& lines) {
    fake.files.AddDirectory("/lists");
    fake.files.AddFile("/lists/list.txt", "FIDO.SYSOP          Sysops\r\n");
    fake.files.AddFile("other.txt", "");
    fake.files.AddFile("NACONV.CFG", DosLines(lines));
  }

  // True when ReadConfiguration returned.
  bool Read() {
    // The same preparation as in RunSteps: ReadConfiguration expects an open reader, and its
    // messages name config_path.
    run.config_path = "NACONV.CFG";
    run.config_file = TextReader(fake.files.OpenForReading("NACONV.CFG", nullptr), "NACONV.CFG");
    try {
      ReadConfiguration(run);
      return true;
    } catch (const ProgramStop& stop) {
      // Usage text, configuration errors and file reports must all end with status 1, so it is
      // checked here once for the refusals of every test that uses Read.
      EXPECT_EQ(stop.exit_status, 1) << "a refusal";
      return false;
    }
  }

  // Must stay before `run`, which holds a reference into it: members are destroyed in reverse
  // order, so the run's open files go while the file system still exists.
  FakePlatform fake;
  ConverterRun run{fake.platform};
};

std::vector<std::string> Valid(const std::vector<std::string>& first_lines = {}) {
  std::vector<std::string> lines = first_lines;
  lines.insert(lines.end(), {"AREATAG 1:20", "DESC 21:END", "SOURCEFILE /lists/list.txt",
                             "OUTPUTFILE out.na"});
  return lines;
}

// `line_id` is the identifier as stored, in upper case and joined from all LINEID lines, not as
// the file spells it.
struct Accepted {
  std::vector<std::string> lines;
  ColumnRange tag;
  ColumnRange desc;
  std::string line_id;
};

TEST(ConfigurationTest, AcceptedFilesSetTheColumnsAndTheLineIdentifier) {
  // The cases fix these rules: keys ignore case and need no blank after them; lines that begin
  // with a semicolon, a percent sign or a space are passed over, like empty ones; the last AREATAG
  // or DESC wins, so 1:10 followed by 0:20 gives 0:20. LINEID lines add up instead, "ec" and "HO"
  // giving "ECHO", with outer blanks dropped and inner ones kept. END is stored as 1000, the same
  // value as a written 1000.
  const Accepted cases[] = {
      {Valid(), {1, 20}, {21, kEndColumn}, ""},
      {{"areatag 30:end", "desc 1:28", "sourcefile /lists/list.txt", "outputfile out.na"},
       {30, kEndColumn}, {1, 28}, ""},
      {{"AREATAG1:20", "DESC21:30", "SOURCEFILE/lists/list.txt", "OUTPUTFILEout.na"},
       {1, 20}, {21, 30}, ""},
      {{"; the sample", "%", "", " AREATAG 5:6", "AREATAG 1:10", "AREATAG 0:20", "DESC 22:END",
        "SOURCEFILE /lists/list.txt", "OUTPUTFILE out.na"},
       {0, 20}, {22, kEndColumn}, ""},
      {Valid({"AREATAG -40:-5", "DESC -4:-2"}), {1, 20}, {21, kEndColumn}, ""},
      {{"AREATAG -40:-5", "DESC -4:-2", "SOURCEFILE /lists/list.txt", "OUTPUTFILE out.na"},
       {-40, -5}, {-4, -2}, ""},
      {Valid({"LINEID ec", "LINEID HO"}), {1, 20}, {21, kEndColumn}, "ECHO"},
      {Valid({"LINEID", "LineId  e c "}), {1, 20}, {21, kEndColumn}, "E C"},
      {{"AREATAG 1:1000", "DESC 1001:1500", "SOURCEFILE /lists/list.txt", "OUTPUTFILE out.na"},
       {1, kEndColumn}, {1001, 1500}, ""},
  };
  for (const Accepted& c : cases) {
    ConfigRun config(c.lines);
    // An assertion, since a refused run would leave the state and the files below only partly set.
    ASSERT_TRUE(config.Read()) << testing::PrintToString(c.lines) << config.fake.Snapshot();
    const ConverterState& state = config.run.state;
    EXPECT_EQ(state.TagStart, c.tag.Start);
    EXPECT_EQ(state.TagEnd, c.tag.End);
    EXPECT_EQ(state.DescStart, c.desc.Start);
    EXPECT_EQ(state.DescEnd, c.desc.End);
    EXPECT_EQ(state.LineId, c.line_id);
    EXPECT_TRUE(state.SourceGiven && state.OutputGiven);
    // The converter reads and writes through these two right after ReadConfiguration and never
    // opens them itself.
    EXPECT_TRUE(config.run.source_file.IsOpen());
    EXPECT_TRUE(config.run.output_file.IsOpen());
    // Compared whole, so that any message beside the status line fails the test.
    EXPECT_EQ(config.fake.Snapshot(), kStatus);
    EXPECT_TRUE(config.fake.sound.events.empty());
  }
}

// Each line here is acceptable or passed over by itself; the settings fail only together. Ranges
// may touch but not share a column: 1:20 with 21:END is valid, 1:20 with 20:END is not. A range
// must also end after it starts, which rules out 1:1 and 20:1, and a leading space turns the
// AREATAG line into one that sets nothing.
TEST(ConfigurationTest, FilesThatFailTheFinalChecksAreRefusedWithoutALine) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"; nothing but a comment"},
      {"AREATAG 1:20", "DESC 20:END", "SOURCEFILE /lists/list.txt", "OUTPUTFILE out.na"},
      {"AREATAG 1:END", "DESC 5:10", "SOURCEFILE /lists/list.txt", "OUTPUTFILE out.na"},
      {"AREATAG 1:END", "DESC 21:END", "SOURCEFILE /lists/list.txt", "OUTPUTFILE out.na"},
      {"AREATAG 21:40", "DESC 1:21", "SOURCEFILE /lists/list.txt", "OUTPUTFILE out.na"},
      {"AREATAG 1:1", "DESC 21:END", "SOURCEFILE /lists/list.txt", "OUTPUTFILE out.na"},
      {"AREATAG 20:1", "DESC 21:END", "SOURCEFILE /lists/list.txt", "OUTPUTFILE out.na"},
      {"AREATAG 1:20", "DESC 30:30", "SOURCEFILE /lists/list.txt", "OUTPUTFILE out.na"},
      {" AREATAG 1:20", "DESC 21:END", "SOURCEFILE /lists/list.txt", "OUTPUTFILE out.na"},
      {"AREATAG 1:20", "SOURCEFILE /lists/list.txt", "OUTPUTFILE out.na"},
      {"AREATAG 1:20", "DESC 21:END", "OUTPUTFILE out.na"},
      {"AREATAG 1:20", "DESC 21:END", "SOURCEFILE /lists/list.txt"},
  };
  for (const auto& lines : cases) {
    ConfigRun config(lines);
    EXPECT_FALSE(config.Read()) << testing::PrintToString(lines);
    EXPECT_EQ(config.fake.Snapshot(), kStatus +
                                          "\n"
                                          "Error in CFG file NACONV.CFG\n"
                                          "\n"
                                          "Check settings and read the manual for help!\n")
        << testing::PrintToString(lines);
    EXPECT_EQ(config.fake.sound.events, kToneOfAnError);
  }
}

TEST(ConfigurationTest, ALineInErrorIsShownWithItsNumber) {
  const std::vector<std::pair<std::vector<std::string>, int>> cases = {
      {{"; sample", "AREATAG 1:20", "ARETAG 1:20", "DESC 21:END"}, 3},
      {{"AREATAG 1:0"}, 1},
      {{"AREATAG 1 : 20"}, 1},
      {{"AREATAG 1: END"}, 1},
      {{"AREATAG"}, 1},
      {{"AREATAG 1:40000"}, 1},
      {{"", "", "DESC 21"}, 3},
      {{"LIST EC"}, 1},
      {{"LINE"}, 1},
      {{"OUTPUTFILE"}, 1},
      {{"SOURCEFILE /lists/list.txt", "SOURCEFILE   "}, 2},
      {Valid({"Descr 21:END"}), 1},
  };
  for (const auto& [lines, number] : cases) {
    ConfigRun config(lines);
    EXPECT_FALSE(config.Read()) << testing::PrintToString(lines);
    // The state keeps the line with its trailing blanks, while the screen log loses them: for
    // "SOURCEFILE   " the last other character is at index 9, so 10 characters are expected on the
    // screen.
    EXPECT_EQ(config.run.state.ConfigLine, lines[number - 1]);
    // The log of the screen drops the blanks at the ends of rows.
    std::string shown = lines[number - 1].substr(0, lines[number - 1].find_last_not_of(' ') + 1);
    EXPECT_EQ(config.fake.Snapshot(), kStatus + "\n"
                                          "Error in CFG file NACONV.CFG line : " +
                                          std::to_string(number) + "\n\n" + shown +
                                          "\n\n\nCheck settings and read the manual for help!\n")
        << testing::PrintToString(lines);
    EXPECT_EQ(config.fake.sound.events, kToneOfAnError);
  }
}

// The line has 12 + 300 = 312 characters and is cut to 255.
TEST(ConfigurationTest, ALongLineIsReadAndShownAsItsFirst255Characters) {
  std::string line = "AREATAG 1:20" + std::string(300, 'x');
  ConfigRun config({line});
  EXPECT_FALSE(config.Read());
  EXPECT_EQ(config.run.state.ConfigLine, line.substr(0, 255));
  // The status, an empty row, the error and another empty row come first, so the line starts on
  // row 5. At 80 columns it fills rows 5 to 7 with 240 characters and leaves 15 for row 8.
  EXPECT_EQ(config.fake.screen.RowText(5), line.substr(0, 80));
  EXPECT_EQ(config.fake.screen.RowText(8), line.substr(240, 15));
  EXPECT_EQ(config.fake.screen.RowText(11), "Check settings and read the manual for help!");
}

TEST(ConfigurationTest, AnUnknownKeyShowsTheUsageTextWithoutTone) {
  // A tab in front is not treated like a space: " AREATAG" is passed over, "\tAREATAG" counts as
  // an unknown key.
  for (std::string first : {"X", "\tAREATAG 1:20", "1:20", "#"}) {
    ConfigRun config(Valid({first}));
    EXPECT_FALSE(config.Read()) << first;
    EXPECT_EQ(config.fake.Snapshot(), kStatus + ConverterUsageText()) << first;
    EXPECT_TRUE(config.fake.sound.events.empty());
    EXPECT_FALSE(config.fake.files.Exists("out.na")) << "nothing after the line was done";
  }
}

TEST(ConfigurationTest, FilesThatCannotBeOpenedAreReportedByTheirTrimmedName) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"SOURCEFILE   missing.txt  ", "Error accessing : missing.txt\n\nReason : File not found\n"},
      {"SOURCEFILE /none/list.txt", "Error accessing : /none/list.txt\n\nReason : Path not found\n"},
      {"SOURCEFILE /lists", "Error accessing : /lists\n\nReason : Access denied\n"},
      {"OUTPUTFILE /none/out.na", "Error accessing : /none/out.na\n\nReason : Path not found\n"},
  };
  for (const auto& [line, report] : cases) {
    // With SOURCEFILE or OUTPUTFILE missing, the final checks would refuse this file too. Getting
    // the file report instead shows that a file is opened as its line is read.
    ConfigRun config({"AREATAG 1:20", line, "DESC 21:END"});
    EXPECT_FALSE(config.Read()) << line;
    EXPECT_EQ(config.fake.Snapshot(), kStatus + "\n" + report) << line;
    EXPECT_TRUE(config.fake.sound.events.empty());
  }
}

TEST(ConfigurationTest, AnOutputLineBeforeAnErrorLeavesTheOldOutputAsItWas) {
  // A full run is needed, because RunNaconv is what drops the unfinished output after a stop.
  FakeConverter fake;
  fake.files.AddFile("other.txt", "an old list\r\n");
  fake.files.AddFile("NACONV.CFG", DosLines({"OUTPUTFILE other.txt", "ARETAG 1:20"}));
  EXPECT_EQ(fake.Run({"NACONV.CFG"}), 1);
  EXPECT_NE(fake.Snapshot().find("Error in CFG file NACONV.CFG line : 2"), std::string::npos);
  EXPECT_EQ(fake.files.Contents("other.txt"), "an old list\r\n");
  EXPECT_EQ(fake.files.Files(), (std::vector<std::string>{"NACONV.CFG", "other.txt"}))
      << "no file of the run's is left";
}

// Both replacements are checked by use, not only by the stored names: a line is read from the
// source, and one is written through to the final output file.
TEST(ConfigurationTest, ALaterFileLineTakesThePlaceOfTheEarlierOne) {
  ConfigRun config({"OUTPUTFILE first.na", "SOURCEFILE other.txt", "AREATAG 1:20",
                    "DESC 21:END", "SOURCEFILE /lists/list.txt", "OUTPUTFILE second.na"});
  ASSERT_TRUE(config.Read());
  EXPECT_EQ(config.run.source_path, "/lists/list.txt");
  EXPECT_EQ(config.run.output_path, "second.na");
  std::string line;
  config.run.source_file.ReadLine(line, kSourceLineLength);
  EXPECT_EQ(line, "FIDO.SYSOP          Sysops");
  config.run.output_file.WriteLine("x");
  // Closed before Commit, in the order RunSteps keeps, so that buffered text is in the file when
  // it takes its name.
  config.run.output_file.Close();
  ASSERT_TRUE(config.run.output->Commit(std::nullopt, nullptr));
  EXPECT_EQ(config.fake.files.Contents("second.na"), "x\r\n");
  // Nothing is left of the first OUTPUTFILE's.
  EXPECT_EQ(config.fake.files.Files(),
            (std::vector<std::string>{"/lists/list.txt", "NACONV.CFG", "other.txt", "second.na"}));
}

TEST(ConfigurationTest, ManyLineIdentifiersAreKeptToTheFirst255Characters) {
  std::vector<std::string> lines;
  // Three identifiers of 100 characters make 300; the limit of 255 leaves 55 of the third.
  for (int i = 0; i < 3; ++i) lines.push_back("LINEID " + std::string(100, 'a' + i));
  ConfigRun config(Valid(lines));
  ASSERT_TRUE(config.Read());
  EXPECT_EQ(config.run.state.LineId,
            std::string(100, 'A') + std::string(100, 'B') + std::string(55, 'C'));
}

}  // namespace
}  // namespace naconv
