// SPDX-License-Identifier: GPL-2.0-or-later
// Reading and checking the converter's configuration file.
#pragma once

namespace naconv {

struct ConverterRun;

enum class ConfigErrorForm { kWithLine, kWithoutLine };

// Reads the open configuration file once, fills the settings of the state,
// opens the source and creates the output as their lines come, and checks
// the settings as a whole. Returns only with a complete, valid
// configuration whose files are fit to use; otherwise the run ends here.
void ReadConfiguration(ConverterRun& run);

// The message for a configuration in error (with the line in hand, or
// without a line after the last one), the tone, and the end of the run.
[[noreturn]] void ReportConfigErrorAndStop(ConverterRun& run, ConfigErrorForm form);

}  // namespace naconv
