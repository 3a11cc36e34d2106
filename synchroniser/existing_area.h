// SPDX-License-Identifier: GPL-2.0-or-later
// Add mode's question for each Squish area: is it already in the area
// control file (a TAG line names it), or is it a pass-through area to skip?
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "synchroniser/tosser_config.h"

namespace tarnvel {

class ControlFileLookup;
class Progress;
class TagSet;
class TosserConfig;

// Of a Tag line's text after the keyword, the part that names the tag: the
// BBS ends every line of its control file at the first ";" or "%", which
// start a comment anywhere on a line. The tag is the characters of this
// part that are neither blank nor tab, upper-cased.
std::string_view TagText(std::string_view after_keyword);

// Every tag a line of the area control file names: "TAG" in any case after
// any blanks and tabs, then the tag, blanks and tabs inside it ignored, up
// to a comment (a line such as "Tag Tag X" names two). One at a time: the
// next tag from `position` on (which starts at 0) into `tag`; false when
// the line names no more.
bool NextTagNamedBy(std::string_view line, size_t& position, std::string& tag);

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
