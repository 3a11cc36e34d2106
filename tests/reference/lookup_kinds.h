// SPDX-License-Identifier: GPL-2.0-or-later
// For tests that run once with the program's lookups and once with the
// straightforward ones: both must give the same answers.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/text_file.h"
#include "synchroniser/formats/msgarea_ctl.h"
#include "synchroniser/formats/squish_config.h"
#include "synchroniser/model/lookups.h"
#include "synchroniser/run/escape_watch.h"
#include "synchroniser/run/progress.h"
#include "synchroniser/run/work_files.h"
#include "tests/reference/reference_lookups.h"
#include "tests/support/fake_board.h"

namespace tarnvel {

enum class LookupKind { kIndexed, kReference };

inline const LookupMaker& LookupsOfKind(LookupKind kind) {
  return kind == LookupKind::kReference ? ReferenceLookups() : IndexedLookups();
}

inline std::string LookupKindName(const testing::TestParamInfo<LookupKind>& info) {
  return info.param == LookupKind::kIndexed ? "Indexed" : "Reference";
}

inline void PrintTo(LookupKind kind, std::ostream* os) {
  *os << (kind == LookupKind::kIndexed ? "indexed" : "reference");
}

// A test of lookups of the kind it is given: it sets up what they read, and
// the ones it did not set up have nothing to read.
class LookupsFixture : public testing::TestWithParam<LookupKind> {
 protected:
  // The lookups over the sources as they stand.
  RunLookups& MakeLookups() {
    lookups = LookupsOfKind(GetParam())
                  .Make(LookupSources{*control_file, board.files, echo_list_paths,
                                      have_sqafix ? &work : nullptr, tosser.get(), escape});
    return lookups;
  }
  void UseControlFile(const std::string& text) {
    board.files.AddFile("ctl", text);
    control_file =
        std::make_unique<MsgAreaCtl>(TextReader(board.files.OpenForReading("ctl", nullptr), "ctl"));
  }
  void UseSqaFixWorkFile(const std::string& work_lines) {
    board.files.AddFile(WorkFilePath(work, kSqaFixWorkName), work_lines);
    have_sqafix = true;
  }
  // SQUISH.CFG read, its areas written into the work file and opened.
  void UseSquishConfig(const std::string& text) {
    board.files.AddFile("SQUISH.CFG", text);
    tosser = SquishConfig::Read(board.files, board.screen, "SQUISH.CFG");
    tosser->WriteWorkFile(work, escape);
    tosser->OpenWorkFile(work);
  }

  FakeBoard board;
  ScreenProgress progress{board.screen};
  EscapeWatch escape{board.keyboard};
  std::unique_ptr<ControlFile> control_file = std::make_unique<MsgAreaCtl>(TextReader());
  std::vector<std::string> echo_list_paths;
  std::unique_ptr<WorkDirectory> work_dir = board.files.MakeWorkDirectory("/tmp/", "work.", nullptr);
  WorkFiles work{*work_dir, board.platform.paths};
  bool have_sqafix = false;
  std::unique_ptr<SquishConfig> tosser;
  RunLookups lookups;
};

#define INSTANTIATE_FOR_BOTH_LOOKUPS(suite)                                                  \
  INSTANTIATE_TEST_SUITE_P(Lookups, suite,                                                 \
                           testing::Values(LookupKind::kIndexed, LookupKind::kReference), \
                           LookupKindName)

}  // namespace tarnvel
