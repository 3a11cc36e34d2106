// SPDX-License-Identifier: GPL-2.0-or-later
// The synchroniser's readers of single lines: the EchoArea recogniser and
// splitter, the Include and AreasBBS keywords, the AREAS.BBS entries, the
// TAG-line scan, the echo-list and SqaFix line splitters and the keyword
// tests of the rewrite scan. Each reader that exists twice (a
// quick form and a plain one) must agree with itself.
#include <string>

#include "common/text.h"
#include "fuzz/fuzz_input.h"
#include "synchroniser/description_lookup.h"
#include "synchroniser/echo_area_line.h"
#include "synchroniser/existing_area.h"
#include "synchroniser/rewrite_scan.h"
#include "synchroniser/run_limits.h"
#include "synchroniser/sqafix_config.h"
#include "synchroniser/squish_config.h"
#include "tests/reference/plain_lines.h"

namespace tarnvel {
namespace {

// Each line of the input goes through seven checks, with the following line (wrapping at the end)
// as a second tag to search for. A check calls one reader and compares its answer with the
// reader's other form, or with the same answer worked out here in a plainer way. No state passes
// from one line or check to the next. A broken promise aborts the process inside FUZZ_CHECK, so a
// normal return means that every check held.
bool HasBlank(std::string_view text) {
  return text.find(' ') != std::string_view::npos || text.find('\t') != std::string_view::npos;
}

// Only ASCII a to z count. Bytes above 0x7F, such as 0x82 (é in code page 437), are not taken for
// lower case.
bool HasLowerCase(std::string_view text) {
  for (char c : text)
    if (c >= 'a' && c <= 'z') return true;
  return false;
}

void CheckEchoAreaLine(std::string_view line) {
  std::string_view rest;
  if (ExtractEchoAreaLine(line, &rest)) {
    // Strictly shorter: a reader that accepted the line but handed it back whole would fail here.
    FUZZ_CHECK(rest.size() < line.size(), "the keyword is taken off");
    EchoAreaTokens area;
    ParseEchoAreaEntry(rest, area);
    // The loop runs over addresses, so that Path can be told from the other tokens by which string
    // it is, not by what it holds.
    for (const std::string* token : {&area.Tag, &area.Path, &area.TypeFlag, &area.AddressToken}) {
      FUZZ_CHECK(!HasBlank(*token), *token);
      FUZZ_CHECK(token->size() <= line.size(), *token);
      // Paths keep their case; the other tokens are upper case.
      if (token != &area.Path) FUZZ_CHECK(!HasLowerCase(*token), *token);
    }
    // Fails in one case only: an empty Tag with a Path that is not empty. Both empty, or a Tag
    // without a Path, pass.
    FUZZ_CHECK(area.Tag.empty() == area.Path.empty() || !area.Tag.empty(), "a path needs a tag");
  }
}

void CheckSquishConfigKeyword(std::string_view line) {
  std::string_view file;
  if (FindSquishConfigKeyword(line, &file) != SquishConfigKeyword::kNone)
    FUZZ_CHECK(!HasBlank(file) && line.find(file) != std::string_view::npos, "named file");
  std::string_view rest;
  // This goes by the file name and not by the keyword kind, so a line that yields no file name is
  // not held to it.
  FUZZ_CHECK(file.empty() || !ExtractEchoAreaLine(line, &rest), "a keyword line is no EchoArea");
}

// An AREAS.BBS entry in work-file form reads back as the entry it was.
void CheckAreasBbsLine(std::string_view line) {
  std::string work_line;
  if (IsAreasBbsContentLine(line) && AreasBbsWorkLine(line, &work_line)) {
    std::vector<std::string_view> words;
    for (size_t at = 0; at < line.size();) {
      size_t end = at;
      while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
      // In a run of blanks `end` equals `at` and nothing is pushed, so "A  B" gives two words and
      // no empty one between them.
      if (end > at) words.push_back(line.substr(at, end - at));
      at = end + 1;
    }
    // Reading words[0] here and words[1] below rests on the readers accepting only lines with at
    // least two words.
    std::string_view path = words[0];
    std::string flag;
    // The markers become the flag expected later: "#$X" and "#X" both give "-0" and the path "X",
    // while "$X" gives "-$" and "X".
    if (path.substr(0, 1) == "#") {
      flag = "-0";
      path.remove_prefix(path.substr(0, 2) == "#$" ? 2 : 1);
    } else if (path.substr(0, 1) == "$") {
      flag = "-$";
      path.remove_prefix(1);
    }
    EchoAreaTokens area;
    ParseEchoAreaEntry(work_line, area);
    FUZZ_CHECK(area.Tag == UpperAscii(words[1]), "AREAS.BBS tag");
    FUZZ_CHECK(area.Path == path, "AREAS.BBS path");
    // A first word that is only a marker, such as "#", leaves an empty path, and then no flag is
    // expected either.
    FUZZ_CHECK(area.TypeFlag == (path.empty() ? "" : flag), "AREAS.BBS type flag");
    FUZZ_CHECK(area.AddressToken.empty(), "AREAS.BBS gives no address");
  }
}

void CheckTagLine(std::string_view line, std::string_view other_tag) {
  std::vector<std::string> tags = TagsNamedBy(line);
  for (const std::string& tag : tags) {
    FUZZ_CHECK(!HasBlank(tag) && !HasLowerCase(tag), tag);
    FUZZ_CHECK(tag.find_first_of(";%") == std::string::npos, "a comment is no part of a tag");
    // One direction: whatever TagsNamedBy lists, IsTagLineFor must find. The check on `named`
    // below covers the other, that a tag outside the list is not found.
    FUZZ_CHECK(IsTagLineFor(line, tag), "a tag the line names is found by the scan: " + tag);
  }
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
  // Fails only for an empty Trimmed that is marked Faulty.
  FUZZ_CHECK(!view.Trimmed.empty() || !view.Faulty, "an empty field is not faulty");
  std::optional<char> letter = EchoListLetter(line);
  // Comparing an optional with a char is false when it is empty, so a field with text needs a
  // letter as well as the right one.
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
    size_t at = CarriesKeyword(test_copy, keyword);
    // Both forms must give the same position, npos included, so a keyword found by only one of
    // them fails.
    FUZZ_CHECK(CarriesKeyword(copy, keyword) == at, "keyword test with the indentation known");
    if (at != std::string_view::npos)
      FUZZ_CHECK(test_copy.substr(at, keyword.size()) == keyword, "keyword position");
  }
  (void)OpensBlock(copy);
  FUZZ_CHECK(EndsBlock(copy) == PlainEndsBlock(test_copy), "end test");
  (void)IsCopiedWithoutALook(line);
  std::string gathered;
  AppendNonBlanks(gathered, line);
  // The second append starts from a string already filled, so the limit must hold for the total: a
  // line with more than half of kMaxLineLength non-blanks reaches it here.
  AppendNonBlanks(gathered, line);
  FUZZ_CHECK(gathered.size() <= kMaxLineLength && !HasBlank(gathered), "non-blanks gathered");
}

void CheckLine(std::string_view line, std::string_view other_tag) {
  CheckEchoAreaLine(line);
  CheckSquishConfigKeyword(line);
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
  // SplitLines returns at least one line even for empty input, so the modulus is never 0. A single
  // line serves as its own second tag.
  for (size_t i = 0; i < lines.size(); ++i)
    tarnvel::CheckLine(lines[i], lines[(i + 1) % lines.size()]);
  return 0;
}
