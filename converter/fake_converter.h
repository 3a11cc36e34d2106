// SPDX-License-Identifier: GPL-2.0-or-later
// The converter run on files in memory, for tests.
#pragma once

#include <string>
#include <vector>

#include "converter/driver.h"
#include "platform/fakes.h"
#include "tests/lines.h"

namespace naconv {

// Puts the real converter on fakes of the platform, so that a test sets up files in memory, calls
// Run for the exit code and then reads screen, files and sounds back from the same object. The two
// text functions give the banner and the usage text for tests to compare with the screen.
struct FakeConverter : FakePlatform {
  int Run(const std::vector<std::string>& arguments) { return RunNaconv(platform, arguments); }
};

// The banner as the log shows it, rows 1 to 9.
inline std::string ConverterBannerText() {
  // The eight rows of the box and one blank row make nine, so what a test appends to this text
  // begins on row 10.
  return "                          ┌────────────────────────────┐\n"
         "                          │     Tarnvel Companion      │\n"
         "                          │    Text -> BACKBONE.NA     │\n"
         "                          │   file format converter    │\n"
         "                          │           V1.00            │\n"
         "                          │                            │\n"
         "                          │ Free software, no warranty │\n"
         "                          └────────────────────────────┘\n"
         "\n";
}

inline std::string ConverterUsageText() {
  return "This program creates a file the same format as BACKBONE.NA, using any\n"
         "text-file with an echo tag and description on the same line as it's source\n"
         "file. This file is fully compatible with Tarnvel.\n"
         "\n"
         "Usage :\n"
         "\n"
         "NACONV <config file>\n"
         "\n"
         "Read NACONV.CFG/NACONV.DOC for more info\n";
}

}  // namespace naconv
