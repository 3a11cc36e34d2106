// SPDX-License-Identifier: GPL-2.0-or-later
// The real tarnvel binary where the disk works against it: outputs that are
// no files, inputs it cannot read, work directories it cannot use. Every
// run goes through BoardRun or InputGuard.
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "tests/e2e/e2e.h"

namespace {

// An empty part is found in any text, so an expected message must never be empty or its check
// proves nothing.
bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The one area, FOO, stands in both files under the same path, so Kill finds nothing to take out
// and a plain run ends with "No areas changed". Each test gets a new fixture, and with it a board
// of its own to spoil.
class SmallBoard : public testing::Test {
 protected:
  void SetUp() override {
    run.board.Write("SQUISH.CFG", Dos("EchoArea FOO /msg/foo -$\n"));
    run.board.Write("MSGAREA.CTL", Dos("MsgArea FOO\n  Tag foo\n  Path /msg/foo\nEnd MsgArea\n"));
  }
  BoardRun run;
};

TEST_F(SmallBoard, ADeviceAsTheOutputIsNeverErased) {
  // A copy of /dev/null: a run that changes nothing, or is aborted, erases
  // a plain output, but must leave a device where it is.
  if (mknod((run.board / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
    GTEST_SKIP() << "cannot make a device here";
  // No keys lets the run reach its end with nothing changed; the single Escape aborts it. Both
  // endings count as success, hence status 0 for each, and both work on the same device, so the
  // second also needs the first to have left it.
  for (const std::string& keys : {std::string(), std::string("\x1b")}) {
    ProgramResult result =
        run.Tarnvel({"-Kill", "-MMSGAREA.CTL", "-TSQUISH.CFG", "-Onull"}, "null", keys);
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(Contains(result.output, keys.empty() ? "No areas changed, or no areas found."
                                                     : "Tarnvel was aborted by the user!"))
        << result.output;
    struct stat st;
    // lstat looks at the name itself, so a link put in the device's place would not pass for it.
    ASSERT_EQ(lstat((run.board / "null").c_str(), &st), 0) << "the device is gone";
    EXPECT_TRUE(S_ISCHR(st.st_mode));
  }
}

// Runs as root read anything; a run that must be refused is made as
// nobody, in directories nobody may enter.
int UnprivilegedUser(const BoardRun& run) {
  // Without root the mode bits already bind the tests' own user, and no change of user is needed.
  // With root, both directories are opened to all, so that a refusal comes from the case at hand
  // and not from the board or TEMP. Directories inside them keep their modes.
  if (geteuid() != 0) return -1;
  chmod(run.board.path().c_str(), 0777);
  chmod(run.temp.path().c_str(), 0777);
  return 65534;
}

// The build tree may lie where nobody can reach it: a copy of the binary
// that anyone may run.
class RunnableCopy {
 public:
  // Not run as root, path_ stays the binary given and nothing is copied. As root, the copy lies in
  // dir_, which the object owns, so keep the object for as long as its path is run.
  explicit RunnableCopy(const std::string& binary) : path_(binary) {
    if (geteuid() != 0) return;
    chmod(dir_.path().c_str(), 0755);
    std::ifstream in(binary, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    // For "/build/tarnvel" this cuts out "tarnvel". A name with no slash is kept whole, since npos
    // + 1 wraps round to 0.
    path_ = dir_ / binary.substr(binary.rfind('/') + 1);
    dir_.Write(path_.substr(path_.rfind('/') + 1), bytes.str());
    chmod(path_.c_str(), 0755);
  }
  const std::string& path() const { return path_; }

 private:
  ScratchDir dir_;
  std::string path_;
};

struct DiskCase {
  const char* name;
  std::vector<std::string> arguments;
  std::string report;  // with {board} and {temp} for the directories
  // The rows for a full disk give 28 instead, the system's error number that their report also
  // names.
  int status = 1;      // refused
};

TEST_F(SmallBoard, WhatTheDiskRefusesIsReportedAndNothingIsClaimed) {
  run.board.MakeDirectory("adir");
  run.board.Write("BACKBONE.NA", Dos("FOO                 Foo\n"));
  run.board.Write("SQAFIX.CFG", Dos("EchoArea FOO /msg/foo \"Foo\"\n"));
  run.board.Write("locked.cfg", Dos("EchoArea FOO /msg/foo -$\n"));
  // Mode 0 keeps out even the file's owner, but not root, which is why the run below changes its
  // user.
  chmod((run.board / "locked.cfg").c_str(), 0);
  run.temp.MakeDirectory("readonly");
  chmod((run.temp / "readonly").c_str(), 0555);
  RunnableCopy tarnvel(TarnvelBinary());
  const DiskCase cases[] = {
      {"a directory as SQUISH.CFG", {"-Kill", "-MMSGAREA.CTL", "-Tadir"},
       "Error accessing : adir\n\nReason : Access denied\n"},
      {"a directory as the control file", {"-Align", "-Madir", "-TSQUISH.CFG"},
       "Error accessing : adir\n\nReason : Access denied\n"},
      {"a directory as an echo list", {"-MMSGAREA.CTL", "-TSQUISH.CFG", "-Badir"},
       "Error accessing : adir\n\nReason : Access denied\n"},
      {"a directory as SQAFIX.CFG", {"-Desc", "-MMSGAREA.CTL", "-Radir"},
       "Error accessing : adir\n\nReason : Access denied\n"},
      {"a directory as the output", {"-Kill", "-MMSGAREA.CTL", "-TSQUISH.CFG", "-Oadir"},
       "Error accessing : adir\n\nReason : Access denied\n"},
      {"an unreadable SQUISH.CFG", {"-Kill", "-MMSGAREA.CTL", "-Tlocked.cfg"},
       "Error accessing : locked.cfg\n\nReason : Access denied\n"},
      {"TEMP on a read-only place", {"-Kill", "-MMSGAREA.CTL", "-TSQUISH.CFG", "-OOUT"},
       "Error accessing : {temp}/readonly/\n\nReason : Access denied\n"},
      {"the output on a full disk, Kill", {"-Kill", "-MMSGAREA.CTL", "-TSQUISH.CFG", "-O/dev/full"},
       "Fatal I/O error 28 writing /dev/full\n(No space left on device)\n", 28},
      {"the output on a full disk, Desc",
       {"-Desc", "-MMSGAREA.CTL", "-BBACKBONE.NA", "-RSQAFIX.CFG", "-O/dev/full"},
       "Fatal I/O error 28 writing /dev/full\n(No space left on device)\n", 28},
      {"the output on a full disk, Align", {"-Align", "-MMSGAREA.CTL", "-TSQUISH.CFG", "-O/dev/full"},
       "Fatal I/O error 28 writing /dev/full\n(No space left on device)\n", 28},
  };
  for (const DiskCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string report = c.report;
    // Only the first {temp} is replaced, 6 being its length. The test for npos is needed because
    // replace() throws when its position is past the end.
    size_t at = report.find("{temp}");
    if (at != std::string::npos) report.replace(at, 6, run.temp.path());
    // The board is shared by all rows, so the environment is saved here and put back after the
    // run; otherwise the read-only TEMP would spoil every later row. The change must also come
    // before options takes its copy.
    std::map<std::string, std::string> environment = run.environment;
    if (std::string(c.name) == "TEMP on a read-only place")
      run.environment["TEMP"] = run.temp / "readonly";
    int user = UnprivilegedUser(run);
    ProgramOptions options;
    options.directory = run.board.path();
    options.environment = run.environment;
    options.user = user;
    // The outputs of an earlier run, which a refused or failed run leaves
    // as they were.
    run.board.Write("OUT", "kept\r\n");
    run.board.Write("MSGAREA.TRV", "kept\r\n");
    // The guard and the count of names come after the last writes: OUT and MSGAREA.TRV are new in
    // the first turn, and would otherwise look like the run's doing.
    InputGuard guard(run.board.path());
    size_t names = run.board.List().size();
    ProgramResult result = RunProgram(tarnvel.path(), c.arguments, options);
    guard.ExpectUnchanged();
    EXPECT_EQ(run.board.List().size(), names) << "a new file left in the board";
    run.environment = environment;
    EXPECT_EQ(result.status, c.status) << result.output;
    // The newline in front makes sure that the report begins a line of its own.
    EXPECT_TRUE(Contains(result.output, "\n" + report)) << result.output;
    EXPECT_FALSE(Contains(result.output, "Input Files"));
    EXPECT_FALSE(Contains(result.output, "Tarnvel altered"));
    std::vector<std::string> left = run.temp.List();
    // The directory made by the test itself is the one name allowed here; the next check looks
    // inside it.
    EXPECT_EQ(left, std::vector<std::string>{"readonly"}) << "the run left something in TEMP";
    EXPECT_TRUE(run.temp.List("readonly").empty());
  }
}

// An empty config marks the row that gives the directory adir to the program in place of
// NACONV.CFG.
struct ConverterDiskCase {
  const char* name;
  std::string config;  // the lines naming the files
  std::string report;
};

TEST(ConverterDiskTest, WhatTheDiskRefusesIsReportedAndNothingIsClaimed) {
  const ConverterDiskCase cases[] = {
      {"a directory as the configuration", "", "Error accessing : adir\n\nReason : Access denied\n"},
      {"a directory as the source", "SOURCEFILE adir\r\nOUTPUTFILE out/list.na\r\n",
       "Error accessing : adir\n\nReason : Access denied\n"},
      {"an unreadable source", "SOURCEFILE locked.txt\r\nOUTPUTFILE out/list.na\r\n",
       "Error accessing : locked.txt\n\nReason : Access denied\n"},
      {"a directory as the output", "SOURCEFILE list.txt\r\nOUTPUTFILE adir\r\n",
       "Error accessing : adir\n\nReason : Access denied\n"},
      {"no room for the log", "SOURCEFILE list.txt\r\nOUTPUTFILE out/list.na\r\n",
       "Error initialising NACONV.DAT!\n\nError accessing : NACONV.DAT\n\nReason : Access denied\n"},
  };
  RunnableCopy naconv(NaconvBinary());
  for (const ConverterDiskCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    dir.MakeDirectory("adir");
    dir.MakeDirectory("out");
    dir.Write("list.txt", Dos("FIDO.SYSOP          Sysops\n"));
    dir.Write("locked.txt", Dos("FIDO.SYSOP          Sysops\n"));
    chmod((dir / "locked.txt").c_str(), 0);
    // The rows' lines bring their own \r\n, so they are added after Dos() has done its work.
    dir.Write("NACONV.CFG", Dos("AREATAG 1:20\nDESC 21:END\n") + c.config);
    ProgramOptions options;
    options.directory = dir.path();
    options.environment = {{"PATH", "/usr/bin:/bin"}};
    // As nobody, who may not read locked.txt nor make a file beside it.
    if (geteuid() == 0) options.user = 65534;
    // This must follow the last write, as an owner who is not root could add nothing afterwards.
    // It closes the directory to NACONV.DAT in every row, so the last row, with a good source and
    // output, fails on the log alone. Only out/ is opened again, so that an output can be begun
    // and its removal checked.
    chmod(dir.path().c_str(), 0555);
    chmod((dir / "out").c_str(), 0777);
    InputGuard guard(dir.path());
    bool config_is_dir = c.config.empty();
    ProgramResult result =
        RunProgram(naconv.path(), {config_is_dir ? "adir" : "NACONV.CFG"}, options);
    guard.ExpectUnchanged();
    EXPECT_TRUE(dir.List("out").empty()) << "the output begun in out/ is left";
    // Names can be removed from the directory again only once its owner may write to it.
    chmod(dir.path().c_str(), 0755);
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(Contains(result.output, "\n" + c.report)) << result.output;
    EXPECT_FALSE(Contains(result.output, "NACONV run completed!"));
    EXPECT_FALSE(dir.Exists("NACONV.DAT"));
  }
}

TEST_F(SmallBoard, TheOutputIsNeverAnInputWhateverItsName) {
  run.board.MakeDirectory("sub");
  run.board.Write("BACKBONE.NA", Dos("FOO                 Foo\n"));
  run.board.Write("LIST4.NA", Dos("BAR                 Bar\n"));
  run.board.Write("SQAFIX.CFG", Dos("EchoArea FOO /msg/foo \"Foo\"\n"));
  ASSERT_EQ(symlink("SQUISH.CFG", (run.board / "squish.lnk").c_str()), 0);
  // A link's target is read from the link's own directory, hence the "../" from sub/.
  ASSERT_EQ(symlink("../SQAFIX.CFG", (run.board / "sub/sqafix.lnk").c_str()), 0);
  // A hard link is a second name for the same file, with no path leading from one to the other.
  // Comparing names, even with symbolic links followed, cannot find it; the files themselves must
  // be compared.
  ASSERT_EQ(link((run.board / "MSGAREA.CTL").c_str(), (run.board / "hard.ctl").c_str()), 0);
  ASSERT_EQ(link((run.board / "LIST4.NA").c_str(), (run.board / "sub/list4.hard").c_str()), 0);
  // BACKBONE.NA is given three times so that LIST4.NA comes fourth, and the output sub/list4.hard
  // then matches the last list and not the first.
  const std::vector<std::string> add = {"-MMSGAREA.CTL", "-TSQUISH.CFG", "-RSQAFIX.CFG",
                                        "-BBACKBONE.NA", "-BBACKBONE.NA", "-BBACKBONE.NA",
                                        "-BLIST4.NA"};
  const std::vector<std::string> desc = {"-Desc", "-MMSGAREA.CTL", "-RSQAFIX.CFG",
                                         "-BLIST4.NA"};
  const std::vector<std::string> kill = {"-Kill", "-MMSGAREA.CTL", "-TSQUISH.CFG"};
  // Each output leads to a file that its own mode is told to read: by the plain name, a roundabout
  // or absolute path, a symbolic link or a hard link. For example, ./sub/../SQUISH.CFG goes down
  // into sub and back up to SQUISH.CFG.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {add, "-OMSGAREA.CTL"},
      {add, "-O./MSGAREA.CTL"},
      {add, "-O" + run.board / "MSGAREA.CTL"},
      {add, "-Ohard.ctl"},
      {add, "-Osquish.lnk"},
      {add, "-O./sub/../SQUISH.CFG"},
      {add, "-Osub/sqafix.lnk"},
      {add, "-OBACKBONE.NA"},
      {add, "-Osub/list4.hard"},
      {desc, "-Osub/list4.hard"},
      {desc, "-Ohard.ctl"},
      {kill, "-Osquish.lnk"},
      {kill, "-O./hard.ctl"},
  };
  for (const auto& [arguments, output] : cases) {
    std::vector<std::string> all = arguments;
    all.push_back(output);
    SCOPED_TRACE(testing::PrintToString(all));
    ProgramResult result = run.Tarnvel(all, "");
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(Contains(result.output, "Cannot have the same input and output file!!!"))
        << result.output;
  }
}

}  // namespace
