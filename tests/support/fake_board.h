// SPDX-License-Identifier: GPL-2.0-or-later
// A board in memory to run the synchroniser on, for tests.
#pragma once

#include <string>
#include <vector>

#include "platform/fakes.h"
#include "synchroniser/run/driver.h"

namespace tarnvel {

struct FakeBoard : FakePlatform {
  using FakePlatform::FakePlatform;
  int Run(const std::vector<std::string>& arguments) {
    return RunTarnvel(platform, arguments);
  }
};

// The title box as the log shows it, rows 1 to 8.
inline std::string BannerText() {
  return "                     ┌──────────────────────────────────────┐\n"
         "                     │            Tarnvel v 2.10            │\n"
         "                     │                                      │\n"
         "                     │        Echo area synchroniser        │\n"
         "                     │   for the sysop of an echomail BBS   │\n"
         "                     │      Free software, no warranty      │\n"
         "                     └──────────────────────────────────────┘\n"
         "\n";
}

// With `missing`, the line above the usage text that names what the
// command line lacks.
inline std::string UsageText(const std::string& missing = "") {
  return BannerText() + (missing.empty() ? "" : missing + "\n") +
         "Tarnvel Usage :\n"
         "\n"
         "Usage is TARNVEL [option] [option] [option]... where the options are :\n"
         "\n"
         "-Align         : Enable Path-Align mode\n"
         "-B<path/file>  : The path to your BACKBONE.NA file(s)\n"
         "-Desc          : Enable Update-Description mode\n"
         "-Kill          : Remove areas from MSGAREA.CTL\n"
         "-M<path/file>  : The path and name of MSGAREA.CTL\n"
         "-O<path/file>  : Optional output file\n"
         "-Pass          : Enable Ignore PassThrough mode\n"
         "-R<path/file>  : Path and name of SQAFIX.CFG\n"
         "-T<path/file> : Path and name of SQUISH.CFG\n"
         "\n"
         "See TARNVEL.DOC for more information.\n";
}

}  // namespace tarnvel
