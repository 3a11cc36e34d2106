// SPDX-License-Identifier: GPL-2.0-or-later
#include "synchroniser/model/description_lookup.h"

#include "synchroniser/model/lookups.h"

namespace tarnvel {

// Both sources are asked, echo lists first, before a text is chosen, because the comment may need
// SQAFIX.CFG's answer even when a list has described the tag.
NewAreaDescription ResolveDescription(std::string_view tag, EchoListLookup& echo_lists,
                                      SqaFixLookup* sqafix, Progress& progress) {
  NewAreaDescription resolved;
  EchoListAnswer listed = echo_lists.Find(tag, progress);
  resolved.FaultyEchoListTags = listed.FaultyTags;
  std::optional<std::string_view> quoted;
  if (sqafix != nullptr) quoted = sqafix->Find(tag, progress);
  if (listed.Description && !listed.Description->empty())
    resolved.Description = *listed.Description;
  else if (quoted && !quoted->empty())
    resolved.Description = *quoted;
  else
    resolved.Description = tag;
  // A listed tag with an empty description counts too, so SQAFIX.CFG's text can then be both
  // description and comment.
  if (listed.Description && quoted) resolved.SqaFixComment = *quoted;
  return resolved;
}

}  // namespace tarnvel
