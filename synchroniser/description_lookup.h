// SPDX-License-Identifier: GPL-2.0-or-later
// Where a new area's description comes from: an echo list, SQAFIX.CFG, or
// failing both the tag; and the echo-list line as the lookups read it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "synchroniser/counters.h"

namespace tarnvel {

class EchoListLookup;
class Progress;
class SqaFixLookup;

inline constexpr size_t kEchoListTagField = 20;
// The tag field and at most 255 characters of description.
inline constexpr size_t kEchoListLineLength = 20 + 255;

// An echo-list line as the lookup reads it; the views point into the line.
struct EchoListLineView {
  std::string_view TagField;     // columns 1-20, leading blanks removed (as shown)
  std::string_view Trimmed;      // the field without blanks at either end
  bool Faulty = false;           // the trimmed field still holds a blank
  std::string_view Description;  // from column 21, raw
};
EchoListLineView SplitEchoListLineView(std::string_view line);

// The letter by which a line is a candidate for tags that begin with it:
// the first character of the tag field, upper case; none when the field is
// empty. Any character may be a tag's first, NUL too.
std::optional<char> EchoListLetter(std::string_view line);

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
