// SPDX-License-Identifier: GPL-2.0-or-later
// The tosser's areas as its declarations add up, whatever the order of
// the lines that make them: a tag declared again is the same area.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "synchroniser/formats/squish_lines.h"
#include "synchroniser/model/string_index.h"
#include "synchroniser/model/tosser_config.h"

namespace tarnvel {

class SquishAreaList {
 public:
  // Takes one more declaration. A new tag (upper-cased) is a new area at
  // the end of the list; a tag declared before stays where it first came,
  // gets the new path unless that is the old one in another case, and
  // adds the line's flags to its own: a storage flag or an address given
  // replaces the old (a bare -p drops the point of the address), pass-
  // through once given stays, and the kinds add up
  // (netmail before bad messages before duplicates before echomail). A
  // path loses one trailing '\' and then one trailing '/'.
  //
  // A line that names a tag without a path declares nothing for the
  // tosser. Its tag is kept all the same, after every declared area, as an
  // area without a path, when no other line declares it: the lookups find
  // it (a block for it is never taken for a dropped area), add mode passes
  // it over.
  void Declare(const AreaDeclaration& declaration);

  // Every area in order, until `visit` returns false. The views live as
  // long as the list.
  template <typename Visitor>
  void Visit(Visitor&& visit) const {
    for (const Area& area : areas_)
      if (!visit(area.Record())) return;
    for (const Area& area : tags_without_path_)
      if (!tags_.Find(area.Tag) && !visit(area.Record())) return;
  }

  std::vector<TosserArea> Areas() const;

 private:
  struct Area {
    std::string_view Tag;
    std::string_view Path;
    std::string_view Address;
    uint8_t Kinds = 0;  // a bit for each AreaKind
    AreaStorage Storage = AreaStorage::kMsg;
    bool PassThrough = false;
    TosserArea Record() const;
  };

  StringArena texts_;
  std::vector<Area> areas_;
  FirstValueMap<uint32_t> tags_;  // the place of each tag's area
  std::vector<Area> tags_without_path_;
  FirstValueMap<char> without_path_;  // a set of their tags
  std::string upper_;
};

}  // namespace tarnvel
