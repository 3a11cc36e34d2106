// SPDX-License-Identifier: GPL-2.0-or-later
// Whole runs of every mode over control files, SQUISH.CFG, SQAFIX.CFG and
// echo lists as the fuzzer makes them: the rewrite scan of each mode, the
// add-mode walk and every lookup, compared between the indexed and the
// straightforward lookups.
//
// Input: one byte of options (mode, -Pass, which lists), one byte naming a
// poll for ESC (0: none), then the five files apart by kFileSeparator.
#include "fuzz/board_run.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  std::vector<std::string> files =
      SplitFiles(std::string_view(reinterpret_cast<const char*>(data) + 2, size - 2), 5);
  std::map<std::string, std::string> inputs = {
      {"MSGAREA.CTL", files[0]}, {"SQUISH.CFG", files[1]},   {"SQAFIX.CFG", files[2]},
      {"BACKBONE.NA", files[3]}, {"BACKBONE2.NA", files[4]},
  };
  tarnvel::CheckBoardRun(inputs, tarnvel::BoardArguments(data[0]), data[1] % 64);
  return 0;
}
