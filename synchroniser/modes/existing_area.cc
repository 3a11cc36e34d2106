// SPDX-License-Identifier: GPL-2.0-or-later
#include "synchroniser/modes/existing_area.h"

#include "synchroniser/model/lookups.h"
#include "synchroniser/model/string_index.h"
#include "synchroniser/run/progress.h"

namespace tarnvel {

// The first answer that applies wins: empty file, skipped pass-through, then the tag. The checking
// message appears in all three cases, but the tag is looked up only when the first two have not
// settled it.
AreaCheck CheckExistingArea(const TosserArea& area, bool ignore_pass_through,
                            ControlFileLookup& control_file, Progress& progress) {
  bool empty = control_file.IsEmpty();
  progress.CheckingArea(area.Tag);
  if (empty) return AreaCheck::kMissing;
  if (ignore_pass_through && area.PassThrough) {
    progress.SkippingPassThrough(area.Tag);
    return AreaCheck::kPassThroughSkipped;
  }
  return control_file.NamesArea(area.Tag) ? AreaCheck::kInControlFile : AreaCheck::kMissing;
}

std::shared_ptr<TagSet> MissingTags(TosserConfig& tosser, ControlFileLookup& control_file) {
  auto missing = std::make_shared<TagSet>();
  tosser.Rewind();
  while (!tosser.AtEnd()) {
    // This call is what moves the loop towards AtEnd, so it must run exactly once per round.
    std::string_view tag = tosser.NextAreaTag();
    if (!control_file.NamesArea(tag)) missing->Add(tag);
  }
  tosser.Rewind();
  return missing;
}

}  // namespace tarnvel
