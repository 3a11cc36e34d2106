// Where a new area's description comes from: an echo list, SQAFIX.CFG, or
// failing both the tag.
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct Run;
class TextReader;

inline constexpr size_t kEchoListTagField = 20;
// The tag field and at most 255 characters of description.
inline constexpr size_t kEchoListLineLength = 20 + 255;

// An echo-list line as the lookup reads it; the views point into the line.
struct EchoListLineView {
  std::string_view tag_field;    // columns 1-20, leading blanks removed (as shown)
  std::string_view trimmed;      // the field without blanks at either end
  bool faulty = false;           // the trimmed field still holds a blank
  std::string_view description;  // from column 21, raw
};
EchoListLineView SplitEchoListLineView(std::string_view line);

// The same with its own texts, the key upper-cased.
struct EchoListLine {
  std::string tag_field;    // columns 1-20, leading blanks removed (as shown)
  std::string key;          // the field trimmed at both ends, upper case
  bool faulty = false;      // the trimmed field still holds a blank
  std::string description;  // from column 21, raw
};
EchoListLine SplitEchoListLine(std::string_view line);

// The letter by which a line is a candidate for tags that begin with it:
// the first character of the tag field, upper case; none when the field is
// empty. Any character may be a tag's first, NUL too.
std::optional<char> EchoListLetter(std::string_view line);

// A SqaFix work-file line: its first token (empty when the line has no
// token followed by a blank or tab) and the quoted description.
struct SqaFixLineView {
  std::string_view token;  // as written; compared upper-cased
  bool quote_found = false;
  std::string_view description;
};
SqaFixLineView SplitSqaFixLineView(std::string_view line);

// The same with its own texts, the token upper-cased.
struct SqaFixLine {
  std::string tag;
  bool quote_found = false;
  std::string description;
};
SqaFixLine SplitSqaFixLine(std::string_view line);

// The first character other than blank and tab, upper case; none for a
// line of blanks.
std::optional<char> SqaFixLetter(std::string_view line);

// Fills Description for a new area. Returns whether an echo list holds the
// tag (the block writer needs it for the SqaFix comment line).
bool ResolveDescription(Run& run);

// True when an echo list holds Tag; Description is then its description.
bool LookupEchoListDescription(Run& run);

// Sets SqaFixDescription and SqaFixDescriptionFound for Tag.
void LookupSqaFixDescription(Run& run);

// What the lookups show on row 24 (nothing in Update-Description mode).
void ShowEchoListHeader(Run& run);
void ShowEchoListField(Run& run, std::string_view field);
void ShowSqaFixHeader(Run& run);
void ShowSqaFixToken(Run& run, std::string_view token);
