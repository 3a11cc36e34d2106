// SPDX-License-Identifier: GPL-2.0-or-later
// The real programs' exit statuses, as a nightly job reads them: 0 when the
// run did its job (or had nothing to do, was stopped with ESC, or was asked
// for its usage), 1 when it was refused, the error's number after a fatal
// I/O error. A refused run leaves an output of an earlier run byte for
// byte as it was, and no file of its own.
#include <fstream>

#include <gtest/gtest.h>

#include "tests/e2e/converter_dir.h"
#include "tests/e2e/e2e.h"

namespace {

using converter_test::ConverterDir;

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Where a write always fails for want of room.
bool HasAFullDevice() { return std::ifstream("/dev/full").good(); }

const std::string kOldOutput = "MsgArea MINE\r\n  Tag mine\r\nEnd MsgArea\r\n; corrected by hand\r\n";

struct TarnvelCase {
  const char* what;
  std::vector<std::string> arguments;
  int status;
  std::string keys = "";
  bool missing_temp = false;
  // What is under MSGAREA.TRV afterwards: the old output, nothing, or the
  // run's new one.
  enum class Left { kOld, kNothing, kNew } left = Left::kOld;
};

TEST(ExitStatusTest, TarnvelSaysWhetherItDidItsJob) {
  using Left = TarnvelCase::Left;
  const TarnvelCase cases[] = {
      {"the usage asked for", {}, 0},
      {"areas added", {"-MMSGAREA.CTL", "-TSQUISH.CFG"}, 0, "", false, Left::kNew},
      {"nothing to change", {"-Kill", "-MMSGAREA.CTL", "-TSQUISH.CFG"}, 0, "", false, Left::kNothing},
      {"stopped with ESC", {"-MMSGAREA.CTL", "-TSQUISH.CFG"}, 0, "\x1b"},
      {"a misspelt switch", {"-Kil", "-MMSGAREA.CTL", "-TSQUISH.CFG"}, 1},
      {"an option that is none", {"-MMSGAREA.CTL", "-TSQUISH.CFG", "-XOTHER"}, 1},
      {"a missing switch: Kill without -T", {"-Kill", "-MMSGAREA.CTL"}, 1},
      {"no control file, and no yes to go on", {"-TSQUISH.CFG"}, 1},
      {"a misspelt -R", {"-MMSGAREA.CTL", "-TSQUISH.CFG", "-RSQAFX.CFG"}, 1},
      {"a misspelt -B", {"-MMSGAREA.CTL", "-TSQUISH.CFG", "-BBACKBON.NA"}, 1},
      {"a misspelt -M", {"-MMSGAREA.CLT", "-TSQUISH.CFG"}, 1},
      {"a misspelt -T", {"-MMSGAREA.CTL", "-TSQUSH.CFG"}, 1},
      {"an output that is an input", {"-MMSGAREA.CTL", "-TSQUISH.CFG", "-OSQUISH.CFG"}, 1},
      {"an Include that cannot be read", {"-MMSGAREA.CTL", "-TBROKEN.CFG"}, 1},
      {"an unusable work directory", {"-MMSGAREA.CTL", "-TSQUISH.CFG"}, 1, "", true},
  };
  for (const TarnvelCase& c : cases) {
    SCOPED_TRACE(c.what);
    BoardRun run;
    run.board.Write("SQUISH.CFG", Dos("EchoArea FOO /msg/foo -$\nEchoArea MINE /msg/mine -$\n"));
    run.board.Write("BROKEN.CFG", Dos("EchoArea FOO /msg/foo -$\nInclude NOTHERE.CFG\n"));
    run.board.Write("MSGAREA.CTL", Dos("MsgArea MINE\n  Tag mine\n  Path /msg/mine\nEnd MsgArea\n"));
    run.board.Write("MSGAREA.TRV", kOldOutput);
    if (c.missing_temp) run.environment["TEMP"] = run.temp / "missing";
    // Only a run that did its job may change the earlier output.
    ProgramResult result =
        run.Tarnvel(c.arguments, c.left == Left::kOld ? "" : "MSGAREA.TRV", c.keys);
    EXPECT_EQ(result.status, c.status) << result.output;
    switch (c.left) {
      case Left::kOld: EXPECT_EQ(run.board.Read("MSGAREA.TRV"), kOldOutput); break;
      case Left::kNothing: EXPECT_FALSE(run.board.Exists("MSGAREA.TRV")); break;
      case Left::kNew: EXPECT_TRUE(Contains(run.board.Read("MSGAREA.TRV"), "MsgArea FOO\r\n")); break;
    }
  }
  if (!HasAFullDevice()) return;
  BoardRun run;
  run.board.Write("SQUISH.CFG", Dos("EchoArea FOO /msg/foo -$\n"));
  run.board.Write("MSGAREA.CTL", "");
  ProgramResult result = run.Tarnvel({"-MMSGAREA.CTL", "-TSQUISH.CFG", "-O/dev/full"}, "");
  EXPECT_EQ(result.status, kDiskFullStatus) << "a full disk";
}

struct NaconvCase {
  const char* what;
  std::vector<std::string> arguments;
  std::vector<std::string> config;
  int status;
  bool replaced = false;  // the run's list takes the old one's place
};

TEST(ExitStatusTest, NaconvSaysWhetherItDidItsJob) {
  const std::vector<std::string> columns = {"AREATAG 1:20", "DESC 21:END"};
  auto with = [&](std::vector<std::string> lines) {
    lines.insert(lines.begin(), columns.begin(), columns.end());
    return lines;
  };
  const NaconvCase cases[] = {
      {"the usage asked for", {}, {}, 0},
      {"two arguments", {"NACONV.CFG", "OTHER.CFG"}, {}, 1},
      {"a configuration that is not there", {"NOTHERE.CFG"}, {}, 1},
      {"a list converted", {"NACONV.CFG"}, with({"SOURCEFILE list.txt", "OUTPUTFILE out.na"}), 0,
       true},
      {"a key misspelt", {"NACONV.CFG"}, with({"SOURCEFILE list.txt", "OUTPUTFIL out.na"}), 1},
      {"a key unknown", {"NACONV.CFG"}, with({"XOUTPUTFILE out.na", "SOURCEFILE list.txt"}), 1},
      {"a source that cannot be opened", {"NACONV.CFG"},
       with({"OUTPUTFILE out.na", "SOURCEFILE nothere.txt"}), 1},
      {"an output that is the source", {"NACONV.CFG"},
       with({"SOURCEFILE list.txt", "OUTPUTFILE list.txt"}), 1},
  };
  for (const NaconvCase& c : cases) {
    SCOPED_TRACE(c.what);
    ConverterDir run;
    run.dir.Write("list.txt", Dos("FIDO.SYSOP          Sysops\nTWO TAGS            x\n"));
    run.dir.Write("out.na", "the old list\r\n");
    if (!c.config.empty()) {
      std::string config;
      for (const std::string& line : c.config) config += line + "\n";
      run.dir.Write("NACONV.CFG", Dos(config));
    }
    ProgramResult result = run.Naconv(c.arguments, c.replaced ? std::vector<std::string>{"out.na", "NACONV.DAT"}
                                                              : std::vector<std::string>{},
                                      c.replaced);
    EXPECT_EQ(result.status, c.status) << result.output;
    if (c.replaced) {
      EXPECT_EQ(run.dir.Read("out.na"), Dos("FIDO.SYSOP          Sysops\n"));
    } else {
      EXPECT_EQ(run.dir.Read("out.na"), "the old list\r\n");
    }
  }
  if (!HasAFullDevice()) return;
  ConverterDir run;
  run.dir.Write("list.txt", Dos("FIDO.SYSOP          Sysops\n"));
  run.Configure("list.txt", "/dev/full");
  EXPECT_EQ(run.Naconv({"NACONV.CFG"}).status, kDiskFullStatus) << "a full disk";
}

}  // namespace
