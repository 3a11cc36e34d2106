// SPDX-License-Identifier: GPL-2.0-or-later
#include "converter/input_protection.h"

#include <cerrno>

#include <gtest/gtest.h>

#include "converter/fake_converter.h"

namespace naconv {
namespace {

// Runs the whole converter on files in memory, mostly with configurations whose output, log and
// inputs meet in one file, and compares exit code, screen and file contents. Refused
// configurations are measured against a copy of the files taken just before the run, while
// accepted runs must leave their inputs as they were. FlippingFiles moves the clash to the moment
// of creation, after the names have passed the first check. Expected reports are joined from
// kRefusalHead, the case's own text and kCheck.
const std::string kRefusalHead =
    ConverterBannerText() + "Processing configuration file, please wait\n\nError in CFG file ";
const std::string kCheck = "Check settings and read the manual for help!\n";

// One row of the table below. line_no counts from 1 and picks the line that the expected report
// quotes; argument comes last so that rows run with NACONV.CFG can leave it out.
struct Refusal {
  std::vector<std::string> lines;
  int line_no;  // 0: the message names no line
  std::string reason;
  std::string argument = "NACONV.CFG";
};

// Comparing two of these maps shows a file added, removed or changed, since both names and
// contents must agree.
std::map<std::string, std::string> AllFiles(const MemoryFileSystem& files) {
  std::map<std::string, std::string> all;
  for (const std::string& name : files.Files()) all[name] = files.Contents(name);
  return all;
}

TEST(InputProtectionTest, AConfigurationThatWouldEmptyAnInputIsRefusedBeforeAnyFileIsMade) {
  const std::vector<std::string> head = {"AREATAG 1:20", "DESC 21:END"};
  auto with = [&](std::vector<std::string> lines) {
    lines.insert(lines.begin(), head.begin(), head.end());
    return lines;
  };
  const std::string of_line = "This OUTPUTFILE is the SOURCEFILE of line ";
  const Refusal cases[] = {
      {with({"SOURCEFILE list.txt", "OUTPUTFILE list.txt"}), 4, of_line + "3: creating it would empty it."},
      {with({"OUTPUTFILE   list.txt", "SOURCEFILE list.txt"}), 3, of_line + "4: creating it would empty it."},
      {with({"SOURCEFILE list.txt", "OUTPUTFILE alias.txt"}), 4, of_line + "3: creating it would empty it."},
      // A source that a later line replaces is still emptied by the output.
      {with({"SOURCEFILE list.txt", "SOURCEFILE other.txt", "OUTPUTFILE list.txt"}), 5,
       of_line + "3: creating it would empty it."},
      // So is a source given by an earlier output that a later one replaces.
      {with({"OUTPUTFILE list.txt", "OUTPUTFILE new.na", "SOURCEFILE list.txt"}), 3,
       of_line + "5: creating it would empty it."},
      {with({"SOURCEFILE list.txt", "OUTPUTFILE NACONV.CFG"}), 4,
       "This OUTPUTFILE is the configuration file: creating it would empty it."},
      {with({"SOURCEFILE list.txt", "OUTPUTFILE cfg.lnk"}), 4,
       "This OUTPUTFILE is the configuration file: creating it would empty it."},
      {with({"SOURCEFILE list.txt", "OUTPUTFILE NACONV.DAT"}), 4,
       "This OUTPUTFILE is NACONV.DAT: the log of skipped lines would replace it."},
      {with({"SOURCEFILE list.txt", "OUTPUTFILE log.lnk"}), 4,
       "This OUTPUTFILE is NACONV.DAT: the log of skipped lines would replace it."},
      {with({"OUTPUTFILE new.na", "SOURCEFILE NACONV.DAT"}), 4,
       "This SOURCEFILE is NACONV.DAT: creating the log would empty it."},
      {with({"OUTPUTFILE new.na", "SOURCEFILE log.lnk"}), 4,
       "This SOURCEFILE is NACONV.DAT: creating the log would empty it."},
      {with({"OUTPUTFILE new.na", "SOURCEFILE list.txt"}), 0,
       "The configuration file is NACONV.DAT: creating the log would empty it.", "log.lnk"},
  };
  for (const Refusal& c : cases) {
    FakeConverter fresh;
    fresh.files.AddFile("list.txt", "FIDO.SYSOP          Sysops\r\n");
    fresh.files.AddFile("other.txt", "");
    fresh.files.AddFile("NACONV.CFG", DosLines(c.lines));
    // The log of an earlier run; in the last case the configuration itself.
    fresh.files.AddFile("NACONV.DAT", c.argument == "log.lnk" ? DosLines(c.lines) : "old log\r\n");
    // The links are spelled differently from their targets, so only a comparison by identity can
    // find these clashes.
    fresh.files.Link("list.txt", "alias.txt");
    fresh.files.Link("NACONV.CFG", "cfg.lnk");
    fresh.files.Link("NACONV.DAT", "log.lnk");
    std::map<std::string, std::string> before = AllFiles(fresh.files);

    EXPECT_EQ(fresh.Run({c.argument}), 1);
    // For line_no 4 the report quotes lines[3] exactly as written; for 0 both the number and the
    // quoted line drop out, leaving one blank line before the reason.
    std::string expected =
        kRefusalHead + c.argument +
        (c.line_no == 0 ? std::string()
                        : " line : " + std::to_string(c.line_no) + "\n\n" + c.lines[c.line_no - 1]) +
        "\n\n" + c.reason + "\n" + kCheck;
    EXPECT_EQ(fresh.Snapshot(), expected) << testing::PrintToString(c.lines);
    EXPECT_EQ(AllFiles(fresh.files), before) << "no file was made, emptied or changed";
    // Catches a file made and taken away again, which the comparison of the maps would miss.
    EXPECT_EQ(fresh.files.Count(MemoryFileSystem::Operation::kCreate), 0);
    EXPECT_EQ(fresh.sound.events, (std::vector<std::string>{"tone 777", "sleep 777", "stop"}));
  }
}

TEST(InputProtectionTest, LinesBeyondTheOneTheReaderStopsAtAreNotLookedAt) {
  FakeConverter fake;
  fake.files.AddFile("NACONV.CFG", DosLines({"ARETAG 1:20", "OUTPUTFILE NACONV.CFG"}));
  std::map<std::string, std::string> before = AllFiles(fake.files);
  EXPECT_EQ(fake.Run({"NACONV.CFG"}), 1);
  EXPECT_EQ(fake.Snapshot(), kRefusalHead + "NACONV.CFG line : 1\n\nARETAG 1:20\n\n\n" + kCheck);
  EXPECT_EQ(AllFiles(fake.files), before);
}

TEST(InputProtectionTest, TheConfigurationMayBeItsOwnSource) {
  FakeConverter fake;
  fake.files.AddFile("NACONV.CFG", DosLines({"AREATAG 1:20", "DESC 21:END",
                                            "OUTPUTFILE new.na", "SOURCEFILE NACONV.CFG"}));
  EXPECT_EQ(fake.Run({"NACONV.CFG"}), 0);
  // Its lines hold blanks where the tag would be.
  EXPECT_EQ(fake.screen.RowText(12), "NACONV found 0 line(s) to process and");
  // Columns 1 to 20 of the fourth line read "SOURCEFILE NACONV.CF", a tag with a blank in it; the
  // other three have one there as well, so all four are skipped.
  EXPECT_EQ(fake.screen.RowText(13), "skipped 4.");
  EXPECT_EQ(fake.files.Contents("NACONV.CFG"),
            DosLines({"AREATAG 1:20", "DESC 21:END", "OUTPUTFILE new.na", "SOURCEFILE NACONV.CFG"}));
}

// Someone puts a link to an input under the output's or the log's name
// after the configuration was checked, just before the new file is made.
class FlippingFiles : public MemoryFileSystem {
 public:
  FlippingFiles(std::string name, std::string input) : name_(std::move(name)), input_(std::move(input)) {}
  std::unique_ptr<NewOutput> CreateOutput(const std::string& path, const std::string& prefix,
                                          FileFailure* failure) override {
    // The link is made first, so the base class finds the input under the very name it is asked to
    // create.
    if (path == name_) Link(input_, name_);
    return MemoryFileSystem::CreateOutput(path, prefix, failure);
  }

 private:
  std::string name_;
  std::string input_;
};

TEST(InputProtectionTest, ANameFlippedToAnInputOnceCheckedChangesNoInput) {
  struct Flip {
    std::string name;
    std::string input;
    bool refused;  // else the run goes through and replaces what is there
  };
  // The output's name still names the source when the configuration has
  // been read: putting the output there would take the source's name.
  const Flip flips[] = {
      {"out.na", "list.txt", true},
      {"out.na", "NACONV.CFG", false},
      {"NACONV.DAT", "list.txt", false},
      {"NACONV.DAT", "NACONV.CFG", false},
  };
  for (const Flip& flip : flips) {
    SCOPED_TRACE(flip.name + " flipped to " + flip.input);
    FakeConverter fake;
    FlippingFiles files(flip.name, flip.input);
    Platform flipping = fake.WithFiles(files);
    const std::string config =
        DosLines({"AREATAG 1:20", "DESC 21:END", "SOURCEFILE list.txt", "OUTPUTFILE out.na"});
    files.AddFile("list.txt", "FIDO.SYSOP          Sysops\r\n");
    files.AddFile("NACONV.CFG", config);
    // Called directly, since Run would use the fake's own files and nothing would be flipped.
    EXPECT_EQ(RunNaconv(flipping, {"NACONV.CFG"}), flip.refused ? 1 : 0);
    std::string snapshot = fake.Snapshot();
    // The refusal names no line because it comes from RefuseFilesInUseTwice, which looks the paths
    // up again after the configuration is read. That check does not compare the output with the
    // configuration, so that flip goes through.
    EXPECT_NE(snapshot.find(flip.refused ? "The OUTPUTFILE and the SOURCEFILE are the same file."
                                         : "NACONV run completed!"),
              std::string::npos)
        << snapshot;
    EXPECT_EQ(files.Contents("list.txt"), "FIDO.SYSOP          Sysops\r\n");
    EXPECT_EQ(files.Contents("NACONV.CFG"), config);
    if (flip.refused) continue;
    // The tag of 10 characters is padded to 20 columns, so the converted line equals the source
    // line. Finding it here while NACONV.CFG is unchanged shows that the link was replaced, not
    // written through.
    EXPECT_EQ(files.Contents("out.na"), "FIDO.SYSOP          Sysops\r\n");
    // A log the run does not need is taken away: the link, not the input.
    EXPECT_FALSE(files.Exists("NACONV.DAT"));
  }
}

TEST(InputProtectionTest, TheConfigurationIsReadOnceSoThatAPipeWillDo) {
  FakeConverter fake;
  fake.files.AddFile("list.txt", "FIDO.SYSOP          Sysops\r\n");
  fake.files.AddFile("NACONV.CFG", DosLines({"AREATAG 1:20", "DESC 21:END", "SOURCEFILE list.txt",
                                            "OUTPUTFILE out.na"}));
  // A pipe cannot go back to its start.
  fake.files.FailAt(MemoryFileSystem::Operation::kRewind, 1, ESPIPE);
  EXPECT_EQ(fake.Run({"NACONV.CFG"}), 0);
  EXPECT_NE(fake.Snapshot().find("NACONV run completed!"), std::string::npos) << fake.Snapshot();
  // A count of zero says more than the success above: a failed rewind that the converter ignored
  // would also let the run complete.
  EXPECT_EQ(fake.files.Count(MemoryFileSystem::Operation::kRewind), 0);
  EXPECT_EQ(fake.files.Contents("out.na"), "FIDO.SYSOP          Sysops\r\n");
}

}  // namespace
}  // namespace naconv
