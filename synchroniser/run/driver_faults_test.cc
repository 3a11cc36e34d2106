// SPDX-License-Identifier: GPL-2.0-or-later
// Every file operation of a run made to fail in turn, in every mode: each
// run must end with the fatal I/O report and the error number as its
// status, or with the program's own report of a file it cannot open, and
// never with a summary. No work file or work directory may be left, no
// input may change, and the output of an earlier run stays as it was. ESC
// at every poll of the run is swept the same way.
#include <cerrno>
#include <cstdio>
#include <map>

#include <gtest/gtest.h>

#include "tests/e2e/e2e.h"
#include "tests/support/fake_board.h"

namespace tarnvel {
namespace {

using Operation = MemoryFileSystem::Operation;

const Operation kOperations[] = {Operation::kOpen,  Operation::kCreate,  Operation::kRead,
                                 Operation::kRewind, Operation::kWrite,   Operation::kClose,
                                 Operation::kErase,  Operation::kRename,  Operation::kMakeDir,
                                 Operation::kRemoveDir};

const char* Name(Operation operation) {
  switch (operation) {
    case Operation::kOpen: return "open";
    case Operation::kCreate: return "create";
    case Operation::kRead: return "read";
    case Operation::kRewind: return "rewind";
    case Operation::kWrite: return "write";
    case Operation::kRename: return "rename";
    case Operation::kClose: return "close";
    case Operation::kErase: return "erase";
    case Operation::kMakeDir: return "make directory";
    case Operation::kRemoveDir: return "remove directory";
  }
  return "?";
}

const char* const kSplitCfg = "EchoArea FIRST /var/spool/fido/msg/first -$\r\n"
                              "Include SQUISH.CFG\r\n"
                              "AreasBBS AREAS.BBS\r\n";
const char* const kAreasBbs = "2:250/17 The example board ! Sysop\r\n"
                              "$/var/spool/fido/msg/knitting KNITTING 2:250/0\r\n"
                              "#/var/spool/fido/msg/relay RELAY 2:250/0\r\n";

// The bytes of an input: the example board's file, or one of the two above.
std::string InputBytes(const std::string& name) {
  if (name == "SPLIT.CFG") return kSplitCfg;
  if (name == "AREAS.BBS") return kAreasBbs;
  return ReadFileBytes(std::string(SOURCE_DIR) + "/examples/board/" + name);
}

struct Mode {
  const char* name;
  std::vector<std::string> arguments;
  const char* success;  // what the summary of a clean run says
  bool asks = false;    // without a control file: the run asks to go on
};

const Mode kModes[] = {
    {"add", {"-MMSGAREA.CTL", "-TSQUISH.CFG", "-RSQAFIX.CFG", "-BBACKBONE.NA", "-BEMPTY.NA"},
     "Tarnvel added "},
    {"add -Pass", {"-Pass", "-MMSGAREA.CTL", "-TSQUISH.CFG", "-BBACKBONE.NA"}, "Tarnvel added "},
    {"desc", {"-Desc", "-MMSGAREA.CTL", "-RSQAFIX.CFG", "-BBACKBONE.NA"}, "Tarnvel altered "},
    {"align", {"-Align", "-MMSGAREA.CTL", "-TSQUISH.CFG"}, "Tarnvel altered "},
    {"kill", {"-Kill", "-MMSGAREA.CTL", "-TSQUISH.CFG"}, "Tarnvel altered "},
    {"add without a control file", {"-TSQUISH.CFG", "-RSQAFIX.CFG", "-BBACKBONE.NA"},
     "Tarnvel added ", true},
    // SPLIT.CFG includes the example's SQUISH.CFG and names an AREAS.BBS.
    {"add, areas in other files", {"-MMSGAREA.CTL", "-TSPLIT.CFG", "-BBACKBONE.NA"},
     "Tarnvel added "},
    {"kill, areas in other files", {"-Kill", "-MMSGAREA.CTL", "-TSPLIT.CFG"}, "Tarnvel altered "},
};

const char* const kInputs[] = {"MSGAREA.CTL", "SQUISH.CFG", "SQAFIX.CFG", "BACKBONE.NA",
                               "SPLIT.CFG",   "AREAS.BBS"};

// What a failed run must leave as it was: the output of an earlier run,
// under the name every mode here writes to.
const char* const kOldOutput = "MSGAREA.TRV";
const char* const kOldOutputBytes = "MsgArea KEPT\r\n  Tag kept\r\nEnd MsgArea\r\n";

// The example board with an earlier output, and what a run on it leaves.
struct BoardUnderTest : FakeBoard {
  explicit BoardUnderTest(Display* display = nullptr) : FakeBoard(25, display) {
    for (const char* name : kInputs) files.AddFile(name, InputBytes(name));
    files.AddFile("EMPTY.NA", "");
    files.AddFile(kOldOutput, kOldOutputBytes);
  }

  // Fails the test for every way the run broke the promises.
  void ExpectSoundEnd(int status, const std::string& what) {
    std::string screen = Snapshot();
    if (status != 1) {
      EXPECT_NE(screen.find("Fatal I/O error " + std::to_string(status) + " "), std::string::npos)
          << what << "\n" << screen;
    } else {
      EXPECT_NE(screen.find("Error accessing : "), std::string::npos) << what << "\n" << screen;
    }
    EXPECT_EQ(screen.find("Input Files :"), std::string::npos) << what << "\n" << screen;
    EXPECT_EQ(screen.find("Tarnvel added"), std::string::npos) << what;
    EXPECT_EQ(screen.find("Tarnvel altered"), std::string::npos) << what;
    for (const std::string& name : files.Files())
      EXPECT_NE(name.rfind("/tmp/", 0), 0u) << what << ": left " << name;
    EXPECT_EQ(files.Directories(), (std::vector<std::string>{"", "/tmp"})) << what;
    for (const char* name : kInputs)
      EXPECT_EQ(files.Contents(name), InputBytes(name)) << what << ": " << name << " changed";
    // The output that was there before is there still, byte for byte, and
    // nothing else is.
    EXPECT_EQ(files.Contents(kOldOutput), kOldOutputBytes) << what;
    EXPECT_EQ(files.Files().size(), std::size(kInputs) + 2) << what;
  }
};

struct CleanRun {
  std::map<Operation, int> counts;
  std::string output;
  std::string screen;
  int polls = 0;
};

CleanRun RunClean(const Mode& mode, size_t write_limit) {
  BoardUnderTest board;
  if (mode.asks) board.keyboard.KeyForWait('y');
  board.files.LimitWrites(write_limit);
  EXPECT_EQ(board.Run(mode.arguments), 0) << mode.name;
  CleanRun clean;
  for (Operation operation : kOperations) clean.counts[operation] = board.files.Count(operation);
  clean.output = board.files.Contents(kOldOutput);
  EXPECT_NE(clean.output, kOldOutputBytes) << mode.name << " replaced the old output";
  clean.screen = board.Snapshot();
  clean.polls = board.keyboard.Polls();
  EXPECT_NE(clean.screen.find(mode.success), std::string::npos) << mode.name << clean.screen;
  return clean;
}

TEST(DriverFaultsTest, ShortWritesChangeNothing) {
  for (const Mode& mode : kModes) {
    CleanRun whole = RunClean(mode, 0);
    for (size_t limit : {1, 7, 4096}) {
      CleanRun piecemeal = RunClean(mode, limit);
      EXPECT_EQ(piecemeal.output, whole.output) << mode.name << " limit " << limit;
      EXPECT_EQ(piecemeal.screen, whole.screen) << mode.name << " limit " << limit;
    }
  }
}

TEST(DriverFaultsTest, EveryFailedOperationEndsWithAReportAndNoDebris) {
  int injected = 0;
  for (const Mode& mode : kModes) {
    // Short writes too: the write to fail may be any piece of a buffer.
    for (size_t write_limit : {0, 300}) {
      CleanRun clean = RunClean(mode, write_limit);
      for (Operation operation : {Operation::kRead, Operation::kWrite, Operation::kClose,
                                  Operation::kErase, Operation::kCreate})
        EXPECT_GT(clean.counts[operation], 0) << mode.name << " never does a " << Name(operation);
      for (Operation operation : kOperations) {
        for (int n = 1; n <= clean.counts[operation]; ++n) {
          for (int error : {EIO, ENOSPC}) {
            BoardUnderTest board;
            if (mode.asks) board.keyboard.KeyForWait('y');
            board.files.LimitWrites(write_limit);
            board.files.FailAt(operation, n, error);
            int status = board.Run(mode.arguments);
            std::string what = std::string(mode.name) + ": " + Name(operation) + " " +
                               std::to_string(n) + " of " +
                               std::to_string(clean.counts[operation]) + ", error " +
                               std::to_string(error) + ", writes of " +
                               std::to_string(write_limit);
            EXPECT_TRUE(status == 1 || status == error) << what << ": status " << status;
            board.ExpectSoundEnd(status, what);
            ++injected;
          }
        }
      }
    }
  }
  std::printf("%d faults injected\n", injected);
}

// A screen that nobody watches is drawn only as far as its end shows: after
// a fault anywhere in a run it must read as a watched one does.
TEST(DriverFaultsTest, AnUnwatchedScreenEndsAsAWatchedOne) {
  int compared = 0;
  for (const Mode& mode : kModes) {
    for (size_t write_limit : {0, 300}) {
      CleanRun clean = RunClean(mode, write_limit);
      for (Operation operation : kOperations) {
        for (int n = 1; n <= clean.counts[operation]; ++n) {
          FrameLog frames;
          BoardUnderTest unwatched;
          BoardUnderTest watched(&frames);
          for (BoardUnderTest* board : {&unwatched, &watched}) {
            if (mode.asks) board->keyboard.KeyForWait('y');
            board->files.LimitWrites(write_limit);
            board->files.FailAt(operation, n, EIO);
            board->Run(mode.arguments);
          }
          std::string what = std::string(mode.name) + ": " + Name(operation) + " " +
                             std::to_string(n) + ", writes of " + std::to_string(write_limit);
          EXPECT_EQ(unwatched.Snapshot(), watched.Snapshot()) << what;
          EXPECT_EQ(unwatched.screen.CursorRow(), watched.screen.CursorRow()) << what;
          EXPECT_EQ(unwatched.screen.CursorColumn(), watched.screen.CursorColumn()) << what;
          ++compared;
        }
      }
    }
  }
  std::printf("%d screens compared\n", compared);
}

TEST(DriverFaultsTest, EscapeAtEveryPollAbortsWithoutDebris) {
  int aborted = 0;
  for (const Mode& mode : kModes) {
    CleanRun clean = RunClean(mode, 0);
    EXPECT_GT(clean.polls, 0) << mode.name;
    for (int poll = 1; poll <= clean.polls; ++poll) {
      BoardUnderTest board;
      if (mode.asks) board.keyboard.KeyForWait('y');
      board.keyboard.KeyAtPoll(poll, Keyboard::kEscape);
      std::string what = std::string(mode.name) + ": ESC at poll " + std::to_string(poll);
      EXPECT_EQ(board.Run(mode.arguments), 0) << what;
      std::string screen = board.Snapshot();
      EXPECT_NE(screen.find("Tarnvel was aborted by the user!"), std::string::npos)
          << what << "\n" << screen;
      EXPECT_EQ(screen.find("Input Files :"), std::string::npos) << what;
      EXPECT_EQ(board.files.Contents(kOldOutput), kOldOutputBytes) << what;
      EXPECT_EQ(board.files.Directories(), (std::vector<std::string>{"", "/tmp"})) << what;
      EXPECT_EQ(board.files.Files().size(), std::size(kInputs) + 2) << what;
      ++aborted;
    }
  }
  std::printf("%d runs aborted by ESC\n", aborted);
}

}  // namespace
}  // namespace tarnvel
