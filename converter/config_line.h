// SPDX-License-Identifier: GPL-2.0-or-later
// What one line of the converter's configuration file means, decided from
// its text alone. Reading the configuration and checking it for files that
// would be emptied both go by this, so that they can never disagree.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace naconv {

enum class ConfigLineKind {
  kIgnored,     // empty, a comment, or beginning with a blank
  kUnknownKey,  // first character not one of A, D, L, O, S
  kInError,     // a known key, but the line breaks a rule
  kAreaTag,
  kDesc,
  kLineId,
  kOutputFile,
  kSourceFile,
};

struct ColumnRange {
  int Start = 0;
  int End = 0;  // kEndColumn for END
};

struct ConfigLineMeaning {
  ConfigLineKind kind = ConfigLineKind::kIgnored;
  ColumnRange range;     // AREATAG, DESC
  std::string argument;  // LINEID: its text, upper case; OUTPUTFILE, SOURCEFILE: the name
};

ConfigLineMeaning ParseConfigLine(std::string_view line);

// The argument of a key line: the rest after the key, trimmed; nothing when
// the line does not begin with the whole key (in any case).
std::optional<std::string> ArgumentAfterKey(std::string_view line, std::string_view key);

// "start:end" with a signed start and an end that is a number other than 0
// or END (any case). Numbers beyond -32768..32767 are refused too.
std::optional<ColumnRange> ParseColumnRange(std::string_view argument);

}  // namespace naconv
