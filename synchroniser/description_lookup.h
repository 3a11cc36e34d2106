// Where a new area's description comes from: an echo list, SQAFIX.CFG, or
// failing both the tag.
#pragma once

#include <string>
#include <string_view>

struct Run;

inline constexpr size_t kEchoListTagField = 20;

// An echo-list line read as the lookup reads it: the tag field of columns
// 1-20 with its leading blanks removed, and the raw description after it.
struct EchoListLine {
  std::string tag_field;
  std::string description;
};
EchoListLine SplitEchoListLine(std::string_view line);

// A SqaFix work-file line: its first token, upper case (empty when the line
// has no token followed by a blank or tab), and the quoted description.
struct SqaFixLine {
  std::string tag;
  bool quote_found = false;
  std::string description;
};
SqaFixLine SplitSqaFixLine(std::string_view line);

// Fills Description for a new area. Returns whether an echo list holds the
// tag (the block writer needs it for the SqaFix comment line).
bool ResolveDescription(Run& run);

// True when an echo list holds Tag; Description is then its description.
bool LookupEchoListDescription(Run& run);

// Sets SqaFixDescription and SqaFixDescriptionFound for Tag.
void LookupSqaFixDescription(Run& run);
