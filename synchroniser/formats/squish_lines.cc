// SPDX-License-Identifier: GPL-2.0-or-later
#include "synchroniser/formats/squish_lines.h"

#include "common/text.h"

namespace tarnvel {
namespace {

// The line up to its first ';': the rest is a comment, wherever it starts.
std::string_view BeforeComment(std::string_view line) {
  return line.substr(0, line.find(';'));
}

std::optional<AreaKind> AreaKeyword(std::string_view word) {
  if (EqualsIgnoringAsciiCase(word, "ECHOAREA")) return AreaKind::kEcho;
  if (EqualsIgnoringAsciiCase(word, "NETAREA")) return AreaKind::kNet;
  if (EqualsIgnoringAsciiCase(word, "BADAREA")) return AreaKind::kBad;
  if (EqualsIgnoringAsciiCase(word, "DUPEAREA")) return AreaKind::kDupe;
  return std::nullopt;
}

// A word after the tag and the path: a flag begins with '-' or '/' and is
// told by its second character, in any case; a word beginning with '#'
// marks pass-through too. Links and words the tosser does not know change
// nothing.
void TakeFlag(std::string_view word, AreaDeclaration& area) {
  if (word[0] == '#') {
    area.PassThrough = true;
    return;
  }
  if ((word[0] != '-' && word[0] != '/') || word.size() < 2) return;
  switch (UpperAscii(word[1])) {
    case '0': area.PassThrough = true; break;
    case '$': area.Storage = AreaStorage::kSquish; break;
    case 'F': area.Storage = AreaStorage::kMsg; break;
    case 'P':
      // An address written apart from its -p is a link, not the address.
      area.DropsPoint = word.size() == 2;
      if (word.size() > 2) area.Address = word.substr(2);
      break;
    default: break;
  }
}

void TakeFlags(std::string_view text, size_t position, AreaDeclaration& area) {
  // Most of these words are short links: a plain loop finds their ends
  // for less than a call a word.
  for (size_t i = SkipSpacesAndTabs(text, position); i < text.size();
       i = SkipSpacesAndTabs(text, i)) {
    size_t start = i;
    while (i < text.size() && !IsSpaceOrTab(text[i])) ++i;
    TakeFlag(text.substr(start, i - start), area);
  }
}

}  // namespace

SquishConfigLine ReadSquishConfigLine(std::string_view line) {
  SquishConfigLine result;
  std::string_view text = BeforeComment(line);
  size_t position = 0;
  std::string_view keyword = NextWord(text, position);
  if (EqualsIgnoringAsciiCase(keyword, "INCLUDE") || EqualsIgnoringAsciiCase(keyword, "AREASBBS")) {
    result.Kind = UpperAscii(keyword[0]) == 'I' ? SquishLineKind::kInclude
                                                 : SquishLineKind::kAreasBbs;
    result.File = NextWord(text, position);
    return result;
  }
  std::optional<AreaKind> kind = AreaKeyword(keyword);
  if (!kind) return result;
  AreaDeclaration& area = result.Area;
  area.Kind = *kind;
  area.Tag = NextWord(text, position);
  if (area.Tag.empty()) return result;  // the keyword alone declares nothing
  result.Kind = SquishLineKind::kArea;
  area.Path = NextWord(text, position);
  TakeFlags(text, position, area);
  return result;
}

AreasBbsLine ReadAreasBbsLine(std::string_view line, bool first) {
  AreasBbsLine result;
  std::string_view text = BeforeComment(line);
  if (text.empty()) return result;
  // A line of blanks holds something: as the first, it is taken for the
  // origin line, and the next one is read as an area.
  result.HoldsSomething = true;
  if (first && text.find('!') != std::string_view::npos) {
    result.Origin = true;
    return result;
  }
  AreaDeclaration area;
  size_t position = 0;
  std::string_view path = NextWord(text, position);
  // '#' (pass-through) and '$' (Squish) in front of the path, in either
  // order, glued to it or standing apart.
  while (!path.empty() && (path[0] == '#' || path[0] == '$')) {
    if (path[0] == '#') {
      area.PassThrough = true;
      path.remove_prefix(1);
      if (path.empty()) path = NextWord(text, position);
    }
    if (!path.empty() && path[0] == '$') {
      area.Storage = AreaStorage::kSquish;
      path.remove_prefix(1);
      if (path.empty()) path = NextWord(text, position);
    }
  }
  if (path.empty()) return result;
  area.Tag = NextWord(text, position);
  if (area.Tag.empty()) return result;
  area.Path = path;
  TakeFlags(text, position, area);
  result.Area = area;
  return result;
}

}  // namespace tarnvel
