// SPDX-License-Identifier: GPL-2.0-or-later
// The synchroniser's line readers in their plain forms, for the reference
// lookups and the tests: splits that own their texts, every tag of a line
// at once, and the keyword tests on a bare test copy. The program itself
// uses the forms that look at each line once.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/text.h"
#include "synchroniser/formats/echo_list.h"
#include "synchroniser/formats/msgarea_ctl.h"
#include "synchroniser/formats/sqafix_config.h"

namespace tarnvel {

// An echo-list line with its own texts, the key upper-cased.
struct EchoListLine {
  std::string TagField;     // columns 1-20, leading blanks removed (as shown)
  std::string Key;          // the field trimmed at both ends, upper case
  bool Faulty = false;      // the trimmed field still holds a blank
  std::string Description;  // from column 21, raw
};

inline EchoListLine SplitEchoListLine(std::string_view line) {
  EchoListLineView view = SplitEchoListLineView(line);
  return EchoListLine{std::string(view.TagField), UpperAscii(view.Trimmed), view.Faulty,
                      std::string(view.Description)};
}

// A SqaFix work-file line with its own texts, the token upper-cased.
struct SqaFixLine {
  std::string Tag;
  bool QuoteFound = false;
  std::string Description;
};

inline SqaFixLine SplitSqaFixLine(std::string_view line) {
  SqaFixLineView view = SplitSqaFixLineView(line);
  return SqaFixLine{UpperAscii(view.Token), view.QuoteFound, std::string(view.Description)};
}

// Whether a line of the area control file is a TAG line for `tag` (upper
// case): the scan the straightforward lookup makes of every line, stopping
// as soon as the text gathered is longer than the tag.
inline bool IsTagLineFor(std::string_view line, std::string_view tag) {
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (IsSpaceOrTab(c)) {
      ++i;
      continue;
    }
    if (c != 'T' && c != 't') return false;
    std::string word = UpperAscii(line.substr(i, 3));
    i += 3;
    if (word != "TAG") continue;  // a word such as THE is passed over
    // Gathering can stop once the text is longer than the tag.
    std::string gathered;
    for (char c : TagText(line.substr(i))) {
      if (gathered.size() > tag.size()) break;
      if (!IsSpaceOrTab(c)) gathered += UpperAscii(c);
    }
    if (gathered == tag) return true;
  }
  return false;
}

// Every tag a line of the control file names (a line such as "Tag Tag X"
// names two).
inline std::vector<std::string> TagsNamedBy(std::string_view line) {
  std::vector<std::string> tags;
  size_t position = 0;
  std::string tag;
  while (NextTagNamedBy(line, position, tag)) tags.push_back(tag);
  return tags;
}

// The keyword and end tests on a test copy whose indentation is not known.
inline size_t CarriesKeyword(std::string_view test_copy, std::string_view keyword) {
  std::string storage;
  return CarriesKeyword(MakeTestCopy(test_copy, storage), keyword);
}

inline bool EndsBlock(std::string_view test_copy) {
  std::string storage;
  return EndsBlock(MakeTestCopy(test_copy, storage));
}

// The end test in its plain form: the characters before the first MSGAREA
// of the test copy, less blanks and tabs, read END.
inline bool PlainEndsBlock(std::string_view test_copy) {
  size_t at = test_copy.find("MSGAREA");
  if (at == std::string_view::npos) return false;
  std::string before;
  for (char c : test_copy.substr(0, at))
    if (!IsSpaceOrTab(c)) before += c;
  return before == "END";
}

}  // namespace tarnvel
