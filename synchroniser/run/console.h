// SPDX-License-Identifier: GPL-2.0-or-later
// The synchroniser's title, usage screen and the ways it stops.
#pragma once

#include <string_view>

#include "common/stop.h"
#include "synchroniser/modes/run_mode.h"

class Screen;

namespace tarnvel {

inline constexpr std::string_view kTarnvelVersion = "2.10";

// Clears the screen, draws the title box on rows 1 to 7 and leaves the
// cursor at column 1 of row 9.
void ShowBanner(Screen& screen);

// The ways a run stops on its own account: the title and the usage text;
// the report of a file that cannot be opened; and after a message of the
// caller's. All but the usage asked for are refusals.
//
// `missing`, when not empty, is a line that names what the command line
// lacks, shown above the usage text.
[[noreturn]] void ShowUsageAndStop(Screen& screen, const ModeList& modes, UsageReason reason,
                                   std::string_view missing = {});
[[noreturn]] void ReportFileErrorAndStop(Screen& screen, int dos_code, std::string_view path);
[[noreturn]] void ReleaseAndStop();
// A file the run will not go on with: a line end, "<what> : <path>", an
// empty line, "Reason : <reason>", then the stop.
[[noreturn]] void RefuseFileAndStop(Screen& screen, std::string_view what, std::string_view path,
                                    std::string_view reason);

}  // namespace tarnvel
