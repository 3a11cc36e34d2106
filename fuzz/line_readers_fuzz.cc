// SPDX-License-Identifier: GPL-2.0-or-later
// The synchroniser's readers of single lines: the SQUISH.CFG and AREAS.BBS
// lines, the TAG-line scan, the echo-list and SqaFix line splitters and the keyword
// tests of the rewrite scan. Each reader that exists twice (a
// quick form and a plain one) must agree with itself.
#include <string>

#include "common/text.h"
#include "fuzz/fuzz_input.h"
#include "synchroniser/formats/echo_list.h"
#include "synchroniser/formats/msgarea_ctl.h"
#include "synchroniser/formats/sqafix_config.h"
#include "synchroniser/formats/squish_lines.h"
#include "synchroniser/model/run_limits.h"
#include "tests/reference/plain_lines.h"

namespace tarnvel {
namespace {

// Only space and tab count as blanks; CR and LF cannot occur in the lines tested, since SplitLines
// cuts at both.
bool HasBlank(std::string_view text) {
  return text.find(' ') != std::string_view::npos || text.find('\t') != std::string_view::npos;
}

bool HasLowerCase(std::string_view text) {
  for (char c : text)
    if (c >= 'a' && c <= 'z') return true;
  return false;
}

// An empty text is no word, so callers that allow a missing field test for emptiness first.
bool IsWord(std::string_view text) {
  return !text.empty() && !HasBlank(text) && text.find(';') == std::string_view::npos;
}

// The words of a declaration, and the same declaration written plainly:
// the one read back from it must be the one it was written from.
std::string Canonical(const AreaDeclaration& area) {
  // Each flag brings its own leading blank, so the result can be appended straight to a path or
  // tag. Squish storage with pass-through and the address 1:2/3 gives " -$ -0 -p1:2/3"; a bare -p
  // stands for DropsPoint alone.
  std::string flags;
  if (area.Storage) flags += *area.Storage == AreaStorage::kSquish ? " -$" : " -f";
  if (area.PassThrough) flags += " -0";
  if (!area.Address.empty()) flags += " -p" + std::string(area.Address);
  if (area.DropsPoint) flags += " -p";
  return flags;
}

// Compares field by field and by content, so declarations read from two different lines can be
// equal.
bool SameDeclaration(const AreaDeclaration& a, const AreaDeclaration& b) {
  return a.Kind == b.Kind && a.Tag == b.Tag && a.Path == b.Path && a.Storage == b.Storage &&
         a.PassThrough == b.PassThrough && a.Address == b.Address && a.DropsPoint == b.DropsPoint;
}

void CheckDeclarationWords(std::string_view line, const AreaDeclaration& area) {
  // Without a semicolon find gives npos, and substr then keeps the whole line.
  std::string_view before_comment = line.substr(0, line.find(';'));
  for (std::string_view word : {area.Tag, area.Path, area.Address}) {
    // Path and address may be missing; a missing tag is passed over here too, but fails the check
    // after the loop.
    if (word.empty()) continue;
    FUZZ_CHECK(IsWord(word), word);
    FUZZ_CHECK(before_comment.find(word) != std::string_view::npos, "a word of the line");
  }
  FUZZ_CHECK(!area.Tag.empty(), "an area has a tag");
}

void CheckSquishConfigLine(std::string_view line) {
  SquishConfigLine read = ReadSquishConfigLine(line);
  if (read.Kind == SquishLineKind::kInclude || read.Kind == SquishLineKind::kAreasBbs)
    FUZZ_CHECK(read.File.empty() || IsWord(read.File), "named file");
  if (read.Kind != SquishLineKind::kArea) return;
  const AreaDeclaration& area = read.Area;
  CheckDeclarationWords(line, area);
  // Indexed by the numeric value of AreaKind, so the order here must follow the order of that
  // enum.
  static const char* const kKeywords[] = {"EchoArea", "NetArea", "BadArea", "DupeArea"};
  std::string plain = std::string(kKeywords[static_cast<int>(area.Kind)]) + " " +
                      std::string(area.Tag) + " " + std::string(area.Path);
  // Flags are written only behind a path. A declaration that had flags but no path would lose them
  // here and fail the comparison below.
  if (!area.Path.empty()) plain += Canonical(area);
  SquishConfigLine again = ReadSquishConfigLine(plain);
  FUZZ_CHECK(again.Kind == SquishLineKind::kArea && SameDeclaration(again.Area, area),
             "an EchoArea line read back: " + plain);
}

void CheckAreasBbsLine(std::string_view line) {
  // The same text is read both as a first line, which may be the origin, and as a later one, which
  // may not.
  for (bool first : {true, false}) {
    AreasBbsLine read = ReadAreasBbsLine(line, first);
    FUZZ_CHECK(read.HoldsSomething || (!read.Origin && !read.Area), "an empty line is nothing");
    FUZZ_CHECK(!read.Origin || (first && !read.Area), "only a first line is the origin");
    if (!read.Area) continue;
    const AreaDeclaration& area = *read.Area;
    CheckDeclarationWords(line, area);
    FUZZ_CHECK(!area.Path.empty() && area.Path[0] != '#' && area.Path[0] != '$', "prefixes off");
    FUZZ_CHECK(area.Kind == AreaKind::kEcho, "AREAS.BBS holds echo areas");
    // Written back with the prefixes and flags that say the same.
    std::string plain = std::string(area.PassThrough ? "#" : "") +
                        (area.Storage == AreaStorage::kSquish ? "$" : "") +
                        std::string(area.Path) + " " + std::string(area.Tag);
    // The # and $ prefixes already say pass-through and Squish storage, so both are taken out of
    // the copy before its flags are written. Path /m/x with tag T and both set becomes "#$/m/x T";
    // other storage has no prefix and stays as -f.
    AreaDeclaration flags = area;
    flags.PassThrough = false;
    if (flags.Storage == AreaStorage::kSquish) flags.Storage.reset();
    plain += Canonical(flags);
    // Read as a later line, so that the rewritten text cannot be taken for the origin.
    AreasBbsLine again = ReadAreasBbsLine(plain, false);
    FUZZ_CHECK(again.Area && SameDeclaration(*again.Area, area), "an AREAS.BBS line read back: " + plain);
  }
}

// Checks the scan in both directions: each tag that TagsNamedBy lists must be found, and a tag
// from another line must be found exactly when it is in that list.
void CheckTagLine(std::string_view line, std::string_view other_tag) {
  std::vector<std::string> tags = TagsNamedBy(line);
  for (const std::string& tag : tags) {
    FUZZ_CHECK(!HasBlank(tag) && !HasLowerCase(tag), tag);
    FUZZ_CHECK(tag.find_first_of(";%") == std::string::npos, "a comment is no part of a tag");
    FUZZ_CHECK(IsTagLineFor(line, tag), "a tag the line names is found by the scan: " + tag);
  }
  // The listed tags hold no lower case, so the other tag is raised to upper case before it is
  // compared with them.
  std::string upper = UpperAscii(other_tag);
  bool named = false;
  for (const std::string& tag : tags) named |= tag == upper;
  FUZZ_CHECK(IsTagLineFor(line, upper) == named, "the scan finds only the tags the line names");
}

void CheckEchoListLine(std::string_view line) {
  EchoListLineView view = SplitEchoListLineView(line);
  EchoListLine owned = SplitEchoListLine(line);
  FUZZ_CHECK(owned.TagField == view.TagField, "tag field");
  FUZZ_CHECK(owned.Key == UpperAscii(view.Trimmed), "key");
  FUZZ_CHECK(owned.Faulty == view.Faulty, "faulty");
  FUZZ_CHECK(owned.Description == view.Description, "description");
  FUZZ_CHECK(view.TagField.size() <= kEchoListTagField, "the tag field is 20 columns");
  FUZZ_CHECK(!view.Trimmed.empty() || !view.Faulty, "an empty field is not faulty");
  std::optional<char> letter = EchoListLetter(line);
  // An empty optional never equals a character, so a tag field that isn't empty must yield a
  // letter, and that letter must be the upper-case form of its first character.
  FUZZ_CHECK(view.TagField.empty() ? !letter : letter == UpperAscii(view.TagField[0]),
             "echo-list letter");
}

void CheckSqaFixLine(std::string_view line) {
  SqaFixLineView sqafix_view = SplitSqaFixLineView(line);
  SqaFixLine sqafix = SplitSqaFixLine(line);
  FUZZ_CHECK(sqafix.Tag == UpperAscii(sqafix_view.Token), "SqaFix tag");
  FUZZ_CHECK(sqafix.QuoteFound == sqafix_view.QuoteFound, "SqaFix quote");
  FUZZ_CHECK(sqafix.Description == sqafix_view.Description, "SqaFix description");
  FUZZ_CHECK(!HasBlank(sqafix_view.Token), "SqaFix token");
}

void CheckKeywordTests(std::string_view line) {
  std::string test_copy = UpperAscii(line);
  std::string storage;
  TestCopy copy = MakeTestCopy(line, storage);
  FUZZ_CHECK(copy.Text() == test_copy, "test copy");
  for (std::string_view keyword : {"MSGAREA", "END", "TAG", "PATH", "DESC", "STYLE"}) {
    // The position found in the plain upper-case string is the yardstick; the prepared copy must
    // give the same one, npos included when the keyword is not carried.
    size_t at = CarriesKeyword(test_copy, keyword);
    FUZZ_CHECK(CarriesKeyword(copy, keyword) == at, "keyword test with the indentation known");
    if (at != std::string_view::npos)
      FUZZ_CHECK(test_copy.substr(at, keyword.size()) == keyword, "keyword position");
  }
  (void)OpensBlock(copy);
  FUZZ_CHECK(EndsBlock(copy) == PlainEndsBlock(test_copy), "end test");
  (void)IsCopiedWithoutALook(line);
  // The line is gathered twice into one string, so the limit is tested on the running total: a
  // line whose non-blanks fill more than half of kMaxLineLength would overrun it on the second
  // call if the bound held only for each call.
  std::string gathered;
  AppendNonBlanks(gathered, line);
  AppendNonBlanks(gathered, line);
  FUZZ_CHECK(gathered.size() <= kMaxLineLength && !HasBlank(gathered), "non-blanks gathered");
}

void CheckLine(std::string_view line, std::string_view other_tag) {
  CheckSquishConfigLine(line);
  CheckAreasBbsLine(line);
  CheckTagLine(line, other_tag);
  CheckEchoListLine(line);
  CheckSqaFixLine(line);
  CheckKeywordTests(line);
}

}  // namespace
}  // namespace tarnvel

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> lines = SplitLines(text);
  // Each line is paired with the next as the source of a foreign tag, and the last with the first:
  // three lines give 0-1, 1-2 and 2-0, a single line is paired with itself. SplitLines returns at
  // least one line even for empty input, so the remainder is never taken by zero.
  for (size_t i = 0; i < lines.size(); ++i)
    tarnvel::CheckLine(lines[i], lines[(i + 1) % lines.size()]);
  return 0;
}
