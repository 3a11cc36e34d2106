// SPDX-License-Identifier: GPL-2.0-or-later
#include "synchroniser/existing_area.h"

#include "common/text.h"
#include "synchroniser/lookups.h"
#include "synchroniser/progress.h"
#include "synchroniser/string_index.h"

namespace tarnvel {

std::string_view TagText(std::string_view after_keyword) {
  return after_keyword.substr(0, after_keyword.find_first_of(";%"));
}

bool NextTagNamedBy(std::string_view line, size_t& position, std::string& tag) {
  size_t& i = position;
  while (i < line.size()) {
    char c = line[i];
    if (IsSpaceOrTab(c)) {
      ++i;
      continue;
    }
    if (c != 'T' && c != 't') break;
    bool keyword = i + 2 < line.size() && UpperAscii(line[i + 1]) == 'A' &&
                   UpperAscii(line[i + 2]) == 'G';
    i += 3;
    if (!keyword) continue;  // a word such as THE is passed over
    tag.clear();
    for (char c : TagText(line.substr(i)))
      if (!IsSpaceOrTab(c)) tag += UpperAscii(c);
    return true;
  }
  i = line.size();
  return false;
}

AreaCheck CheckExistingArea(const SquishArea& area, bool ignore_pass_through,
                            ControlFileLookup& control_file, Progress& progress) {
  bool empty = control_file.IsEmpty();
  progress.CheckingArea(area.Tag);
  if (empty) return AreaCheck::kMissing;
  if (ignore_pass_through && area.TypeFlag == "-0") {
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
