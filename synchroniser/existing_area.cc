// SPDX-License-Identifier: GPL-2.0-or-later
#include "synchroniser/existing_area.h"

#include "common/text.h"
#include "synchroniser/lookups.h"
#include "synchroniser/progress.h"
#include "synchroniser/string_index.h"

namespace tarnvel {

std::string_view TagText(std::string_view after_keyword) {
  // A plain loop: a search for either of two characters costs a call for
  // every character, and every Tag line of the control file comes here.
  size_t end = 0;
  while (end < after_keyword.size() && after_keyword[end] != ';' && after_keyword[end] != '%')
    ++end;
  return after_keyword.substr(0, end);
}

bool NextTagNamedBy(std::string_view line, size_t& position, std::string& tag) {
  size_t& i = position;
  while ((i = SkipSpacesAndTabs(line, i)) < line.size()) {
    char c = line[i];
    if (c != 'T' && c != 't') break;
    bool keyword = i + 2 < line.size() && UpperAscii(line[i + 1]) == 'A' &&
                   UpperAscii(line[i + 2]) == 'G';
    i += 3;
    if (!keyword) continue;  // a word such as THE is passed over
    // Copied whole, then closed up over its blanks.
    tag.assign(TagText(line.substr(i)));
    size_t kept = 0;
    for (char c : tag)
      if (!IsSpaceOrTab(c)) tag[kept++] = UpperAscii(c);
    tag.resize(kept);
    return true;
  }
  i = line.size();
  return false;
}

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
    std::string_view tag = tosser.NextAreaTag();
    if (!control_file.NamesArea(tag)) missing->Add(tag);
  }
  tosser.Rewind();
  return missing;
}

}  // namespace tarnvel
