// SPDX-License-Identifier: GPL-2.0-or-later
// The lines of SQUISH.CFG and of its AREAS.BBS file, one at a time, as the
// tosser's own code reads them: what a line declares, and nothing of what
// the other lines said (squish_area_list.h adds the declarations up).
#pragma once

#include <optional>
#include <string_view>

#include "synchroniser/model/tosser_config.h"

namespace tarnvel {

// An area as one line declares it. The texts are views into the line.
struct AreaDeclaration {
  AreaKind Kind = AreaKind::kEcho;
  std::string_view Tag;  // as written; never empty
  // As written; empty when the line names a tag without a path (which
  // the tosser rejects, and add mode passes over).
  std::string_view Path;
  // The last storage flag of the line, if it has one.
  std::optional<AreaStorage> Storage;
  bool PassThrough = false;
  // The address glued to the line's last -p that has one; empty if none.
  std::string_view Address;
  // A -p with nothing glued to it keeps the address but for its point: it
  // came after the last address given (or the line gives none).
  bool DropsPoint = false;
};

enum class SquishLineKind { kOther, kArea, kInclude, kAreasBbs };

struct SquishConfigLine {
  SquishLineKind Kind = SquishLineKind::kOther;
  AreaDeclaration Area;   // for kArea
  std::string_view File;  // for kInclude and kAreasBbs: the second word, maybe empty
};

// A line of SQUISH.CFG. A ";" anywhere ends it; blanks and tabs separate
// its words; the first word, in any case, is the keyword. EchoArea,
// NetArea, BadArea and DupeArea declare an area: the tag, the path, then
// flags and links in any order.
SquishConfigLine ReadSquishConfigLine(std::string_view line);

// A line of AREAS.BBS: "[#][$]<path> <tag> [links and flags...]", a ";"
// anywhere ending it. The first line that holds anything before a ";" is
// the origin line ("<address> <board's name> ! <sysop>") when it holds a
// "!"; any other line holding something may be an area.
struct AreasBbsLine {
  bool HoldsSomething = false;
  bool Origin = false;
  std::optional<AreaDeclaration> Area;
};
// `first` says that no line before this one held anything.
AreasBbsLine ReadAreasBbsLine(std::string_view line, bool first);

}  // namespace tarnvel
