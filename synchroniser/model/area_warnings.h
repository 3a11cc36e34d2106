// SPDX-License-Identifier: GPL-2.0-or-later
// The texts of the warnings the rewrite modes write into the control file,
// a comment line each: a format writes them in its own comment form, and
// finds those that an earlier run wrote, so that a sysop who puts the
// output in place of the control file every night does not find them
// repeated once per night.
#pragma once

#include <span>
#include <string_view>

#include "synchroniser/model/control_file.h"

namespace tarnvel {

using WarningText = std::span<const std::string_view>;

// After an area whose tag gives no description (Update-Description mode).
inline constexpr std::string_view kNoDescriptionLines[] = {
    "WARNING: The above area does NOT have a 'TAG <areatag>' line, or the line may",
    "be incorrect. Tarnvel may not correctly process this area as a result!",
    "Please fix this! (SEE DOCUMENTATION)",
};
// After an area whose tag the tosser lacks (Path-Align mode).
inline constexpr std::string_view kNotInTosserLines[] = {
    "WARNING: The above area does NOT have a 'TAG <areatag>' line, or the line is",
    "incorrect. Tarnvel cannot correctly process this area as a result!",
    "Please fix this!",
};
// With the path added to an area that had none.
inline constexpr std::string_view kPathAddedLines[] = {
    "WARNING: This area did not have a PATH in the original file. Tarnvel has",
    "added the path from SQUISH. Please check!",
};
// In an area without a path, when the tosser gives none either.
inline constexpr std::string_view kNoPathLines[] = {
    "WARNING: This area does NOT have a path statement and Tarnvel could not get",
    "the path from SQUISH.CFG!!!",
};

constexpr WarningText TextOf(AreaWarning warning) {
  return warning == AreaWarning::kNoDescription ? WarningText(kNoDescriptionLines)
                                                : WarningText(kNotInTosserLines);
}

}  // namespace tarnvel
