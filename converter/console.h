// SPDX-License-Identifier: GPL-2.0-or-later
// The converter's banner, usage text and the ways it stops on its own.
#pragma once

#include <string_view>

#include "common/stop.h"

class Screen;

namespace naconv {

struct ConverterRun;

inline constexpr std::string_view kNaconvVersion = "1.00";

// Clears the screen, draws the banner box on rows 1 to 8 and leaves the
// cursor at column 1 of row 10.
void ShowConverterBanner(Screen& screen);

// Writes the usage text below what the screen shows and ends the run.
[[noreturn]] void ShowConverterUsageAndStop(ConverterRun& run, UsageReason reason);

// The file-access report; a code the reason table lacks gets no "Code"
// line here. Ends the run as refused.
[[noreturn]] void ReportFileErrorAndStop(ConverterRun& run, int dos_code, std::string_view path);

}  // namespace naconv
