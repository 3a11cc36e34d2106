// SPDX-License-Identifier: GPL-2.0-or-later
#include "synchroniser/formats/ng_area_file.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace tarnvel {
namespace {

// The order is that of NgAreaKey, because the enumerator is the index here. The string keys come
// first, then style, then the two integers; Key and Finish pick the expected kind from that
// position.
constexpr std::string_view kAreaKeyNames[kNgAreaKeyCount] = {
    "name", "description", "acs", "menu", "division",
    "tag", "path", "owner", "origin", "attach_path",
    "barricade", "color_support", "style", "renum_max", "renum_days"};

// The keys of a division the loader reads; `level` is its one integer.
enum DivisionKey : uint8_t {
  kDivName,
  kDivKey,
  kDivDescription,
  kDivAcs,
  kDivDisplayFile,
  // This has to stay last. Key's `fields` array has five strings for the indexes 0 to 4, and level
  // returns before that array is indexed.
  kDivLevel,
};
constexpr size_t kDivisionKeyCount = 6;
constexpr std::string_view kDivisionKeyNames[kDivisionKeyCount] = {
    "name", "key", "description", "acs", "display_file", "level"};

// The longest name of a part of a [table] header, or of a key of an
// inline table, that the loader takes.
constexpr size_t kMaxNamePart = 127;

// The loader's isspace, isalnum and isxdigit, in the C locale it runs in.
bool IsLoaderSpace(char c) {
  // Plain comparisons keep bytes from 0x80 up out of every one of these classes, whether char is
  // signed or not.
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAsciiAlnum(char c) {
  return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// The caller must have checked IsHexDigit first, as any other byte gives a meaningless number.
// Both 'f' and 'F' give 15.
int HexValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}

// The result is a view into the same bytes and not a copy. LoaderPass::Take relies on that when it
// works out a key's offset from its address.
std::string_view TrimLoaderSpace(std::string_view text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && IsLoaderSpace(text[begin])) ++begin;
  while (end > begin && IsLoaderSpace(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

// What the loader looks at of a line or a piece of one: the bytes before a
// NUL, less a comment, trimmed. Offsets are the line's; `comment` tells
// whether a "#" cut the rest off.
struct LoaderText {
  size_t begin = 0;
  size_t end = 0;
  bool comment = false;
};

// A "#" inside double quotes is text, so quotes and escapes are followed from the start of the
// line. In name = "a#b" # c the "#" at 9 is passed over and the one at 13 cuts, and after trimming
// `end` is 12. Behind a quote that is never closed, no "#" starts a comment.
LoaderText SeenText(std::string_view line) {
  line = line.substr(0, std::min(line.find('\0'), line.size()));
  LoaderText seen;
  size_t cut = line.size();
  bool in_string = false;
  bool escaped = false;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (in_string) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '#') {
      cut = i;
      seen.comment = true;
      break;
    }
  }
  seen.begin = 0;
  seen.end = cut;
  while (seen.begin < seen.end && IsLoaderSpace(line[seen.begin])) ++seen.begin;
  while (seen.end > seen.begin && IsLoaderSpace(line[seen.end - 1])) --seen.end;
  return seen;
}

// What a key of a table holds, as far as later headers and the top level's
// keys matter: its kind, an inline table's own keys, a string's text.
struct TableNode;
using MemberMap = std::map<std::string, std::unique_ptr<TableNode>, std::less<>>;
// `Line` is the index, from 0, of the line that made the node, for error messages. The map owns
// its nodes through pointers, so a TableNode* stays good while others are added. A list of
// [[tables]] is a node of kind kTableArray without members, as the keys of its elements are not
// kept here.
struct TableNode {
  NgValueKind Kind = NgValueKind::kTable;
  MemberMap Members;
  std::string Text;
  size_t Line = 0;
};

// The loader's value parser over the text of one line, which it sees as
// ending at `end` (past it, every byte reads as the NUL that ends a C
// string).
class ValueParser {
 public:
  ValueParser(std::string_view line, size_t end) : line_(line), end_(end) {}

  // The value at `at`: false where the loader fails. `members` (may be
  // null) receives an inline table's keys.
  bool Value(size_t& at, NgValue& value, MemberMap* members) {
    // `at` is moved along as the value is read and on success stands right behind it. What follows
    // on the line is not looked at, so ReadLine gets ValueEnd from here even if more text comes
    // after.
    at = SkipSpace(at);
    char c = At(at);
    if (c == '"') {
      value.Kind = NgValueKind::kString;
      // A top-level string that a lone backslash ends is accepted with what was read so far.
      // Inside arrays and tables the same string is refused.
      String(at, value.Text);
      return true;
    }
    if (c == '[') {
      // The first item alone settles the kind of the array, and an empty one counts as an array of
      // strings. A "+" is not taken as the start of a number here, though Integer would read it.
      char first = At(SkipSpace(at + 1));
      if (first == ']' || first == '"') {
        value.Kind = NgValueKind::kStringArray;
        return StringArray(at, value.Words);
      }
      if (first == '-' || IsDigit(first)) {
        value.Kind = NgValueKind::kIntegerArray;
        return IntegerArray(at);
      }
      if (first == '{') {
        value.Kind = NgValueKind::kTableArray;
        return TableArray(at);
      }
      return Fail("an array of something other than strings, integers or inline tables");
    }
    if (c == '{') {
      value.Kind = NgValueKind::kTable;
      return InlineTable(at, members);
    }
    for (bool truth : {true, false}) {
      std::string_view word = truth ? "true" : "false";
      // The word has to fit before `end_`, and the character behind it must not go on with it:
      // "truest" and "true_" are no booleans and fall through to the failures below.
      if (line_.substr(at, word.size()) == word && at + word.size() <= end_) {
        char after = At(at + word.size());
        if (!IsAsciiAlnum(after) && after != '_') {
          value.Kind = NgValueKind::kBoolean;
          value.Truth = truth;
          at += word.size();
          return true;
        }
      }
    }
    // On failure Integer leaves `at` alone. On success digits are read as far as they go, so 12abc
    // gives 12.
    if (Integer(at, value.Number)) {
      value.Kind = NgValueKind::kInteger;
      return true;
    }
    if (c == '\'') return Fail("a single-quoted string (the BBS reads double quotes only)");
    if (c == '\0') return Fail("a key without a value");
    return Fail("a value that is neither a string, an array, a table, a number nor true or false");
  }

  std::string_view reason() const { return reason_; }

 private:
  // Bytes from `end_` on, such as a comment, are still in line_ but must not be taken for the
  // value. Reading NUL there lets the callers look ahead without a bounds check.
  char At(size_t i) const { return i < end_ ? line_[i] : '\0'; }
  size_t SkipSpace(size_t i) const {
    while (i < end_ && IsLoaderSpace(line_[i])) ++i;
    return i;
  }
  // The reasons passed in are string literals, so the view kept here stays valid after the parser
  // is gone, when ReadLine passes it on.
  bool Fail(std::string_view reason) {
    reason_ = reason;
    return false;
  }

  // A double-quoted string from its opening quote. A backslash that ends
  // the line's text makes the loader store a NUL and read on beyond its
  // line: the string ends there, and whatever follows it in an array or
  // table is the memory's, not the file's. `open_ended_` tells of it.
  void String(size_t& at, std::string& text) {
    ++at;
    // A string without its closing quote runs to the end of the text and is no error.
    while (at < end_) {
      char c = line_[at++];
      if (c == '"') break;
      if (c == '\\') {
        if (at >= end_) {
          open_ended_ = true;
          break;
        }
        char escaped = line_[at++];
        switch (escaped) {
          case 'n': c = '\n'; break;
          case 'r': c = '\r'; break;
          case 't': c = '\t'; break;
          case 'a': c = '\a'; break;
          case 'b': c = '\b'; break;
          case 'f': c = '\f'; break;
          case 'x':
            // \x41 gives 4 * 16 + 1 = 65, an "A". Without two hex digits the backslash is dropped
            // and the "x" kept, and the bytes after it are read as usual.
            if (IsHexDigit(At(at)) && IsHexDigit(At(at + 1))) {
              c = static_cast<char>(HexValue(line_[at]) * 16 + HexValue(line_[at + 1]));
              at += 2;
            } else {
              c = 'x';
            }
            break;
          default: c = escaped; break;  // \\, \" and any other
        }
      }
      text += c;
    }
    // The loader's strings end at their first NUL.
    text.resize(std::min(text.find('\0'), text.size()));
  }

  bool NestedString(size_t& at, std::string& text) {
    String(at, text);
    // The flag is never cleared, which suffices because a parser is made for one line.
    if (open_ended_) return Fail("a string that a lone backslash ends, inside an array or table");
    return true;
  }

  // The items of an array or an inline table, from its opening bracket to
  // the closing one or the end of the line, as the loader's loops read
  // them: an item, then "," or the closing bracket; after anything else
  // the next item is read where it stands.
  template <typename ReadItem>
  bool Items(size_t& at, char close, ReadItem read_item) {
    ++at;
    // A missing closing bracket is no error: ["a", "b" gives both words. Neither is a missing
    // comma, so ["a" "b"] gives them too. Each read_item has to move `at` on or fail, or this loop
    // would not end.
    while (at < end_) {
      at = SkipSpace(at);
      if (At(at) == close) {
        ++at;
        break;
      }
      if (!read_item(at)) return false;
      at = SkipSpace(at);
      if (At(at) == ',') {
        ++at;
      } else if (At(at) == close) {
        ++at;
        break;
      }
    }
    return true;
  }

  bool StringArray(size_t& at, std::vector<std::string>& words) {
    return Items(at, ']', [&](size_t& item) {
      if (At(item) != '"') return Fail("an array of strings that holds something else");
      std::string word;
      if (!NestedString(item, word)) return false;
      words.push_back(std::move(word));
      return true;
    });
  }

  bool IntegerArray(size_t& at) {
    return Items(at, ']', [&](size_t& item) {
      int32_t number;
      // The numbers are checked and dropped. Nothing that uses an array of integers needs more
      // than its kind.
      return Integer(item, number) || Fail("an array of integers that holds something else");
    });
  }

  bool TableArray(size_t& at) {
    return Items(at, ']', [&](size_t& item) { return InlineTable(item, nullptr); });
  }

  bool InlineTable(size_t& at, MemberMap* members) {
    // Value has seen the "{" before it calls this, but TableArray has not, so the test matters for
    // the items of a list.
    if (At(at) != '{') return Fail("an array of inline tables that holds something else");
    return Items(at, '}', [&](size_t& item) {
      size_t key_end = item;
      while (key_end < end_ && (IsAsciiAlnum(line_[key_end]) || line_[key_end] == '_' ||
                                line_[key_end] == '-'))
        ++key_end;
      if (key_end == item) return Fail("an inline table with something else than a key");
      if (key_end - item > kMaxNamePart)
        return Fail("an inline table with a key of more than 127 bytes");
      std::string_view key = line_.substr(item, key_end - item);
      item = SkipSpace(key_end);
      if (At(item) != '=') return Fail("an inline table's key without \"=\"");
      ++item;
      NgValue value;
      auto node = std::make_unique<TableNode>();
      if (!Value(item, value, members != nullptr ? &node->Members : nullptr)) return false;
      // Value lets an open-ended string through, so the check has to be made again here. Arrays
      // and inner tables have failed by themselves in that case.
      if (value.Kind == NgValueKind::kString && open_ended_)
        return Fail("a string that a lone backslash ends, inside an array or table");
      if (members != nullptr) {
        node->Kind = value.Kind;
        (*members)[std::string(key)] = std::move(node);
      }
      return true;
    });
  }

  // As strtol reads a decimal number into a 64-bit long, of which the
  // loader keeps an int: the low 32 bits.
  bool Integer(size_t& at, int32_t& number) {
    size_t i = SkipSpace(at);
    bool negative = false;
    // The sign is stepped over whether it is plus or minus. If no digit follows, the function
    // fails with `at` unmoved.
    if (At(i) == '+' || At(i) == '-') negative = line_[i++] == '-';
    if (!IsDigit(At(i))) return false;
    const uint64_t limit = negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
    uint64_t magnitude = 0;
    bool overflow = false;
    for (; IsDigit(At(i)); ++i) {
      uint64_t digit = static_cast<uint64_t>(line_[i] - '0');
      // This asks whether magnitude * 10 + digit would pass the limit without working out a
      // product that could wrap. Once it has, the remaining digits are still consumed, so that
      // `at` ends behind the whole number.
      if (overflow || magnitude > (limit - digit) / 10)
        overflow = true;
      else
        magnitude = magnitude * 10 + digit;
    }
    if (overflow) magnitude = limit;
    // Two's complement by hand, then the low 32 bits: 4294967297 gives 1. Past the 64-bit range
    // the number is held at the limit first, so a huge positive one gives -1 and a huge negative
    // one 0.
    uint64_t bits = negative ? ~magnitude + 1 : magnitude;
    number = static_cast<int32_t>(static_cast<uint32_t>(bits));
    at = i;
    return true;
  }

  std::string_view line_;
  size_t end_;
  std::string_view reason_;
  bool open_ended_ = false;
};

NgLineReading Unreadable(std::string_view reason) {
  NgLineReading reading;
  reading.Kind = NgLineKind::kUnreadable;
  reading.Reason = reason;
  return reading;
}

// A line as the loader reads it; `members` (may be null) receives the keys
// of an inline table that is the line's value.
NgLineReading ReadLine(std::string_view line, MemberMap* members) {
  // The pieces after the first 4095 bytes reach the loader as lines of
  // their own.
  for (size_t piece = kNgLineLimit; piece < line.size(); piece += kNgLineLimit) {
    // Every further piece is judged afresh, without the quote or comment state of the one before.
    // Trailing blanks beyond the limit therefore pass, while a comment of 5000 letters is refused,
    // since its second piece has no "#".
    LoaderText seen = SeenText(line.substr(piece, kNgLineLimit));
    if (seen.begin != seen.end)
      return Unreadable("a line of more than 4095 bytes, which the BBS reads in pieces");
  }
  // Both cuts take bytes off the end only, so offsets into `line` stay offsets into the line of
  // the file.
  line = line.substr(0, std::min(line.size(), kNgLineLimit));
  line = line.substr(0, std::min(line.find('\0'), line.size()));
  LoaderText seen = SeenText(line);
  NgLineReading reading;
  if (seen.begin == seen.end) {
    // A line counts as a comment only if nothing stands before its "#". A key with a comment
    // behind it goes on to be read as a key.
    reading.Kind = seen.comment ? NgLineKind::kComment : NgLineKind::kBlank;
    return reading;
  }
  std::string_view text = line.substr(seen.begin, seen.end - seen.begin);
  if (text.size() >= 2 && text[0] == '[' && text[1] == '[') {
    if (text.size() < 4 || !text.ends_with("]]"))
      return Unreadable("a [[table]] header not closed by \"]]\"");
    // The name of a list is taken whole, blanks around it aside. Dots do not split it as they do
    // in a [table] header.
    reading.Name = TrimLoaderSpace(text.substr(2, text.size() - 4));
    reading.List = true;
    reading.Kind = reading.Name == "area"       ? NgLineKind::kAreaHeader
                   : reading.Name == "division" ? NgLineKind::kDivisionHeader
                                                : NgLineKind::kOtherHeader;
    return reading;
  }
  if (text[0] == '[') {
    if (text.size() < 2 || text.back() != ']')
      return Unreadable("a [table] header not closed by \"]\"");
    reading.Name = TrimLoaderSpace(text.substr(1, text.size() - 2));
    // [a..b] and [.a] are refused, but a dot at the very end passes, as nothing is left to test
    // after it. [] has no parts at all, and Header then leaves the top level as the current table.
    for (std::string_view rest = reading.Name; !rest.empty();) {
      size_t dot = std::min(rest.find('.'), rest.size());
      if (dot == 0) return Unreadable("a [table] header with an empty name between dots");
      if (dot > kMaxNamePart)
        return Unreadable("a [table] header with a name of more than 127 bytes");
      rest.remove_prefix(std::min(dot + 1, rest.size()));
    }
    reading.Kind = NgLineKind::kOtherHeader;
    return reading;
  }
  // The first "=" divides key from value, so any later one belongs to the value.
  size_t equals = text.find('=');
  if (equals == std::string_view::npos)
    return Unreadable("neither a table header nor key = value (an array over two lines?)");
  reading.Name = TrimLoaderSpace(text.substr(0, equals));
  if (reading.Name.empty()) return Unreadable("\"=\" without a key before it");
  // The parser gets the whole line and not the trimmed text, so that ValueBegin and ValueEnd count
  // from the start of the line. SetAreaString cuts the line at these offsets.
  ValueParser parser(line, seen.end);
  size_t at = seen.begin + equals + 1;
  while (at < seen.end && IsLoaderSpace(line[at])) ++at;
  reading.ValueBegin = at;
  if (!parser.Value(at, reading.Value, members)) return Unreadable(parser.reason());
  reading.ValueEnd = at;
  reading.Kind = NgLineKind::kKeyValue;
  return reading;
}

// Start, Length and EndLength together cover every byte once, so unedited lines can be written
// back exactly. "a\r\nb" gives a line at 0 with length 1 and end 2, and a line at 3 with length 1
// and no end. A final line feed does not make one more empty line.
std::vector<NgAreaFile::Line> SplitLines(std::string_view bytes) {
  std::vector<NgAreaFile::Line> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    NgAreaFile::Line line;
    line.Start = start;
    const void* found = std::memchr(bytes.data() + start, '\n', bytes.size() - start);
    if (found == nullptr) {
      line.Length = bytes.size() - start;
      start = bytes.size();
    } else {
      size_t lf = static_cast<size_t>(static_cast<const char*>(found) - bytes.data());
      // The test lf > start keeps an empty line from looking at a byte before its own start.
      line.EndLength = lf > start && bytes[lf - 1] == '\r' ? 2 : 1;
      line.Length = lf + 1 - line.EndLength - start;
      start = lf + 1;
    }
    lines.push_back(line);
  }
  return lines;
}

// Returns N for a name that is not in the list, which callers compare with the key count. The
// match is exact, case included.
template <size_t N>
size_t KeyIndex(const std::string_view (&names)[N], std::string_view key) {
  for (size_t i = 0; i < N; ++i)
    if (names[i] == key) return i;
  return N;
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// The loader's reading of a file, line by line: the tables its headers
// make, the areas and divisions (when it reads an area file), and where
// each table stands.
class LoaderPass {
 public:
  // `areas` and `divisions` are given together or both null, since the code asks areas_ alone
  // before it uses either. `lines` must already have all its entries; the pass fills in their
  // kinds and offsets.
  LoaderPass(std::vector<NgAreaFile::Line>& lines, std::vector<NgArea>* areas,
             std::vector<NgDivision>* divisions)
      : lines_(lines), areas_(areas), divisions_(divisions) {}

  // Lines have to come in order from 0, because Header looks back at the kinds of the lines before
  // it.
  bool Take(size_t index, std::string_view text, NgReadError& error) {
    MemberMap inline_members;
    NgLineReading reading = ReadLine(text, &inline_members);
    NgAreaFile::Line& line = lines_[index];
    line.Kind = reading.Kind;
    switch (reading.Kind) {
      case NgLineKind::kBlank:
      case NgLineKind::kComment: return true;
      case NgLineKind::kUnreadable: return Refuse(index, std::string(reading.Reason), error);
      case NgLineKind::kKeyValue: {
        const char* base = text.data();
        // The name is a view into `text`, so the distance between the two addresses is its offset
        // in the line.
        line.KeyBegin = static_cast<uint32_t>(reading.Name.data() - base);
        line.KeyEnd = static_cast<uint32_t>(line.KeyBegin + reading.Name.size());
        line.ValueBegin = static_cast<uint32_t>(reading.ValueBegin);
        line.ValueEnd = static_cast<uint32_t>(reading.ValueEnd);
        return Key(index, reading, std::move(inline_members), error);
      }
      default: return Header(index, reading, error);
    }
  }

  bool Finish(NgReadError& error) {
    // The last table has no header after it to close it, so it is closed at the end of the file.
    CloseTable(lines_.size());
    if (areas_ == nullptr) return true;
    // In the order the loader asks: the divisions, then the areas.
    if (!IsTableList("division", error)) return false;
    // Kinds are checked after the whole file has been read, because the last of several equal keys
    // counts: name = 1 followed by name = "a" in one table passes.
    for (size_t i = 0; i < divisions_->size(); ++i) {
      for (size_t key = 0; key < kDivisionKeyCount; ++key) {
        NgValueKind wanted = key == kDivLevel ? NgValueKind::kInteger : NgValueKind::kString;
        // An empty optional means the division did not have the key, and that is no error.
        if (division_kinds_[i][key] && *division_kinds_[i][key] != wanted)
          return Refuse(division_key_lines_[i][key],
                        Quoted(kDivisionKeyNames[key]) + " of a division is not " +
                            (key == kDivLevel ? "an integer" : "a double-quoted string"),
                        error);
      }
    }
    if (!IsTableList("area", error)) return false;
    for (size_t i = 0; i < areas_->size(); ++i) {
      const NgArea& area = (*areas_)[i];
      for (size_t key = 0; key < kNgAreaKeyCount; ++key) {
        NgValueKind wanted = key < kNgAreaStringKeyCount ? NgValueKind::kString
                             : key == static_cast<size_t>(NgAreaKey::kStyle)
                                 ? NgValueKind::kStringArray
                                 : NgValueKind::kInteger;
        // area_kinds_ has a meaning only where KeyLine names a line. Keys the area did not have
        // are passed over.
        if (area.KeyLine[key] != kNoNgLine && area_kinds_[i][key] != wanted)
          return Refuse(area.KeyLine[key],
                        Quoted(kAreaKeyNames[key]) + " of an area is not " +
                            (wanted == NgValueKind::kString        ? "a double-quoted string"
                             : wanted == NgValueKind::kStringArray ? "an array of strings"
                                                                   : "an integer"),
                        error);
      }
    }
    return true;
  }

  const TableNode& root() const { return root_; }

 private:
  // Where the keys that follow a header go. kListElement stands for the tables of lists that are
  // not gathered, which in a main file means every list, and their keys are dropped.
  enum class Target { kTable, kArea, kDivision, kListElement };

  static bool Refuse(size_t index, std::string reason, NgReadError& error) {
    error.LineNumber = index + 1;
    error.Reason = std::move(reason);
    return false;
  }

  // The area or division being read ends where the next table's own
  // comment lines begin.
  void CloseTable(size_t next_table_line) {
    NgTablePlace* place = nullptr;
    if (target_ == Target::kArea) place = &areas_->back().Place;
    if (target_ == Target::kDivision) place = &divisions_->back().Place;
    if (place == nullptr) return;
    // The last key line ends the table, so blank lines and comments behind it are not part of it.
    // A table without keys ends at its header.
    place->LastLine = last_key_line_ == kNoNgLine ? place->HeaderLine : last_key_line_;
    place->NextTableLine = next_table_line;
  }

  bool Header(size_t index, const NgLineReading& reading, NgReadError& error) {
    // Comment lines directly above the header belong to its table. A blank line between them
    // breaks the run, and what stands above it stays with no table.
    size_t first = index;
    while (first > 0 && lines_[first - 1].Kind == NgLineKind::kComment) --first;
    // The old table has to be closed before target_, last_key_line_ or the vectors change, as
    // CloseTable works on the last entry of the list that target_ names.
    CloseTable(first);
    last_key_line_ = kNoNgLine;
    // The end given here is provisional; CloseTable sets LastLine and NextTableLine when the next
    // header or the end of the file is reached.
    NgTablePlace place{first, index, index, index};

    if (reading.List) {
      // [[name]]: one more table of the list of that name.
      auto found = root_.Members.find(reading.Name);
      if (found == root_.Members.end()) {
        auto node = std::make_unique<TableNode>();
        node->Kind = NgValueKind::kTableArray;
        node->Line = index;
        root_.Members.emplace(std::string(reading.Name), std::move(node));
      } else if (found->second->Kind != NgValueKind::kTableArray) {
        return Refuse(index,
                      Quoted(reading.Name) + " is a table or a key already, not a list of [[" +
                          std::string(reading.Name) + "]] tables",
                      error);
      }
      target_ = Target::kListElement;
      if (areas_ != nullptr && reading.Kind == NgLineKind::kAreaHeader) {
        areas_->emplace_back().Place = place;
        // The vectors of kinds and key lines grow in step with the lists they go with. Finish uses
        // one index for all of them.
        area_kinds_.emplace_back();
        target_ = Target::kArea;
      } else if (areas_ != nullptr && reading.Kind == NgLineKind::kDivisionHeader) {
        divisions_->emplace_back().Place = place;
        division_kinds_.emplace_back();
        division_key_lines_.emplace_back();
        target_ = Target::kDivision;
      }
      return true;
    }
    // [a.b]: that table, made where missing, from the top level.
    TableNode* table = &root_;
    // [a.b] looks up or makes "a" in the top level, then "b" in it. A header that comes a second
    // time opens the same table again, and one can also go into an inline table. [area.x] after an
    // [[area]] is refused, since "area" is a list by then.
    for (std::string_view rest = reading.Name; !rest.empty();) {
      size_t dot = std::min(rest.find('.'), rest.size());
      std::string_view part = rest.substr(0, dot);
      rest.remove_prefix(std::min(dot + 1, rest.size()));
      auto found = table->Members.find(part);
      if (found == table->Members.end()) {
        auto node = std::make_unique<TableNode>();
        node->Line = index;
        found = table->Members.emplace(std::string(part), std::move(node)).first;
      } else if (found->second->Kind != NgValueKind::kTable) {
        return Refuse(index, Quoted(part) + " is a key or a list of [[tables]], not a table",
                      error);
      }
      table = found->second.get();
    }
    table_ = table;
    target_ = Target::kTable;
    return true;
  }

  bool Key(size_t index, NgLineReading& reading, MemberMap inline_members, NgReadError& error) {
    // Keys with unknown names count as well. They are part of the table, so RemoveArea takes them
    // along and NewKeyLine may copy their layout.
    last_key_line_ = index;
    switch (target_) {
      case Target::kListElement: return true;
      case Target::kArea: {
        size_t key = KeyIndex(kAreaKeyNames, reading.Name);
        if (key == kNgAreaKeyCount) return true;
        NgArea& area = areas_->back();
        // With a key given twice the last line wins, and that is also the line SetAreaString will
        // change.
        area.KeyLine[key] = index;
        area_kinds_.back()[key] = reading.Value.Kind;
        // A value of the wrong kind is not stored. Its kind is noted above, and Finish refuses the
        // file if no later line puts it right.
        if (key < kNgAreaStringKeyCount && reading.Value.Kind == NgValueKind::kString)
          area.Strings[key] = std::move(reading.Value.Text);
        else if (key == static_cast<size_t>(NgAreaKey::kStyle) &&
                 reading.Value.Kind == NgValueKind::kStringArray)
          area.Style = std::move(reading.Value.Words);
        else if (key > static_cast<size_t>(NgAreaKey::kStyle) &&
                 reading.Value.Kind == NgValueKind::kInteger)
          (key == static_cast<size_t>(NgAreaKey::kRenumMax) ? area.RenumMax : area.RenumDays) =
              reading.Value.Number;
        return true;
      }
      case Target::kDivision: {
        size_t key = KeyIndex(kDivisionKeyNames, reading.Name);
        if (key == kDivisionKeyCount) return true;
        NgDivision& division = divisions_->back();
        division_kinds_.back()[key] = reading.Value.Kind;
        division_key_lines_.back()[key] = index;
        if (key == kDivLevel) {
          if (reading.Value.Kind == NgValueKind::kInteger) division.Level = reading.Value.Number;
          return true;
        }
        if (reading.Value.Kind != NgValueKind::kString) return true;
        // The order must be that of DivisionKey, since `key` is the index.
        std::string* fields[] = {&division.Name, &division.Key, &division.Description,
                                 &division.Acs, &division.DisplayFile};
        *fields[key] = std::move(reading.Value.Text);
        return true;
      }
      case Target::kTable: break;
    }
    // This has to be caught here: area = [{...}] has the kind kTableArray, which IsTableList would
    // later take for a list of [[area]] tables.
    if (table_ == &root_ && areas_ != nullptr &&
        (reading.Name == "area" || reading.Name == "division"))
      return Refuse(index,
                    "a key " + Quoted(reading.Name) + " of the top level, where [[" +
                        std::string(reading.Name) + "]] tables belong",
                    error);
    auto node = std::make_unique<TableNode>();
    node->Kind = reading.Value.Kind;
    // The keys of an inline table are kept so that a later header such as [x.y] finds what x = { y
    // = ... } holds. A key given again replaces the node and all below it.
    node->Members = std::move(inline_members);
    node->Text = std::move(reading.Value.Text);
    node->Line = index;
    table_->Members[std::string(reading.Name)] = std::move(node);
    return true;
  }

  // Whether the top-level key `name`, if there is one, is a list of tables.
  bool IsTableList(std::string_view name, NgReadError& error) const {
    auto found = root_.Members.find(name);
    if (found == root_.Members.end() || found->second->Kind == NgValueKind::kTableArray)
      return true;
    return Refuse(found->second->Line,
                  Quoted(name) + " is a table, not a list of [[" + std::string(name) + "]] tables",
                  error);
  }

  std::vector<NgAreaFile::Line>& lines_;
  std::vector<NgArea>* areas_;
  std::vector<NgDivision>* divisions_;
  std::vector<std::array<NgValueKind, kNgAreaKeyCount>> area_kinds_;
  std::vector<std::array<std::optional<NgValueKind>, kDivisionKeyCount>> division_kinds_;
  std::vector<std::array<size_t, kDivisionKeyCount>> division_key_lines_;
  TableNode root_;
  Target target_ = Target::kTable;
  // Keys before the first header belong to the top level. The pointer leads into root_, a member
  // of the same object, so a pass must not be copied or moved while in use.
  TableNode* table_ = &root_;
  size_t last_key_line_ = kNoNgLine;
};

// The lines of a file through the pass; false at the first the loader
// refuses.
bool ReadLines(std::string_view bytes, LoaderPass& pass, std::vector<NgAreaFile::Line>& lines,
               NgReadError& error) {
  for (size_t i = 0; i < lines.size(); ++i)
    if (!pass.Take(i, bytes.substr(lines[i].Start, lines[i].Length), error)) return false;
  // Finish can still refuse a file whose lines could all be read, for a value of the wrong kind
  // for example.
  return pass.Finish(error);
}

}  // namespace

NgLineReading ReadNgLine(std::string_view line) { return ReadLine(line, nullptr); }

std::string_view NgAreaKeyName(NgAreaKey key) { return kAreaKeyNames[static_cast<size_t>(key)]; }

std::string NgQuoted(std::string_view value) {
  // The loader's strings end at a NUL, so nothing after one could be read back.
  value = value.substr(0, std::min(value.find('\0'), value.size()));
  std::string quoted = "\"";
  // These are the escapes that ValueParser::String undoes: a"b\c is written as "a\"b\\c". A raw
  // line feed would split the line in two, so it must not get through. Other control bytes are
  // written as they are.
  for (char c : value) {
    switch (c) {
      case '\\': quoted += "\\\\"; break;
      case '"': quoted += "\\\""; break;
      case '\n': quoted += "\\n"; break;
      case '\r': quoted += "\\r"; break;
      case '\t': quoted += "\\t"; break;
      default: quoted += c; break;
    }
  }
  quoted += '"';
  return quoted;
}

// `value` has to be in file form already, quoted or a number: kRenumMax with "0" gives renum_max =
// 0.
std::string NgKeyLine(NgAreaKey key, std::string_view value) {
  return std::string(NgAreaKeyName(key)) + " = " + std::string(value);
}

std::string NgQuotedList(const std::vector<std::string>& words) {
  std::string list = "[";
  for (const std::string& word : words) {
    // A size above 1 means that a word already follows the bracket. No words at all give [].
    if (list.size() > 1) list += ", ";
    list += NgQuoted(word);
  }
  return list + "]";
}

std::string NgSqaFixComment(std::string_view description) {
  // NgQuoted turns line ends into escapes, so the comment stays on one line whatever the
  // description holds.
  return std::string(kNgSqaFixPrefix) + NgQuoted(description);
}

std::vector<std::string> NgNewAreaLines(const NgNewArea& area) {
  // The empty line sets the new area off from what stands before it, and keeps comments there from
  // being read as its own. The keys follow in the order of kAreaKeyNames, with the comment for
  // SqaFix right below the description.
  std::vector<std::string> lines = {"", "[[area]]"};
  auto key = [&lines](NgAreaKey which, std::string_view value) {
    lines.push_back(NgKeyLine(which, value));
  };
  key(NgAreaKey::kName, NgQuoted(area.Name));
  key(NgAreaKey::kDescription, NgQuoted(area.Description));
  if (area.SqaFixDescription) lines.push_back(NgSqaFixComment(*area.SqaFixDescription));
  key(NgAreaKey::kAcs, NgQuoted(area.Acs));
  key(NgAreaKey::kMenu, NgQuoted(""));
  key(NgAreaKey::kDivision, NgQuoted(""));
  key(NgAreaKey::kTag, NgQuoted(area.Tag));
  key(NgAreaKey::kPath, NgQuoted(area.Path));
  key(NgAreaKey::kOwner, NgQuoted(""));
  key(NgAreaKey::kOrigin, NgQuoted(area.Origin));
  key(NgAreaKey::kAttachPath, NgQuoted(""));
  key(NgAreaKey::kBarricade, NgQuoted(""));
  key(NgAreaKey::kColorSupport, NgQuoted(""));
  key(NgAreaKey::kStyle, NgQuotedList(area.Style));
  key(NgAreaKey::kRenumMax, "0");
  key(NgAreaKey::kRenumDays, "0");
  return lines;
}

NgAreaFile::NgAreaFile(std::string_view line_end) : new_line_end_(line_end) {}

std::optional<NgAreaFile> NgAreaFile::Read(std::string bytes, NgReadError& error) {
  NgAreaFile file;
  // The bytes go into the file object before they are split. Lines keep offsets and not addresses,
  // so they stay right when the object is moved out on return.
  file.bytes_ = std::move(bytes);
  file.lines_ = SplitLines(file.bytes_);
  LoaderPass pass(file.lines_, &file.areas_, &file.divisions_);
  if (!ReadLines(file.bytes_, pass, file.lines_, error)) return std::nullopt;
  for (size_t i = 0; i < file.lines_.size(); ++i) {
    // The first line end found becomes the one for all lines added later, also in a file that
    // mixes both kinds. If no line has an end, the default stays.
    if (file.lines_[i].EndLength > 0) {
      file.new_line_end_ = std::string(file.End(i));
      break;
    }
  }
  return file;
}

std::string_view NgAreaFile::Text(size_t line) const {
  return std::string_view(bytes_).substr(lines_[line].Start, lines_[line].Length);
}

std::string_view NgAreaFile::End(size_t line) const {
  return std::string_view(bytes_).substr(lines_[line].Start + lines_[line].Length,
                                         lines_[line].EndLength);
}

std::string NgAreaFile::NewKeyLine(const NgArea& area, NgAreaKey key,
                                   std::string_view quoted) const {
  std::string_view name = NgAreaKeyName(key);
  size_t last = area.Place.LastLine;
  // A table without keys has its header as last line, which gives no layout to follow.
  if (lines_[last].Kind != NgLineKind::kKeyValue)
    return std::string(name) + " = " + std::string(quoted);
  // Laid out as the table's last key line: its indent, its blanks around
  // "=", and where it pads its key to put "=" in a column, that column when
  // the new key leaves room for it.
  const Line& model = lines_[last];
  std::string_view text = Text(last);
  size_t equals = text.find('=', model.KeyEnd);
  std::string_view indent = text.substr(0, model.KeyBegin);
  std::string_view before = text.substr(model.KeyEnd, equals - model.KeyEnd);
  std::string_view after = text.substr(equals + 1, model.ValueBegin - equals - 1);
  std::string line(indent);
  line += name;
  // More than one blank before "=" is taken as padding to a column. With the model's "=" at 14 and
  // an indent of 2, origin ends at 8 and is padded to 14, while color_support ends at 15 and gets
  // one blank, which puts its "=" at 16.
  if (before.size() > 1 && before.find_first_not_of(' ') == std::string_view::npos) {
    line.resize(std::max(equals, line.size() + 1), ' ');
  } else {
    line += before;
  }
  line += '=';
  line += after;
  line += quoted;
  return line;
}

bool NgAreaFile::SetAreaString(size_t area_index, NgAreaKey key, std::string_view value,
                               size_t after) {
  const NgArea& area = areas_[area_index];
  std::string quoted = NgQuoted(value);
  size_t at = area.KeyLine[static_cast<size_t>(key)];
  // Only the value is exchanged, so the indent, the blanks and a comment behind it stay: path =
  // "/a" # x turns into path = "/b" # x. The offsets belong to the line as read, so a second call
  // starts from that text again and replaces the first change.
  if (at != kNoNgLine) {
    std::string_view text = Text(at);
    const Line& line = lines_[at];
    std::string changed(text.substr(0, line.ValueBegin));
    changed += quoted;
    changed += text.substr(line.ValueEnd);
    if (changed.size() > kNgLineLimit) return false;
    edits_[at].Text = std::move(changed);
    return true;
  }
  std::string added = NewKeyLine(area, key, quoted);
  if (added.size() > kNgLineLimit) return false;
  auto& keys = edits_[after == kNoNgLine ? area.Place.LastLine : after].AddedKeys;
  // A key already added behind the same line is replaced, so setting it twice does not write it
  // twice.
  auto same = std::find_if(keys.begin(), keys.end(),
                           [key](const auto& entry) { return entry.first == key; });
  if (same != keys.end())
    same->second = std::move(added);
  else
    keys.emplace_back(key, std::move(added));
  return true;
}

bool NgAreaFile::InsertCommentsAfter(size_t line, const std::vector<std::string>& comments) {
  // Every comment is checked before any is kept, so a refusal leaves the file unchanged. Empty
  // strings are allowed and give blank lines.
  for (const std::string& comment : comments) {
    if (comment.size() > kNgLineLimit) return false;
    if (!comment.empty() && comment[0] != '#') return false;
    // The length 3 is needed because the set contains a NUL, at which a plain literal would end.
    if (comment.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) return false;
  }
  auto& kept = edits_[line].Comments;
  kept.insert(kept.end(), comments.begin(), comments.end());
  return true;
}

bool NgAreaFile::ReplaceComment(size_t line, std::string comment) {
  // Unlike an inserted comment, a replacement may not be empty. The new text takes the place of
  // the whole line, its indent included.
  if (lines_[line].Kind != NgLineKind::kComment || comment.empty() || comment[0] != '#')
    return false;
  if (comment.size() > kNgLineLimit ||
      comment.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
    return false;
  edits_[line].Text = std::move(comment);
  return true;
}

void NgAreaFile::RemoveArea(size_t area) {
  const NgTablePlace& place = areas_[area].Place;
  // This starts at the comment lines above the header and stops at the last key, so blank lines
  // and comments after that survive. The lines are only marked, and the indexes of other lines and
  // areas stay valid.
  for (size_t line = place.FirstLine; line <= place.LastLine; ++line)
    edits_[line].Removed = true;
}

bool NgAreaFile::AppendArea(const NgNewArea& area) {
  std::vector<std::string> lines = NgNewAreaLines(area);
  // All lines are checked first, so an area is appended whole or not at all.
  for (const std::string& line : lines)
    if (line.size() > kNgLineLimit) return false;
  appended_.insert(appended_.end(), std::make_move_iterator(lines.begin()),
                   std::make_move_iterator(lines.end()));
  return true;
}

std::string_view NgAreaFile::EndWhenFollowed(size_t line, const LineEdit* edit) const {
  if (lines_[line].EndLength > 0) return End(line);
  // Only the last line of a file can lack an end. It gets one if anything is written after it, or
  // that text would run on in the same line; otherwise the file still ends without one.
  bool followed = !appended_.empty() ||
                  (edit != nullptr && (!edit->AddedKeys.empty() || !edit->Comments.empty()));
  return followed ? std::string_view(new_line_end_) : std::string_view();
}

void NgAreaFile::EmitLines(size_t begin, size_t end, const LineSink& sink) const {
  // Edits are sorted by line, so one iterator moves along with `i`, starting at the first edit
  // from `begin` on.
  auto edit = edits_.lower_bound(begin);
  for (size_t i = begin; i < end; ++i) {
    while (edit != edits_.end() && edit->first < i) ++edit;
    const LineEdit* changes = edit != edits_.end() && edit->first == i ? &edit->second : nullptr;
    if (changes == nullptr) {
      sink(Text(i), EndWhenFollowed(i, nullptr));
      continue;
    }
    // A removed line takes the keys and comments added behind it along.
    if (changes->Removed) continue;
    // The line itself comes first, then the added keys, then the comments. Every added line gets
    // an end of its own.
    sink(changes->Text ? std::string_view(*changes->Text) : Text(i), EndWhenFollowed(i, changes));
    for (const auto& added : changes->AddedKeys) sink(added.second, new_line_end_);
    for (const std::string& comment : changes->Comments) sink(comment, new_line_end_);
  }
}

void NgAreaFile::EmitAppended(const LineSink& sink) const {
  for (const std::string& line : appended_) sink(line, new_line_end_);
}

void NgAreaFile::Emit(const LineSink& sink) const {
  EmitLines(0, lines_.size(), sink);
  EmitAppended(sink);
}

// Without edits the result is the bytes that were read, as each line is written with its own text
// and its own end.
std::string NgAreaFile::Bytes() const {
  std::string bytes;
  bytes.reserve(bytes_.size());
  Emit([&bytes](std::string_view text, std::string_view end) {
    bytes += text;
    bytes += end;
  });
  return bytes;
}

std::optional<NgMainFile> ReadNgMainFile(std::string bytes, NgReadError& error) {
  std::vector<NgAreaFile::Line> lines = SplitLines(bytes);
  // Without lists to fill, [[area]] tables are only noted as lists and the checks on their keys
  // are left out.
  LoaderPass pass(lines, nullptr, nullptr);
  if (!ReadLines(bytes, pass, lines, error)) return std::nullopt;
  NgMainFile main;
  // Only the top level is searched, so a sys_path under some [table] header does not count. If
  // there is none, SysPath stays as NgMainFile starts it, and that is no error.
  auto found = pass.root().Members.find(std::string_view("sys_path"));
  if (found == pass.root().Members.end()) return main;
  if (found->second->Kind != NgValueKind::kString) {
    error.LineNumber = found->second->Line + 1;
    error.Reason = "\"sys_path\" is not a double-quoted string";
    return std::nullopt;
  }
  main.SysPath = found->second->Text;
  return main;
}

bool IsAbsoluteNgPath(std::string_view path) {
  if (path.empty()) return false;
  if (path[0] == '/' || path[0] == '\\') return true;
  bool letter = (path[0] >= 'a' && path[0] <= 'z') || (path[0] >= 'A' && path[0] <= 'Z');
  // A drive letter is enough, with or without a slash after it, so "c:x" counts as absolute.
  return letter && path.size() >= 2 && path[1] == ':';
}

// This works on the text alone and does not ask the file system: "/a/./b/../c//" gives "/a/c".
std::string LexicalNgPath(std::string_view path) {
  // To the system such a path is a name in the current directory, to the
  // BBS a root: no rule of either could shorten it.
  if (!path.empty() && path[0] == '\\') return std::string(path);
  std::string root;
  size_t at = 0;
  if (IsAbsoluteNgPath(path) && path[0] != '/') {
    root = path.substr(0, 2);  // a drive
    at = 2;
  }
  if (at < path.size() && path[at] == '/') {
    root += '/';
    ++at;
  }
  bool absolute = IsAbsoluteNgPath(path);
  std::vector<std::string_view> names;
  // Running up to and including the size lets a path that ends in "/" give one last empty name,
  // which is skipped. After the last name `at` is size + 1 and the loop ends.
  while (at <= path.size()) {
    size_t slash = std::min(path.find('/', at), path.size());
    std::string_view name = path.substr(at, slash - at);
    at = slash + 1;
    if (name.empty() || name == ".") continue;
    if (name == "..") {
      // A ".." takes back the name before it. At the root of an absolute path it is dropped, and
      // in a relative path it has to stay, so "a/../../b" gives "../b".
      if (!names.empty() && names.back() != "..")
        names.pop_back();
      else if (!absolute)
        names.push_back(name);
      continue;
    }
    names.push_back(name);
  }
  std::string lexical = root;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) lexical += '/';
    lexical += names[i];
  }
  if (lexical.empty()) return ".";
  // A relative path stays one: "./c:x" is not "c:x", which is a drive's.
  if (!absolute && IsAbsoluteNgPath(lexical)) lexical.insert(0, "./");
  return lexical;
}

std::string ResolveNgPath(std::string_view path, const std::optional<std::string>& sys_path) {
  // Without a sys_path a relative path stays relative. With "/bbs" as sys_path, "msgs/../data"
  // gives "/bbs/data".
  if (IsAbsoluteNgPath(path) || !sys_path) return LexicalNgPath(path);
  // The BBS puts a "/" between them unless sys_path ends in one (or in "\").
  std::string joined = *sys_path;
  if (joined.empty() || (joined.back() != '/' && joined.back() != '\\')) joined += '/';
  joined += path;
  return LexicalNgPath(joined);
}

bool SameNgPath(std::string_view a, std::string_view b,
                const std::optional<std::string>& sys_path) {
  // The comparison is byte for byte after both are resolved, so case matters, and two names for
  // one directory through a link count as different.
  return ResolveNgPath(a, sys_path) == ResolveNgPath(b, sys_path);
}

std::string NgPathToWrite(std::string_view path, const std::optional<std::string>& sys_path) {
  if (!sys_path) return std::string(path);
  std::string full = ResolveNgPath(path, sys_path);
  std::string base = LexicalNgPath(*sys_path);
  // The slash at the end keeps "/bbs2/x" from passing as a path below "/bbs".
  if (base != "." && !base.ends_with('/')) base += '/';
  if (base != "." && full.size() > base.size() && full.starts_with(base)) {
    std::string relative = full.substr(base.size());
    // The shortened path is used only if it leads back to the same place. From "/bbs/c:x" would
    // come "c:x", which is read as a drive's path, so the path is returned as it was given.
    if (ResolveNgPath(relative, sys_path) == full) return relative;
  }
  return std::string(path);
}

}  // namespace tarnvel
