// The real naconv binary on lists on disk.
#include <unistd.h>

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "tests/e2e/e2e.h"

namespace {

const std::string kLog = "NACONV.DAT";
const std::string kCheck = "\nCheck settings and read the manual for help!\n";

std::string ReadSourceFile(const std::string& relative) {
  std::ifstream in(std::string(SOURCE_DIR) + "/" + relative, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

std::string Padded20(const std::string& tag) {
  std::string field = tag;
  field.resize(20, ' ');
  return field;
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// A directory to run the converter in. Every run checks that the files
// there before it are unchanged afterwards (the ones named as its outputs
// excepted) and that the log is left exactly when it should be.
struct ConverterDir {
  ScratchDir dir;

  ProgramResult Naconv(const std::vector<std::string>& arguments,
                       const std::vector<std::string>& outputs = {}, bool log_stays = false) {
    InputGuard guard(dir.path());
    ProgramOptions options;
    options.directory = dir.path();
    options.environment = {{"PATH", "/usr/bin:/bin"}};
    ProgramResult result = RunProgram(NaconvBinary(), arguments, options);
    guard.ExpectUnchanged(outputs);
    EXPECT_EQ(dir.Exists(kLog), log_stays) << "NACONV.DAT after the run";
    EXPECT_EQ(result.errors, "");
    return result;
  }

  void Configure(const std::string& source, const std::string& output) const {
    dir.Write("NACONV.CFG", Dos("AREATAG 1:20\nDESC 21:END\nSOURCEFILE " + source +
                                "\nOUTPUTFILE " + output + "\n"));
  }
};

TEST(NaconvProgramTest, NotExactlyOneArgumentPrintsTheUsageAndMakesNoFile) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{}, std::vector<std::string>{"a.cfg", "b.cfg"}}) {
    ConverterDir run;
    ProgramResult result = run.Naconv(arguments);
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(Contains(result.output, "│     Tarnvel Companion      │\n"));
    EXPECT_TRUE(Contains(result.output, "\n\nNACONV <config file>\n\n"
                                        "Read NACONV.CFG/NACONV.DOC for more info\n"));
    EXPECT_TRUE(run.dir.List().empty());
  }
}

TEST(NaconvProgramTest, AMissingConfigurationFileIsReported) {
  ConverterDir run;
  ProgramResult result = run.Naconv({"nothere.cfg"});
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(Contains(result.output, "\nError accessing : nothere.cfg\n\nReason : File not found\n"))
      << result.output;
}

TEST(NaconvProgramTest, TheShippedSampleConvertsIntoAnEchoList) {
  ConverterDir run;
  run.dir.Write("NACONV.CFG", ReadSourceFile("examples/board/NACONV.CFG"));
  run.dir.Write("HUBAREAS.TXT", ReadSourceFile("examples/board/HUBAREAS.TXT"));
  ASSERT_NE(run.dir.Read("HUBAREAS.TXT"), "");
  ProgramResult result = run.Naconv({"NACONV.CFG"}, {"HUBAREAS.NA", kLog}, true);
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(Contains(result.output, "\nProcessing files\n\nNACONV found 7 line(s) to process and\n"
                                      "skipped 1.\n"))
      << result.output;
  EXPECT_TRUE(Contains(result.output, "were skipped.\n\nNACONV run completed!\n")) << result.output;
  // The titles, the ruler and the note fail the line identifier; the
  // tabbed line is converted from after its leading blanks.
  EXPECT_EQ(run.dir.Read("HUBAREAS.NA"),
            Dos(Padded20("SYSOPS.CHAT") + "Sysops of the region talk shop\n" +
                Padded20("PASCAL") + "Pascal and Modula programming\n" +
                Padded20("RETRO.COMPUTING") + "Old computers, new parts\n" +
                Padded20("BBS.SOFTWARE") + "Bulletin board software and doors\n" +
                Padded20("NET.HUBS") + "For hub coordinators only\n" +
                Padded20("R25.CHAT") + "Regional chit-chat\n" +
                Padded20("TEST.ECHO") + "Test messages; expect them to vanish\n"));
  EXPECT_EQ(run.dir.Read(kLog), Dos("Line # 12 Reason : Tag to long\n"
                                    "EC  COMP.LANG.PASCAL.BORLAND The Borland dialects of Pascal\n"
                                    "\n"));
}

TEST(NaconvProgramTest, RefusedLinesAreLoggedWhateverTheLineEnds) {
  ConverterDir run;
  run.Configure("list.txt", "out.na");
  std::string long_line = Padded20("LONG.LINE") + std::string(979, 'd') + "END" + std::string(600, 'z');
  run.dir.Write("list.txt", Padded20("FIDO.SYSOP") + "Sysops\n" +   // LF only
                                "TWO WORDS IN THE TAG\r" +            // a lone CR
                                long_line + "\r\n" +
                                "A.TAG.OF.TWENTY.CHRS  too long\r\n" +
                                Padded20("LAST") + "before Ctrl-Z\x1A" + "AFTER  ignored\r\n");
  ProgramResult result = run.Naconv({"NACONV.CFG"}, {"out.na"}, true);
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(Contains(result.output, "NACONV found 3 line(s) to process and\nskipped 2.\n"))
      << result.output;
  EXPECT_TRUE(Contains(result.output, "were skipped.\n\nNACONV run completed!\n"));
  EXPECT_FALSE(Contains(result.output, "\a")) << "no bell in the log of the screen";
  std::string description = std::string(255, 'd');
  EXPECT_EQ(run.dir.Read("out.na"), Dos(Padded20("FIDO.SYSOP") + "Sysops\n" +
                                        Padded20("LONG.LINE") + description + "\n" +
                                        Padded20("LAST") + "before Ctrl-Z\n"));
  EXPECT_EQ(run.dir.Read(kLog), Dos("Line # 2 Reason : Space character within tag\n"
                                    "TWO WORDS IN THE TAG\n"
                                    "\n"
                                    "Line # 4 Reason : Tag to long\n"
                                    "A.TAG.OF.TWENTY.CHRS  too long\n"
                                    "\n"));
}

TEST(NaconvProgramTest, ARunThatRefusesNothingRemovesAnOldLog) {
  ConverterDir run;
  run.Configure("list.txt", "out.na");
  run.dir.Write("list.txt", Dos(Padded20("FIDO.SYSOP") + "Sysops\n"));
  run.dir.Write(kLog, Dos("Line # 9 Reason : Tag to long\nold\n\n"));
  ProgramResult result = run.Naconv({"NACONV.CFG"}, {"out.na", kLog}, false);
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(Contains(result.output, "NACONV found 1 line(s) to process.\n"));
}

struct Refusal {
  const char* name;
  std::vector<std::string> lines;  // the configuration after the columns
  std::string reason;
  std::string config = "NACONV.CFG";  // "NACONV.DAT": the configuration is the log
  bool old_log = false;               // a log of an earlier run, also named old.dat
  std::vector<std::string> outputs = {};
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
      // Links that lead nowhere until the output is made are caught after
      // it; the output they made is left, empty, like any output made
      // before a configuration is refused.
      {.name = "SourceLinkLeadsToTheNewOutput",
       .lines = {"OUTPUTFILE new.txt", "SOURCEFILE src.lnk"},
       .reason = "The OUTPUTFILE and the SOURCEFILE are the same file.",
       .outputs = {"new.txt"}},
      {.name = "OutputLinkLeadsToTheLog",
       .lines = {"SOURCEFILE list.txt", "OUTPUTFILE out.lnk"},
       .reason = "The OUTPUTFILE is NACONV.DAT: the log of skipped lines would replace it.",
       .log_stays = true},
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
    ProgramResult result = run.Naconv({c.config}, c.outputs, c.log_stays);
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(Contains(result.output, "\n\n" + c.reason + kCheck)) << result.output;
    EXPECT_FALSE(run.dir.Exists("out.na"));
  }
}

TEST(NaconvProgramTest, AFullDiskEndsTheRunWithTheErrorNumber) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  ConverterDir run;
  run.Configure("list.txt", "/dev/full");
  run.dir.Write("list.txt", Dos(Padded20("FIDO.SYSOP") + "Sysops\n"));
  // The run ends at once: the log it has begun stays, empty.
  ProgramResult result = run.Naconv({"NACONV.CFG"}, {}, true);
  EXPECT_EQ(result.status, 28);
  EXPECT_TRUE(Contains(result.output, "\nFatal I/O error 28 writing /dev/full\n")) << result.output;
  EXPECT_FALSE(Contains(result.output, "NACONV found"));
  EXPECT_EQ(run.dir.Read(kLog), "");
}

}  // namespace
