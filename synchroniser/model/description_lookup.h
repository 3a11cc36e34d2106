// SPDX-License-Identifier: GPL-2.0-or-later
// Where a new area's description comes from: an echo list, SQAFIX.CFG, or
// failing both the tag.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "synchroniser/model/counters.h"

namespace tarnvel {

class EchoListLookup;
class Progress;
class SqaFixLookup;

// The description of a new area, and what goes with it. The texts are the
// lookups' (or the tag's), valid until their next lookup.
struct NewAreaDescription {
  std::string_view Description;
  // The SqaFix comment line's text: only when an echo list holds the tag
  // and SQAFIX.CFG has a quoted description for it.
  std::optional<std::string_view> SqaFixComment;
  Counter FaultyEchoListTags = 0;
};

// The echo lists' description when they hold the tag with one, else
// SQAFIX.CFG's when it has one, else the tag. `sqafix` is null without
// SQAFIX.CFG.
NewAreaDescription ResolveDescription(std::string_view tag, EchoListLookup& echo_lists,
                                      SqaFixLookup* sqafix, Progress& progress);

}  // namespace tarnvel
