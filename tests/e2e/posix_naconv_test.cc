// SPDX-License-Identifier: GPL-2.0-or-later
// The real naconv binary on lists on disk, where the disk has symbolic and
// hard links and a device that is always full.
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/e2e/converter_dir.h"
#include "tests/e2e/e2e.h"

namespace {

using namespace converter_test;

struct Refusal {
  const char* name;
  std::vector<std::string> lines;  // the configuration after the columns
  std::string reason;              // the end of the report
  std::string config = "NACONV.CFG";  // "NACONV.DAT": the configuration is the log
  bool old_log = false;               // a log of an earlier run, also named old.dat
  bool log_stays = false;
};

TEST(NaconvProgramTest, ItNeverEmptiesItsOwnInput) {
  const std::string of_line = "This OUTPUTFILE is the SOURCEFILE of line ";
  const Refusal cases[] = {
      {"OutputIsASymbolicLinkToTheSource", {"SOURCEFILE list.txt", "OUTPUTFILE alias.txt"},
       of_line + "3: creating it would empty it."},
      {"OutputIsAHardLinkToTheSource", {"SOURCEFILE list.txt", "OUTPUTFILE hard.txt"},
       of_line + "3: creating it would empty it."},
      {"OutputIsAnotherSpellingOfTheSource", {"OUTPUTFILE sub/../list.txt", "SOURCEFILE ./list.txt"},
       of_line + "4: creating it would empty it."},
      {"OutputIsTheConfigurationByItsFullPath", {"SOURCEFILE list.txt", "OUTPUTFILE {dir}/NACONV.CFG"},
       "This OUTPUTFILE is the configuration file: creating it would empty it."},
      {"OutputIsALogThatIsNotThereYet", {"SOURCEFILE list.txt", "OUTPUTFILE ./NACONV.DAT"},
       "This OUTPUTFILE is NACONV.DAT: the log of skipped lines would replace it."},
      {.name = "SourceIsTheLogOfAnEarlierRun",
       .lines = {"SOURCEFILE old.dat", "OUTPUTFILE out.na"},
       .reason = "This SOURCEFILE is NACONV.DAT: creating the log would empty it.",
       .old_log = true,
       .log_stays = true},
      {.name = "ConfigurationIsTheLog",
       .lines = {"SOURCEFILE list.txt", "OUTPUTFILE out.na"},
       .reason = "The configuration file is NACONV.DAT: creating the log would empty it.",
       .config = "NACONV.DAT",
       .log_stays = true},
      // The output is not made under its name before the run ends: a link
      // that would lead to it leads nowhere.
      {.name = "SourceLinkLeadsToTheNewOutput",
       .lines = {"OUTPUTFILE new.txt", "SOURCEFILE src.lnk"},
       .reason = "\nError accessing : src.lnk\n\nReason : File not found\n"},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.name);
    ConverterDir run;
    std::string config = "AREATAG 1:20\nDESC 21:END\n";
    for (std::string line : c.lines) {
      size_t at = line.find("{dir}");
      if (at != std::string::npos) line.replace(at, 5, run.dir.path());
      config += line + "\n";
    }
    run.dir.MakeDirectory("sub");
    run.dir.Write("list.txt", Dos(Padded20("FIDO.SYSOP") + "Sysops\n"));
    ASSERT_EQ(symlink("list.txt", (run.dir / "alias.txt").c_str()), 0);
    ASSERT_EQ(link((run.dir / "list.txt").c_str(), (run.dir / "hard.txt").c_str()), 0);
    ASSERT_EQ(symlink("new.txt", (run.dir / "src.lnk").c_str()), 0);
    ASSERT_EQ(symlink("NACONV.DAT", (run.dir / "out.lnk").c_str()), 0);
    run.dir.Write(c.config, Dos(config));
    if (c.old_log) {
      run.dir.Write(kLog, Dos("Line # 1 Reason : Tag to long\nold\n\n"));
      ASSERT_EQ(symlink("NACONV.DAT", (run.dir / "old.dat").c_str()), 0);
    }
    ProgramResult result = run.Naconv({c.config}, {}, c.log_stays);
    EXPECT_EQ(result.status, 1);
    std::string report = c.reason[0] == '\n' ? c.reason : "\n\n" + c.reason + kCheck;
    EXPECT_TRUE(Contains(result.output, report)) << result.output;
    EXPECT_FALSE(run.dir.Exists("out.na"));
    EXPECT_FALSE(run.dir.Exists("new.txt"));
  }
}

TEST(NaconvProgramTest, AFullDiskEndsTheRunWithTheErrorNumber) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  ConverterDir run;
  run.Configure("list.txt", "/dev/full");
  run.dir.Write("list.txt", Dos(Padded20("FIDO.SYSOP") + "Sysops\n"));
  // The run ends at once, and the log it had begun goes.
  ProgramResult result = run.Naconv({"NACONV.CFG"}, {}, false);
  EXPECT_EQ(result.status, 28);
  EXPECT_TRUE(Contains(result.output, "\nFatal I/O error 28 writing /dev/full\n")) << result.output;
  EXPECT_FALSE(Contains(result.output, "NACONV found"));
}

}  // namespace
