// SPDX-License-Identifier: GPL-2.0-or-later
// Every file operation of a converter run made to fail in turn: the run
// must end with the fatal I/O report and the error number as its status,
// or with its own report of a file it cannot open or create, never with
// "NACONV run completed!", and its configuration and source stay as they
// were.
#include <cerrno>
#include <cstdio>
#include <map>

#include <gtest/gtest.h>

#include "converter/fake_converter.h"
#include "tests/e2e/e2e.h"

namespace naconv {
namespace {

using Operation = MemoryFileSystem::Operation;

// Runs the converter once undisturbed to count its file operations, then once more for each of
// those operations with that one made to fail. The clean run is also the measure for whatever a
// failed run leaves behind. Because the counts are taken anew for each setup and write limit, a
// new step in the converter is covered without a change here. A second test checks that writes
// which take only part of their data alter nothing.
const Operation kOperations[] = {Operation::kOpen,  Operation::kCreate, Operation::kRead,
                                 Operation::kRewind, Operation::kWrite,  Operation::kClose,
                                 Operation::kErase,  Operation::kRename};

std::string SourceFile(const std::string& relative) {
  return ReadFileBytes(std::string(SOURCE_DIR) + "/" + relative);
}

// `log_stays` tells whether a clean run keeps NACONV.DAT, which it does only when at least one
// line was skipped.
struct ConverterSetup {
  const char* name;
  std::map<std::string, std::string> inputs;
  bool log_stays;
};

// Both lists contain lines that are refused, so the log is written and renamed as well as the
// output, and those steps get their faults too.
std::vector<ConverterSetup> Setups() {
  return {
      {"the shipped sample",
       {{"NACONV.CFG", SourceFile("examples/board/NACONV.CFG")},
        {"HUBAREAS.TXT", SourceFile("examples/board/HUBAREAS.TXT")}},
       true},  // its list has a tag too long to convert
      {"a list with refused lines",
       {{"NACONV.CFG", DosLines({"AREATAG 1:20", "DESC 21:END", "SOURCEFILE list.txt",
                                 "OUTPUTFILE out.na"})},
        {"list.txt", DosLines({"FIDO.SYSOP          Sysops", "TWO WORDS           x",
                               "A.TAG.OF.TWENTY.CHRS too long", "LAST                y"})}},
       true},
  };
}

struct ConverterUnderTest : FakeConverter {
  explicit ConverterUnderTest(const ConverterSetup& setup) {
    files.AddDirectory("converter");
    for (const auto& [name, bytes] : setup.inputs) files.AddFile(name, bytes);
  }
};

TEST(ConverterFaultsTest, EveryFailedOperationEndsWithAReportAndNoClaimOfSuccess) {
  int injected = 0;
  for (const ConverterSetup& setup : Setups()) {
    // The limit applies to the clean and the failing run alike; otherwise the number of writes
    // would differ and `n` could miss its operation.
    for (size_t write_limit : {0, 5}) {
      ConverterUnderTest clean(setup);
      clean.files.LimitWrites(write_limit);
      ASSERT_EQ(clean.Run({"NACONV.CFG"}), 0) << setup.name;
      ASSERT_NE(clean.Snapshot().find("NACONV run completed!"), std::string::npos)
          << setup.name << clean.Snapshot();
      EXPECT_EQ(clean.files.Exists("NACONV.DAT"), setup.log_stays) << setup.name;
      // Guards the loops below: with a count of zero an operation would be left out without
      // notice.
      for (Operation operation :
           {Operation::kRead, Operation::kWrite, Operation::kRename, Operation::kClose})
        EXPECT_GT(clean.files.Count(operation), 0) << setup.name;

      for (Operation operation : kOperations) {
        for (int n = 1; n <= clean.files.Count(operation); ++n) {
          ConverterUnderTest run(setup);
          run.files.LimitWrites(write_limit);
          // One error number for every operation, so that the status and the message can be
          // foretold.
          run.files.FailAt(operation, n, ENOSPC);
          int status = run.Run({"NACONV.CFG"});
          std::string screen = run.Snapshot();
          std::string what = std::string(setup.name) + ": operation " +
                             std::to_string(static_cast<int>(operation)) + " number " +
                             std::to_string(n) + ", writes of " + std::to_string(write_limit) +
                             "\n" + screen;
          // Status 1 belongs to a file that could not be opened or created, which has its own
          // report. Any other failure must return the error number itself, 28 for ENOSPC.
          if (status != 1) {
            EXPECT_EQ(status, ENOSPC) << what;
            EXPECT_NE(screen.find("Fatal I/O error 28 "), std::string::npos) << what;
          } else {
            EXPECT_NE(screen.find("Error accessing : "), std::string::npos) << what;
          }
          EXPECT_EQ(screen.find("NACONV run completed!"), std::string::npos) << what;
          // The report is written after both files are in place, so not even its first line may
          // show.
          EXPECT_EQ(screen.find("NACONV found"), std::string::npos) << what;
          for (const auto& [name, bytes] : setup.inputs)
            EXPECT_EQ(run.files.Contents(name), bytes) << what << name << " changed";
          // The output and the log are there whole, or not there at all.
          for (const std::string& name : run.files.Files()) {
            if (setup.inputs.count(name) != 0) continue;
            // A failure late in the run, such as in renaming the log, comes after the output has
            // taken its name. A file that remains is therefore allowed, but only one that the
            // clean run leaves too, and with the same contents.
            EXPECT_TRUE(clean.files.Exists(name)) << what << "left " << name;
            EXPECT_EQ(run.files.Contents(name), clean.files.Contents(name)) << what << name;
          }
          ++injected;
        }
      }
    }
  }
  std::printf("%d faults injected\n", injected);
}

TEST(ConverterFaultsTest, ShortWritesChangeNothing) {
  for (const ConverterSetup& setup : Setups()) {
    ConverterUnderTest whole(setup), piecemeal(setup);
    // One byte for each write, the hardest case for the code that goes on after a partial write.
    piecemeal.files.LimitWrites(1);
    EXPECT_EQ(whole.Run({"NACONV.CFG"}), 0);
    EXPECT_EQ(piecemeal.Run({"NACONV.CFG"}), 0);
    EXPECT_EQ(piecemeal.Snapshot(), whole.Snapshot()) << setup.name;
    EXPECT_EQ(piecemeal.files.Files(), whole.files.Files()) << setup.name;
    for (const std::string& name : whole.files.Files())
      EXPECT_EQ(piecemeal.files.Contents(name), whole.files.Contents(name)) << name;
  }
}

}  // namespace
}  // namespace naconv
