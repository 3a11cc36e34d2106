// SPDX-License-Identifier: GPL-2.0-or-later
// An echo list (the BACKBONE.NA kind): a line per area, its tag in columns
// 1 to 20 and its description from column 21; the line as the lookups read
// it.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace tarnvel {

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

}  // namespace tarnvel
