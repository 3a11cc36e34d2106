// SPDX-License-Identifier: GPL-2.0-or-later
// The message-area file of the Unix Maximus board
// (config/areas/msg/areas.toml), read as the BBS's own loader reads it, and
// edited so that every line nobody asked to change is written back byte for
// byte. No screen and no files here: bytes in, bytes and lines out.
//
// The loader's grammar, a small subset of TOML:
// - Lines end at LF; a CR before the LF belongs to the line end. A lone CR,
//   a Ctrl-Z or any other byte is part of its line, as the loader sees it.
// - The loader reads a line into 4096 bytes: a longer line reaches it in
//   pieces of 4095 bytes, each read as a line of its own. Such a line is
//   taken only when every piece after the first reads as nothing (blanks,
//   or a comment that begins the piece); else it is refused, also where the
//   BBS would read the pieces as lines of their own.
// - A NUL byte ends what the loader sees of a line (or of a piece); a
//   string that holds \x00 ends there too.
// - "#" outside a double-quoted string begins a comment. Blanks are space,
//   tab, LF, VT, FF and CR; a line is trimmed of them at both ends.
// - "[[NAME]]" starts one more table of the list NAME; "[A.B]" selects the
//   table A.B (made when missing), "[]" the file's top level. Headers always
//   start from the top level.
// - Any other line is "key = value": the key is whatever stands before the
//   first "=", trimmed, so a quoted key ("name" with its quotes) is a key
//   of its own that no area reads. A later duplicate key wins. Text after a
//   value is not read.
// - Values: a double-quoted string (escapes \\ \" \n \r \t \a \b \f and
//   \xHH with two hex digits; any other escaped character stands for itself,
//   so \u00e9 is "u00e9"; a string left open runs to the end of the line);
//   an array on one line, of strings, of integers or of inline tables (its
//   "]" may be missing; a line after it that goes on with the array is
//   refused); an inline table {k = v, ...}; true or false; an integer as C
//   reads one (leading digits only, 32 bits kept of a 64-bit reading). A
//   single-quoted string, a bare word or an empty value is refused. A
//   backslash that ends a line's text ends its string (the loader stores a
//   NUL there); inside an array or an inline table the loader then reads
//   on past the line, and such a line is refused.
// - Bytes are taken as they are: CP437 descriptions, any non-UTF-8 bytes.
//
// What the loader then takes from the tables (a wrong type is refused):
// each [[area]] has the strings name, description, acs, menu, division,
// tag, path, owner, origin, attach_path, barricade and color_support, the
// list of strings style, and the integers renum_max and renum_days; each
// [[division]] has the strings name, key, description, acs and display_file
// and the integer level. An area's division holds the key of a division.
// Areas given any other way than as [[area]] tables (a key "area" of the
// file's top level, or a table [area]) are refused.
//
// Where a table stands: its header line; its own comment lines, the
// comment lines right above the header with no other line between; its
// last line, the last key line before the next header (the header when it
// has none); the lines after that up to the next header's own comment
// lines stand between tables and belong to none (blank lines, free
// comments, the warnings of an earlier run).
//
// Edits are kept beside the lines read and applied as the file is written
// out, so lines keep the numbers they were read with, and the areas and
// divisions describe the file as read.
//
// How the modes use it: add mode makes an empty file with the line end it
// wants and appends an NgNewArea for each new area (paths through
// NgPathToWrite); a rewrite mode reads the file, looks at each area's
// values, and sets its description or path (SetAreaString, comparing paths
// with SameNgPath), inserts warning comments after its table, looks for
// the warnings of an earlier run between its LastLine and NextTableLine,
// or removes it; then it writes the file out whole (Bytes) or a line at a
// time (Emit, EmitLines).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnvel {

// The most bytes of a line that the loader reads as one line.
inline constexpr size_t kNgLineLimit = 4095;
// A line number where there is no such line.
inline constexpr size_t kNoNgLine = static_cast<size_t>(-1);

enum class NgLineKind : uint8_t {
  kBlank,
  kComment,
  kAreaHeader,      // [[area]]
  kDivisionHeader,  // [[division]]
  kOtherHeader,     // any other [[list]] or [table]
  kKeyValue,
  kUnreadable,      // what the loader refuses
};

enum class NgValueKind : uint8_t {
  kString,
  kStringArray,
  kInteger,
  kBoolean,
  kIntegerArray,
  kTable,
  kTableArray,
};

struct NgValue {
  NgValueKind Kind = NgValueKind::kString;
  std::string Text;                // kString, as the loader holds it
  std::vector<std::string> Words;  // kStringArray
  int32_t Number = 0;              // kInteger
  bool Truth = false;              // kBoolean
};

// One line (without its end) as the loader reads it.
struct NgLineReading {
  NgLineKind Kind = NgLineKind::kBlank;
  // The key of a key line; the table's name of a header.
  std::string_view Name;
  // A header of one more table of a list ([[name]]), not of a table.
  bool List = false;
  // Where the value stands in the line, from its first byte to just after
  // its last (a string's closing quote, or the end of the line's text).
  size_t ValueBegin = 0;
  size_t ValueEnd = 0;
  NgValue Value;
  // Why the loader refuses the line (kUnreadable).
  std::string_view Reason;
};
NgLineReading ReadNgLine(std::string_view line);

// The keys of an area the loader reads, in the order its own writer puts
// them. The first twelve hold strings.
enum class NgAreaKey : uint8_t {
  kName,
  kDescription,
  kAcs,
  kMenu,
  kDivision,
  kTag,
  kPath,
  kOwner,
  kOrigin,
  kAttachPath,
  kBarricade,
  kColorSupport,
  kStyle,
  kRenumMax,
  kRenumDays,
};
inline constexpr size_t kNgAreaKeyCount = 15;
inline constexpr size_t kNgAreaStringKeyCount = 12;
std::string_view NgAreaKeyName(NgAreaKey key);

struct NgTablePlace {
  size_t FirstLine = 0;  // the first own comment line, else the header
  size_t HeaderLine = 0;
  size_t LastLine = 0;
  // The first line of the next table (its first own comment line or its
  // header), or the line count after the last table.
  size_t NextTableLine = 0;
};

struct NgArea {
  std::array<std::string, kNgAreaStringKeyCount> Strings;
  std::vector<std::string> Style;
  int32_t RenumMax = 0;
  int32_t RenumDays = 0;
  NgTablePlace Place;
  // The line of the key the loader ends up with, kNoNgLine when the table
  // lacks it.
  std::array<size_t, kNgAreaKeyCount> KeyLine;

  NgArea() { KeyLine.fill(kNoNgLine); }
  // A string key's value ("" when the table lacks the key).
  const std::string& Get(NgAreaKey key) const { return Strings[static_cast<size_t>(key)]; }
  bool Has(NgAreaKey key) const { return KeyLine[static_cast<size_t>(key)] != kNoNgLine; }
};

struct NgDivision {
  std::string Name;
  std::string Key;
  std::string Description;
  std::string Acs;
  std::string DisplayFile;
  int32_t Level = 0;
  NgTablePlace Place;
};

struct NgReadError {
  size_t LineNumber = 0;  // from 1
  std::string Reason;
};

// A new echo area of add mode, in neutral values; the table written for it
// carries every key of an area in the order the BBS's own writer puts them
// (the keys given no value here are written empty, as that writer does).
struct NgNewArea {
  std::string Name;
  std::string Description;
  // Written as a comment line after the description when present.
  std::optional<std::string> SqaFixDescription;
  std::string Acs;
  std::string Tag;
  std::string Path;
  std::string Origin;
  std::vector<std::string> Style;
};

// The lines of an area's table: an empty line, [[area]], the keys.
std::vector<std::string> NgNewAreaLines(const NgNewArea& area);

// A key line as the BBS's own writer lays it out: `value` is written as
// given (quoted, or a list).
std::string NgKeyLine(NgAreaKey key, std::string_view value);
// A list of strings on one line: ["Pub", "Echo"].
std::string NgQuotedList(const std::vector<std::string>& words);

// The comment line that carries SQAFIX.CFG's description after an area's
// description key line, and how such a line begins.
inline constexpr std::string_view kNgSqaFixPrefix = "# SqaFix description = ";
std::string NgSqaFixComment(std::string_view description);

// A string as the loader reads it back byte for byte: in double quotes,
// with \ " LF CR and tab escaped, every other byte as it is. The loader
// holds no NUL: a value is written up to its first.
std::string NgQuoted(std::string_view value);

class NgAreaFile {
 public:
  struct Line {
    size_t Start = 0;       // the offset of its first byte in the file
    size_t Length = 0;      // its bytes before the line end
    uint8_t EndLength = 0;  // 0 (the file's last line), 1 (LF) or 2 (CR LF)
    NgLineKind Kind = NgLineKind::kBlank;
    // A key line's key and value, as offsets into the line.
    uint32_t KeyBegin = 0;
    uint32_t KeyEnd = 0;
    uint32_t ValueBegin = 0;
    uint32_t ValueEnd = 0;
  };

  // An empty file, whose lines end with `line_end`.
  explicit NgAreaFile(std::string_view line_end = "\n");

  // The file read whole, or nothing when the loader would refuse it
  // (`error` then says where and why).
  static std::optional<NgAreaFile> Read(std::string bytes, NgReadError& error);

  size_t LineCount() const { return lines_.size(); }
  const Line& LineAt(size_t line) const { return lines_[line]; }
  std::string_view Text(size_t line) const;
  std::string_view End(size_t line) const;
  // What ends the lines that edits add: the end of the file's first line
  // that has one, else the end given when it was made.
  std::string_view NewLineEnd() const { return new_line_end_; }

  const std::vector<NgArea>& Areas() const { return areas_; }
  const std::vector<NgDivision>& Divisions() const { return divisions_; }

  // Sets a string key of an area: the value of the key line the loader
  // reads is replaced in place (the key, its spacing and whatever follows
  // the value stay); a table without the key gets a line for it after its
  // last line, laid out as that line (or after `after`, a comment line
  // between its last line and the next table, which then becomes part of
  // it). False, and nothing changed, when the line would be longer than the
  // loader reads.
  [[nodiscard]] bool SetAreaString(size_t area, NgAreaKey key, std::string_view value,
                                   size_t after = kNoNgLine);

  // Comment lines after a line (after an area's own added keys when it is
  // its last line): each empty or beginning with "#", without CR, LF or
  // NUL, at most kNgLineLimit bytes; false, and nothing changed, for any
  // other.
  [[nodiscard]] bool InsertCommentsAfter(size_t line, const std::vector<std::string>& comments);
  [[nodiscard]] bool InsertCommentsAfterArea(size_t area,
                                             const std::vector<std::string>& comments) {
    return InsertCommentsAfter(areas_[area].Place.LastLine, comments);
  }

  // Puts `comment` in place of a comment line as read (an earlier run's
  // note, rewritten): false, and nothing changed, for a line that is no
  // comment or a text InsertCommentsAfter would refuse.
  [[nodiscard]] bool ReplaceComment(size_t line, std::string comment);

  // Leaves out an area's table with its own comment lines, and what edits
  // added to them. The lines after its last line stay.
  void RemoveArea(size_t area);
  // Leaves out lines as read, [begin, end), and what edits added after them.
  void RemoveLines(size_t begin, size_t end) {
    for (size_t line = begin; line < end; ++line) edits_[line].Removed = true;
  }

  // A new area's table after the file's last line. False, and nothing
  // changed, when a line of it would be longer than the loader reads.
  [[nodiscard]] bool AppendArea(const NgNewArea& area);

  // The file as edited, a line at a time: its text and its end. A line
  // without an end gets one when lines follow it.
  using LineSink = std::function<void(std::string_view text, std::string_view end)>;
  void Emit(const LineSink& sink) const;
  // The read lines [begin, end) as edited, with the lines inserted after
  // them; then the appended tables, a line at a time.
  void EmitLines(size_t begin, size_t end, const LineSink& sink) const;
  void EmitAppended(const LineSink& sink) const;
  std::string Bytes() const;

 private:
  struct LineEdit {
    std::optional<std::string> Text;
    bool Removed = false;
    std::vector<std::pair<NgAreaKey, std::string>> AddedKeys;
    std::vector<std::string> Comments;
  };

  std::string NewKeyLine(const NgArea& area, NgAreaKey key, std::string_view quoted) const;
  std::string_view EndWhenFollowed(size_t line, const LineEdit* edit) const;

  std::string bytes_;
  std::vector<Line> lines_;
  std::vector<NgArea> areas_;
  std::vector<NgDivision> divisions_;
  std::string new_line_end_;
  std::map<size_t, LineEdit> edits_;
  std::vector<std::string> appended_;
};

// The BBS's main file (config/maximus.toml, ../../maximus.toml from the
// area file's directory), read with the same grammar: its top-level
// sys_path, absent when the file has none. Nothing when the loader would
// refuse the file, or sys_path is not a string.
struct NgMainFile {
  std::optional<std::string> SysPath;
};
std::optional<NgMainFile> ReadNgMainFile(std::string bytes, NgReadError& error);

// Area paths as the BBS resolves them: a path that begins with "/", "\" or
// a drive letter and colon stands as it is; any other is relative to
// sys_path. Paths are compared and made relative lexically: "/" separates,
// empty names and "." drop out, ".." takes away the name before it (a path
// that begins with "\" stays as it is); nothing asks the file system.
// Without sys_path, relative paths are compared and written as they stand.
bool IsAbsoluteNgPath(std::string_view path);
std::string LexicalNgPath(std::string_view path);
std::string ResolveNgPath(std::string_view path, const std::optional<std::string>& sys_path);
bool SameNgPath(std::string_view a, std::string_view b, const std::optional<std::string>& sys_path);
// A path for the area file: relative to sys_path when it lies below it
// (and the BBS resolves the relative path to the same place), else as it
// is.
std::string NgPathToWrite(std::string_view path, const std::optional<std::string>& sys_path);

}  // namespace tarnvel
