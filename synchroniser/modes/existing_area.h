// SPDX-License-Identifier: GPL-2.0-or-later
// Add mode's question for each Squish area: is it already in the area
// control file (the file names its tag), or is it a pass-through area to
// skip?
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "synchroniser/model/tosser_config.h"

namespace tarnvel {

class ControlFileLookup;
class Progress;
class TagSet;
class TosserConfig;

enum class AreaCheck { kMissing, kInControlFile, kPassThroughSkipped };

// Whether a Squish area is to be added, shown on the progress rows. Under
// -Pass (`ignore_pass_through`) a pass-through area is skipped, whether the
// control file names it or not; but only when the control file has a line
// at all.
AreaCheck CheckExistingArea(const TosserArea& area, bool ignore_pass_through,
                            ControlFileLookup& control_file, Progress& progress);

// The tags of the tosser's areas that the control file does not name: the
// only ones add mode may look a description up for. Reads the areas from
// the first and leaves them at the first again.
std::shared_ptr<TagSet> MissingTags(TosserConfig& tosser, ControlFileLookup& control_file);

}  // namespace tarnvel
