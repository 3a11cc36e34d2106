// SPDX-License-Identifier: GPL-2.0-or-later
#include "synchroniser/formats/msgarea_ctl.h"

#include <algorithm>

#include "platform/screen.h"
#include "synchroniser/model/area_warnings.h"
#include "synchroniser/model/description_lookup.h"
#include "synchroniser/model/run_limits.h"
#include "synchroniser/model/tosser_config.h"

namespace tarnvel {

// The control file's lines, with those the scan has looked at ahead of
// its reading held until it comes to them. The held strings are kept for
// reuse, like the rows of a block.
class MsgAreaLines {
 public:
  explicit MsgAreaLines(TextReader& file) : file_(file) {}

  bool AtEnd() { return next_ == held_count_ && file_.AtEnd(); }
  // How many lines were read.
  size_t LinesRead() const { return read_; }

  // The next line, cut to a line's length; true when that cut it. (Lines
  // are read a character longer than they are kept, to see that.)
  bool Read(std::string& line) {
    ++read_;
    if (next_ == held_count_) {
      file_.ReadLine(line, kMaxLineLength + 1);
    } else {
      line.swap(held_[next_++]);
      if (next_ == held_count_) next_ = held_count_ = 0;
    }
    if (line.size() <= kMaxLineLength) return false;
    line.resize(kMaxLineLength);
    return true;
  }

  // The lines from the `skip`th one not yet read on, at most `count` of
  // them: fewer only at the end of the file. A line that Read will cut is
  // a character longer here.
  std::span<const std::string> Ahead(size_t skip, size_t count) {
    while (held_count_ - next_ < skip + count && !file_.AtEnd()) {
      if (held_count_ == held_.size()) held_.emplace_back();
      file_.ReadLine(held_[held_count_++], kMaxLineLength + 1);
    }
    size_t first = std::min(next_ + skip, held_count_);
    return std::span<const std::string>(held_).subspan(first,
                                                       std::min(count, held_count_ - first));
  }

 private:
  TextReader& file_;
  std::vector<std::string> held_;
  size_t held_count_ = 0;
  size_t next_ = 0;
  size_t read_ = 0;
};

namespace {

constexpr std::string_view kBlockKeyword = "MSGAREA";
constexpr std::string_view kPathKeyword = "PATH";
constexpr size_t npos = std::string_view::npos;

// A warning as this file writes it: an empty line, each line of the text
// after a semicolon, an empty line.
class CommentGroup {
 public:
  explicit CommentGroup(WarningText text) {
    lines_.emplace_back();
    for (std::string_view line : text) lines_.push_back(";" + std::string(line));
    lines_.emplace_back();
    views_.assign(lines_.begin(), lines_.end());
  }
  LineGroup Lines() const { return views_; }

 private:
  std::vector<std::string> lines_;
  std::vector<std::string_view> views_;
};

LineGroup GroupAfterBlock(AreaWarning warning) {
  static const CommentGroup no_description(TextOf(AreaWarning::kNoDescription));
  static const CommentGroup not_in_tosser(TextOf(AreaWarning::kNotInTosser));
  return (warning == AreaWarning::kNoDescription ? no_description : not_in_tosser).Lines();
}

LineGroup NoPathGroup() {
  static const CommentGroup group(kNoPathLines);
  return group.Lines();
}

// The group of an added Path line: an empty line, the Path line, the
// warning. `path_line` must outlive the group.
std::array<std::string_view, 6> AddedPathGroup(const std::string& path_line) {
  static const CommentGroup warning(kPathAddedLines);
  LineGroup lines = warning.Lines();
  return {"", path_line, lines[0], lines[1], lines[2], lines[3]};
}

std::string AddedPathLine(std::string_view path) { return "Path     " + std::string(path); }

// The groups that follow a block's end line.
constexpr AreaWarning kWarningsAfterBlock[] = {AreaWarning::kNoDescription,
                                               AreaWarning::kNotInTosser};

size_t LongestGroupAfterBlock() {
  size_t longest = 0;
  for (AreaWarning warning : kWarningsAfterBlock)
    longest = std::max(longest, GroupAfterBlock(warning).size());
  return longest;
}

// Whether `lines` are exactly the lines of `group`, compared by their text.
bool LinesAre(std::span<const std::string> lines, LineGroup group) {
  return std::equal(lines.begin(), lines.end(), group.begin(), group.end());
}

// Whether the lines of `group` stand one after the other anywhere in `lines`.
bool GroupStandsAmong(std::span<const std::string> lines, LineGroup group) {
  return std::search(lines.begin(), lines.end(), group.begin(), group.end(),
                     [](const std::string& line, std::string_view of_group) {
                       return line == of_group;
                     }) != lines.end();
}

// The group of those after a block that `lines` begin with, or an empty one.
LineGroup GroupAfterBlockAtStart(std::span<const std::string> lines) {
  for (AreaWarning warning : kWarningsAfterBlock) {
    LineGroup group = GroupAfterBlock(warning);
    if (lines.size() >= group.size() && LinesAre(lines.first(group.size()), group)) return group;
  }
  return {};
}

// The same for the group `lines` end with.
LineGroup GroupAfterBlockAtEnd(std::span<const std::string> lines) {
  for (AreaWarning warning : kWarningsAfterBlock) {
    LineGroup group = GroupAfterBlock(warning);
    if (lines.size() >= group.size() && LinesAre(lines.last(group.size()), group)) return group;
  }
  return {};
}

// Walks the run of this program's warning groups right after a block's
// end line, as far as `warning`. The lines looked at stay held for the
// scan to copy in their turn.
bool WarningFollowsEndLine(MsgAreaLines& lines, LineGroup warning) {
  size_t skip = 0;
  for (;;) {
    // Every group begins with an empty line: most blocks are followed by
    // anything else, or by an empty line and the next block.
    std::span<const std::string> start = lines.Ahead(skip, 2);
    if (start.size() < 2 || !start[0].empty() || start[1].empty() || start[1][0] != ';')
      return false;
    LineGroup group = GroupAfterBlockAtStart(lines.Ahead(skip, LongestGroupAfterBlock()));
    if (group.empty()) return false;
    if (group.data() == warning.data()) return true;
    skip += group.size();
  }
}

// Whether the line holds STYLE and `word`, and its first semicolon stands
// after the first STYLE and before the first `word`; a line without any
// semicolon gives `without_semicolon`. The words count anywhere, also
// inside other words.
bool SemicolonBetweenStyleAnd(std::string_view test_copy, std::string_view word,
                              bool without_semicolon) {
  size_t style = test_copy.find("STYLE");
  size_t at = test_copy.find(word);
  if (style == npos || at == npos) return false;
  size_t semicolon = test_copy.find(';');
  if (semicolon == npos) return without_semicolon;
  return semicolon > style && semicolon < at;
}

// "Style Squish Local", "Style Squish Net ;netmail": STYLE followed by NET
// or LOCAL, and not commented out.
bool StyleNamesNetOrLocal(std::string_view test_copy) {
  size_t style = test_copy.find("STYLE");
  if (style == npos) return false;
  if (test_copy.substr(0, style).find(';') != npos) return false;
  std::string_view after = test_copy.substr(style + 5);
  return after.find("NET") != npos || after.find("LOCAL") != npos;
}

// Update-Description mode's reading of a Style line: LOCAL or NET
// anywhere, as part of any word.
bool NamesNetOrLocal(std::string_view test_copy) {
  return test_copy.find("LOCAL") != npos || test_copy.find("NET") != npos;
}

// A ";LOCAL" marker line: nothing but a semicolon and blanks before LOCAL.
bool IsLocalMarker(std::string_view test_copy) {
  size_t local = test_copy.find("LOCAL");
  if (local == npos) return false;
  std::string before;
  AppendNonBlanks(before, test_copy.substr(0, local));
  return before == ";";
}

// How many characters of a Desc row stay in front of its new value: those
// before the cut column. A row already without a value keeps all of them
// when the text is empty too: the cut column takes the last of its blanks,
// and dropping it would change the row again on every run.
size_t KeptOfDescRow(std::string_view row, size_t cut_column, std::string_view text) {
  size_t kept = std::min(cut_column, row.size());
  if (text.empty() && WithoutLeadingBlanksAndTabs(row.substr(kept)).empty()) return row.size();
  return kept;
}

// Whether a blank goes between the kept characters and the text.
bool NeedsBlankBefore(std::string_view kept, std::string_view text) {
  return !text.empty() && !kept.empty() && !IsSpaceOrTab(kept.back());
}

// Whether `row` already is its first `kept` characters, the blank if
// `blank`, and the text: most rows are, and are left as they stand.
bool HasValueAfter(std::string_view row, size_t kept, bool blank, std::string_view text) {
  size_t value = kept + (blank ? 1 : 0);
  return row.size() == value + text.size() && (!blank || row[kept] == ' ') &&
         row.substr(value) == text;
}

// `row` with the blank if `blank`, and the text, after it.
void AppendValue(std::string& row, bool blank, std::string_view text) {
  if (blank) row += ' ';
  row.append(text);
}

// The SqaFix comment row for a Desc row: the keyword and what parts it
// from its value in the rewritten row, without the indentation, then
// SQAFIX.CFG's description.
std::string SqaFixCommentRow(std::string_view desc_row, size_t kept, bool blank,
                             std::string_view quoted) {
  size_t keyword = desc_row.find_first_of("Dd");
  std::string in_front = ";SqaFix " + std::string(desc_row.substr(keyword, kept - keyword));
  if (blank) in_front += ' ';
  return DescValueRow(in_front, quoted);
}

// The words of a line's text up to a comment.
void AppendWords(std::vector<std::string>& words, std::string_view text) {
  text = TagText(text);
  size_t position = 0;
  for (std::string_view word; !(word = NextWord(text, position)).empty();)
    words.emplace_back(word);
}

}  // namespace

size_t RowCarriesKeyword(std::string_view row, std::string_view keyword) {
  std::string storage;
  return CarriesKeyword(MakeTestCopy(row, storage), keyword);
}

bool OpensBlock(const TestCopy& line) {
  return CarriesKeyword(line, kBlockKeyword) != std::string_view::npos;
}

bool EndsBlock(const TestCopy& line) {
  // Without its blanks, the text before the first MSGAREA must read END:
  // so E, N and D among blanks, then MSGAREA whole (no MSGAREA fits among
  // three letters, so this one is the first). Most lines stop at the E.
  std::string_view text = line.Line();
  size_t at = line.First();
  for (char letter : {'E', 'N', 'D'}) {
    at = SkipSpacesAndTabs(text, at);
    if (at == text.size() || UpperAscii(text[at]) != letter) return false;
    ++at;
  }
  return KeywordStandsAt(text, SkipSpacesAndTabs(text, at), kBlockKeyword);
}

bool IsCopiedWithoutALook(std::string_view line) {
  if (line.empty()) return false;
  unsigned char c = static_cast<unsigned char>(line[0]);
  return (c >= 1 && c <= 8) || (c >= 10 && c <= 30) || (c >= 33 && c <= 64);
}

void AppendNonBlanks(std::string& to, std::string_view text) {
  // A word at a time: every Tag and Path line, and every end line, comes
  // here.
  size_t position = 0;
  for (std::string_view word; !(word = NextWord(text, position)).empty();) {
    if (to.size() >= kMaxLineLength) return;
    to.append(word.substr(0, kMaxLineLength - to.size()));
  }
}

std::string_view TagText(std::string_view after_keyword) {
  // A plain loop: a search for either of two characters costs a call for
  // every character, and every Tag line of the control file comes here.
  size_t end = 0;
  while (end < after_keyword.size() && after_keyword[end] != ';' && after_keyword[end] != '%')
    ++end;
  return after_keyword.substr(0, end);
}

bool NextTagNamedBy(std::string_view line, size_t& position, std::string& tag) {
  size_t& i = position;
  while ((i = SkipSpacesAndTabs(line, i)) < line.size()) {
    char c = line[i];
    if (c != 'T' && c != 't') break;
    bool keyword = i + 2 < line.size() && UpperAscii(line[i + 1]) == 'A' &&
                   UpperAscii(line[i + 2]) == 'G';
    i += 3;
    if (!keyword) continue;  // a word such as THE is passed over
    // Copied whole, then closed up over its blanks.
    tag.assign(TagText(line.substr(i)));
    size_t kept = 0;
    for (char c : tag)
      if (!IsSpaceOrTab(c)) tag[kept++] = UpperAscii(c);
    tag.resize(kept);
    return true;
  }
  i = line.size();
  return false;
}

size_t DescCutColumn(std::string_view line, size_t desc) {
  size_t first = desc + 5;
  if (line.size() <= first) return line.size();
  for (size_t i = first; i < line.size(); ++i)
    if (!IsSpaceOrTab(line[i])) return i;
  return line.size() - 1;
}

std::string DescValueRow(std::string_view kept, std::string_view description) {
  std::string_view text = WithoutLeadingBlanksAndTabs(description);
  std::string row(kept);
  AppendValue(row, NeedsBlankBefore(kept, text), text);
  return row;
}

bool IsSqaFixCommentRow(std::string_view row) {
  if (row.empty() || row[0] != ';') return false;
  return UpperAscii(WithoutLeadingBlanksAndTabs(row.substr(1)).substr(0, 6)) == "SQAFIX";
}

std::string ReplacePathValue(std::string_view row, std::string_view new_path) {
  size_t keyword_end = RowCarriesKeyword(row, kPathKeyword) + kPathKeyword.size();
  size_t start = keyword_end;
  while (start < row.size() && IsSpaceOrTab(row[start])) ++start;
  size_t end = start;
  while (end < row.size() && !IsSpaceOrTab(row[end])) ++end;
  std::string replaced(row.substr(0, start));
  // A Path row of the bare keyword (its value stood on an earlier Path line)
  // still keeps the path apart from the keyword.
  if (end == start && start == keyword_end) replaced += ' ';
  replaced += new_path;
  replaced += row.substr(end);
  return replaced;
}

bool ProtectsBlock(std::string_view test_copy) {
  // Every rule needs STYLE or LOCAL on the line, and most lines have neither.
  if (test_copy.find("STYLE") == npos && test_copy.find("LOCAL") == npos) return false;
  // "Style Squish Echo ;Local".
  bool local_rule = SemicolonBetweenStyleAnd(test_copy, "LOCAL", false);
  // "Style Squish Net", "Style Squish Echo ;Net", and "Desc Internet
  // lifestyle" as well.
  bool net_rule = SemicolonBetweenStyleAnd(test_copy, "NET", true);
  // The two rules miss the plainest local area, "Style Squish Local", and a
  // Style line with a comment after it. Neither kind of area has an
  // EchoArea line, so removing one always loses an area of the sysop's.
  return local_rule || net_rule || StyleNamesNetOrLocal(test_copy) || IsLocalMarker(test_copy);
}

// The block.

MsgAreaBlock::MsgAreaBlock() = default;

inline std::string& MsgAreaBlock::NewRow() {
  if (row_count_ == rows_.size()) rows_.emplace_back();
  return rows_[row_count_++];
}

// The rows of the keywords the area's facts come from, and the facts that
// were asked, with one test copy of the line for all of them. A line
// carries one keyword at most: no two begin with the same letter.
inline void MsgAreaBlock::NoteLine(size_t row, const TestCopy& line, AreaFacts asked) {
  std::string_view text = line.Line();
  size_t first = line.First();
  char letter = first < text.size() ? UpperAscii(text[first]) : ' ';
  if (letter == 'T' && KeywordStandsAt(text, first, "TAG")) {
    if (tag_row_ == kNoRow) tag_row_ = row;
    AppendNonBlanks(tag_, TagText(line.Text().substr(first + 3)));
  } else if (letter == 'P' && KeywordStandsAt(text, first, kPathKeyword)) {
    path_rows_.push_back(row);
    if (asked & kPathFact)
      AppendNonBlanks(old_path_, line.Text().substr(first + kPathKeyword.size()));
  } else if (letter == 'D' && KeywordStandsAt(text, first, "DESC")) {
    desc_row_ = row;
  } else if (letter == 'S' && KeywordStandsAt(text, first, "STYLE")) {
    style_rows_.push_back(row);
    if ((asked & kStyleNamesNetOrLocalFact) && NamesNetOrLocal(line.Text()))
      style_names_net_or_local_ = true;
  }
  if ((asked & kNetOrLocalFact) && !*net_or_local_ && ProtectsBlock(line.Text()))
    net_or_local_ = true;
}

void MsgAreaBlock::Read(MsgAreaLines& lines, const std::string& opening, size_t line_number,
                        AreaFacts asked, std::string& test_copy) {
  lines_ = &lines;
  row_count_ = 0;
  end_row_ = 0;
  has_end_line_ = false;
  cut_rows_.clear();
  inserted_rows_.clear();
  replaced_rows_.clear();
  tag_.clear();
  tag_row_ = kNoRow;
  path_rows_.clear();
  style_rows_.clear();
  desc_row_ = kNoRow;
  cut_column_ = 0;
  old_path_.clear();
  path_known_ = (asked & kPathFact) != 0;
  net_or_local_.reset();
  if (asked & kNetOrLocalFact) net_or_local_ = false;
  style_names_net_or_local_.reset();
  if (asked & kStyleNamesNetOrLocalFact) style_names_net_or_local_ = false;
  name_.reset();
  style_words_.reset();
  dropped_ = false;
  path_group_ = {};
  warnings_after_.clear();

  place_.FirstLine = line_number;
  NewRow() = opening;
  // The line after the opening line is read even at the end of the file:
  // a file whose last line opens a block gives it an empty second row,
  // which is no line of the file.
  bool past_end = lines.AtEnd();
  bool ended = false;
  do {
    std::string& row = NewRow();
    size_t index = row_count_ - 1;
    if (lines.Read(row)) cut_rows_.push_back(index);
    TestCopy copy = MakeTestCopy(row, test_copy);
    NoteLine(index, copy, asked);
    ended = EndsBlock(copy);
  } while (!ended && !lines.AtEnd());
  place_.LastLine = past_end ? line_number : lines.LinesRead();
  if (!ended) {
    FindEndRowBeforeClosingGroups();
    return;
  }
  end_row_ = row_count_ - 1;
  has_end_line_ = true;
}

// A block that runs to the end of the file holds, as its last rows, the
// groups that earlier runs wrote after it: its end row is the one in front
// of them. A SqaFix comment row goes with the Desc row above it, so that
// the lines added in front of the end row do not part them.
void MsgAreaBlock::FindEndRowBeforeClosingGroups() {
  std::span<const std::string> rows = Rows();
  // The opening row, and the row after it that every block has, come
  // before any group: a run never writes one inside a block of one line.
  size_t end = row_count_;
  for (;;) {
    LineGroup group = GroupAfterBlockAtEnd(rows.subspan(2, end - 2));
    if (group.empty()) break;
    end -= group.size();
  }
  end_row_ = end - 1;
  if (end_row_ >= 2 && IsSqaFixCommentRow(rows[end_row_]) &&
      RowCarriesKeyword(rows[end_row_ - 1], "DESC") != std::string_view::npos)
    --end_row_;
}

bool MsgAreaBlock::WarningFollows(AreaWarning warning) {
  LineGroup group = GroupAfterBlock(warning);
  // In a block that runs to the end of the file the group counts wherever
  // it stands among the rows: lines put after the file's end later (the
  // sysop's own, or a Desc row) joined the block after it.
  if (!has_end_line_) return GroupStandsAmong(Rows().subspan(2), group);
  return WarningFollowsEndLine(*lines_, group);
}

bool MsgAreaBlock::WasCut(size_t row) const {
  return std::find(cut_rows_.begin(), cut_rows_.end(), row) != cut_rows_.end();
}

bool MsgAreaBlock::WasInserted(size_t row) const {
  return std::find(inserted_rows_.begin(), inserted_rows_.end(), row) != inserted_rows_.end();
}

std::string_view MsgAreaBlock::RowAsRead(size_t row) const {
  auto replaced = std::find(replaced_rows_.begin(), replaced_rows_.end(), row);
  if (replaced == replaced_rows_.end()) return rows_[row];
  return rows_as_read_[static_cast<size_t>(replaced - replaced_rows_.begin())];
}

std::string& MsgAreaBlock::BuildReplacement(size_t row) {
  if (std::find(replaced_rows_.begin(), replaced_rows_.end(), row) != replaced_rows_.end())
    return rebuilt_;
  replaced_rows_.push_back(row);
  return replaced_rows_.size() <= rows_as_read_.size() ? rows_as_read_[replaced_rows_.size() - 1]
                                                      : NewRowAsRead();
}

std::string& MsgAreaBlock::NewRowAsRead() { return rows_as_read_.emplace_back(); }

// Whether `built`, a row this program makes for the block, is what row
// `row` already says: the same text, or, where the reading cut the row's
// line, the same first characters (its rest was never read, so the row
// built is taken for it).
bool MsgAreaBlock::RowReadsAs(size_t row, std::string_view built) const {
  std::string_view now = rows_[row];
  if (now == built) return true;
  return WasCut(row) && built.size() > now.size() && built.substr(0, now.size()) == now;
}

// Whether `group` (written inside a block, in front of its end row) is
// there already: right in front of the end row; in a block without an end
// line, anywhere after its opening row, since rows that other modes add to
// such a block (a Desc row after its Tag line) may come to stand after it.
bool MsgAreaBlock::GroupStandsInPlace(LineGroup group) const {
  // Row 0 opens the block: it is never part of a group.
  std::span<const std::string> rows = Rows();
  if (!has_end_line_) return GroupStandsAmong(rows.subspan(1), group);
  if (end_row_ < group.size() + 1) return false;
  return LinesAre(rows.subspan(end_row_ - group.size(), group.size()), group);
}

std::string& MsgAreaBlock::InsertRow(size_t at) {
  NewRow();
  if (at <= end_row_) ++end_row_;
  auto move_down = [at](size_t& row) {
    if (row != kNoRow && row >= at) ++row;
  };
  for (std::vector<size_t>* rows :
       {&cut_rows_, &inserted_rows_, &replaced_rows_, &path_rows_, &style_rows_})
    for (size_t& row : *rows) move_down(row);
  move_down(tag_row_);
  move_down(desc_row_);
  inserted_rows_.push_back(at);
  // The new row, last, is carried up to its place.
  auto begin = rows_.begin();
  std::rotate(begin + static_cast<std::ptrdiff_t>(at),
              begin + static_cast<std::ptrdiff_t>(row_count_ - 1),
              begin + static_cast<std::ptrdiff_t>(row_count_));
  return rows_[at];
}

std::string_view MsgAreaBlock::Name() {
  if (!name_) {
    std::string_view row = rows_[0];
    size_t position = SkipSpacesAndTabs(row, 0) + kBlockKeyword.size();
    name_ = std::string(NextWord(row, position));
  }
  return *name_;
}

// Where the value of the Desc row begins.
size_t MsgAreaBlock::CutColumn() const {
  std::string_view row = rows_[desc_row_];
  return DescCutColumn(row, SkipSpacesAndTabs(row, 0));
}

std::string_view MsgAreaBlock::Description() {
  if (desc_row_ == kNoRow || WasInserted(desc_row_)) return {};
  std::string_view row = RowAsRead(desc_row_);
  return row.substr(std::min(DescCutColumn(row, SkipSpacesAndTabs(row, 0)), row.size()));
}

std::string_view MsgAreaBlock::Path() {
  if (!path_known_) {
    path_known_ = true;
    for (size_t row : path_rows_) {
      TestCopy copy = MakeTestCopy(RowAsRead(row), scratch_);
      AppendNonBlanks(old_path_, copy.Text().substr(copy.First() + kPathKeyword.size()));
    }
  }
  return old_path_;
}

std::span<const std::string> MsgAreaBlock::StyleWords() {
  if (!style_words_) {
    style_words_.emplace();
    for (size_t row : style_rows_) {
      std::string_view text = RowAsRead(row);
      AppendWords(*style_words_, text.substr(SkipSpacesAndTabs(text, 0) + 5));
    }
  }
  return *style_words_;
}

bool MsgAreaBlock::IsNetOrLocal() {
  if (!net_or_local_) {
    net_or_local_ = false;
    // Every line after the opening line, as it was read.
    for (size_t row = 1; row < row_count_ && !*net_or_local_; ++row)
      if (!WasInserted(row) && ProtectsBlock(MakeTestCopy(RowAsRead(row), scratch_).Text()))
        net_or_local_ = true;
  }
  return *net_or_local_;
}

bool MsgAreaBlock::StyleNamesNetOrLocal() {
  if (!style_names_net_or_local_) {
    style_names_net_or_local_ = false;
    for (size_t row : style_rows_)
      if (NamesNetOrLocal(MakeTestCopy(RowAsRead(row), scratch_).Text()))
        style_names_net_or_local_ = true;
  }
  return *style_names_net_or_local_;
}

// A block that gets a description but has no Desc line gets one right after
// its Tag line, indented like it and with its value in the Tag value's
// column where the blanks allow.
void MsgAreaBlock::AddDescRow() {
  if (tag_row_ == kNoRow) {
    // Only a Tag line gives a tag that finds a description; without one the
    // Desc line would go right after the MsgArea line.
    InsertRow(1) = "Desc ";
    desc_row_ = 1;
    cut_column_ = 5;
    return;
  }
  const std::string& tag_row = rows_[tag_row_];
  size_t tag = RowCarriesKeyword(tag_row, "TAG");
  size_t value = tag + 3;
  while (value < tag_row.size() && IsSpaceOrTab(tag_row[value])) ++value;
  std::string separator = tag_row.substr(tag + 3, value - tag - 3);
  if (separator.empty()) {
    separator.push_back(' ');
  } else if (separator.size() > 1 && separator.find('\t') == std::string::npos) {
    separator.pop_back();  // "Desc" is a letter longer than "Tag"
  }
  std::string row = tag_row.substr(0, tag) + "Desc" + separator;
  size_t at = tag_row_ + 1;
  cut_column_ = row.size();
  InsertRow(at) = std::move(row);
  desc_row_ = at;
}

// The comment row after the Desc row: an earlier run's is replaced, not
// stacked. True when a row changed.
bool MsgAreaBlock::PutSqaFixCommentRow(std::string comment) {
  size_t next = desc_row_ + 1;
  if (next < row_count_ && IsSqaFixCommentRow(rows_[next])) {
    bool same = RowReadsAs(next, comment);
    std::string& built = BuildReplacement(next);
    built.swap(comment);
    PutInPlace(next, built);
    return !same;
  }
  InsertRow(next) = std::move(comment);
  return true;
}

bool MsgAreaBlock::PutDescValue(size_t kept, bool blank, std::string_view text) {
  const std::string& row = rows_[desc_row_];
  if (HasValueAfter(row, kept, blank, text)) return false;
  std::string& built = BuildReplacement(desc_row_);
  built.assign(row, 0, kept);
  AppendValue(built, blank, text);
  bool same = RowReadsAs(desc_row_, built);
  PutInPlace(desc_row_, built);
  return !same;
}

bool MsgAreaBlock::SetDescription(std::string_view description,
                                  std::optional<std::string_view> sqafix) {
  bool altered = false;
  size_t cut_column = 0;
  if (desc_row_ == kNoRow) {
    AddDescRow();
    cut_column = cut_column_;
    altered = true;
  } else {
    cut_column = CutColumn();  // blanks alone count
  }
  std::string_view text = WithoutLeadingBlanksAndTabs(description);
  std::string_view desc_row = rows_[desc_row_];
  size_t kept = KeptOfDescRow(desc_row, cut_column, text);
  bool blank = NeedsBlankBefore(desc_row.substr(0, kept), text);
  if (sqafix) {
    // Moves the rows: desc_row is not looked at again.
    std::string comment = SqaFixCommentRow(desc_row, kept, blank, *sqafix);
    if (PutSqaFixCommentRow(std::move(comment))) altered = true;
  }
  if (PutDescValue(kept, blank, text)) altered = true;
  return altered;
}

bool MsgAreaBlock::SetPath(std::string_view path) {
  // Paths that differ only in case or blanks are the same path.
  if (path.empty() || Path().empty() || UpperAscii(path) == old_path_) return false;
  // The old path takes in all the block's Path lines and what follows a
  // value: the row may come out as it was.
  size_t row = path_rows_.back();
  std::string& built = BuildReplacement(row);
  built = ReplacePathValue(rows_[row], path);
  bool changed = !RowReadsAs(row, built);
  PutInPlace(row, built);
  return changed;
}

bool MsgAreaBlock::AddMissingPath(std::string_view path) {
  path_line_ = AddedPathLine(path);
  added_path_group_ = AddedPathGroup(path_line_);
  LineGroup group = path.empty() ? NoPathGroup() : LineGroup(added_path_group_);
  // An earlier run's group stays where it is, and is not counted again.
  if (GroupStandsInPlace(group)) return false;
  path_group_ = group;
  return true;
}

bool MsgAreaBlock::AddWarning(AreaWarning warning) {
  if (WarningFollows(warning)) return false;
  warnings_after_.push_back(GroupAfterBlock(warning));
  return true;
}

void MsgAreaBlock::EmitRows(EchoedOutput& out, size_t first, size_t end) const {
  for (size_t row = first; row < end && row < row_count_; ++row) out.Emit(rows_[row]);
}

void MsgAreaBlock::Write(EchoedOutput& out) const {
  if (dropped_) return;
  if (path_group_.empty()) {
    EmitRows(out, 0, row_count_);
  } else {
    EmitRows(out, 0, end_row_);
    out.WriteAddedLines(path_group_);
    EmitRows(out, end_row_, row_count_);
  }
  for (LineGroup warning : warnings_after_) out.WriteAddedLines(warning);
}

// The file.

MsgAreaCtl::MsgAreaCtl(TextReader file) : file_(std::move(file)) {}

MsgAreaCtl::~MsgAreaCtl() = default;

bool MsgAreaCtl::IsEmpty() {
  file_.Rewind();
  return file_.AtEnd();
}

bool MsgAreaCtl::ReadNamedTags(const std::function<bool(std::string_view tag)>& sink) {
  file_.Rewind();
  bool has_lines = !file_.AtEnd();
  while (!file_.AtEnd()) {
    std::string_view line = file_.ReadLineView(line_, kMaxLineLength);
    size_t position = 0;
    while (NextTagNamedBy(line, position, tag_))
      if (!sink(tag_)) return has_lines;
  }
  return has_lines;
}

void MsgAreaCtl::StartRewrite(AreaFacts asked) {
  asked_ = asked;
  file_.Rewind();
  lines_ = std::make_unique<MsgAreaLines>(file_);
  in_block_ = false;
}

bool MsgAreaCtl::AtEnd() { return lines_->AtEnd(); }

MsgAreaBlock* MsgAreaCtl::ReadItem() {
  lines_->Read(line_);
  in_block_ = !IsCopiedWithoutALook(line_) && OpensBlock(MakeTestCopy(line_, test_copy_));
  if (!in_block_) return nullptr;
  block_.Read(*lines_, line_, lines_->LinesRead(), asked_, test_copy_);
  return &block_;
}

void MsgAreaCtl::WriteItem(EchoedOutput& out) {
  if (in_block_)
    block_.Write(out);
  else
    out.Emit(line_);
}

// Add mode's block.

namespace {

// Keyword lines: seven blanks, the keyword padded to 24 columns.
constexpr std::string_view kAcsLine = "       Acs              Normal";
constexpr std::string_view kDescKey = "       Desc             ";
constexpr std::string_view kSqaFixKey = ";       SqaFix Desc             ";
constexpr std::string_view kPathKey = "       Path             ";
constexpr std::string_view kStyleKey = "       Style            ";
constexpr std::string_view kTagKey = "       Tag              ";
constexpr std::string_view kOriginKey = "       Origin           ";

// A keyword line to the file whole, and to the screen cut to `width`.
void WriteKeywordLine(TextWriter& out, Screen& screen, std::string_view keyword,
                      std::string_view value, size_t width) {
  out.Write(keyword);
  out.WriteLine(value);
  screen.ClearToEndOfLine();
  screen.Write(keyword);
  screen.WriteLine(CutForDisplay(value, width));
}

// The block's first two lines, to the file and to the screen form from
// row 11.
void WriteBlockOpening(const TosserArea& area, TextWriter& out, Screen& screen) {
  screen.MoveTo(1, 11);
  screen.ClearToEndOfLine();
  screen.WriteLine("Adding :");
  screen.NewLine();
  screen.ClearToEndOfLine();

  std::string name = BlockName(area.Tag);
  out.Write("MsgArea ");
  out.WriteLine(name);
  screen.Write("MsgArea ");
  screen.WriteLine(CutForDisplay(name, 70));

  out.WriteLine(kAcsLine);
  screen.ClearToEndOfLine();
  screen.WriteLine(kAcsLine);
}

// The rest, from the Desc line (row 15) to End MsgArea (row 21).
void WriteBlockRest(const TosserArea& area, const NewAreaDescription& description,
                    TextWriter& out, Screen& screen) {
  screen.MoveTo(1, 15);
  WriteKeywordLine(out, screen, kDescKey, description.Description, 55);
  if (description.SqaFixComment) {
    out.Write(kSqaFixKey);
    out.WriteLine(*description.SqaFixComment);
  }
  WriteKeywordLine(out, screen, kPathKey, area.Path, 55);

  std::string style = StyleText(area);
  out.Write(kStyleKey);
  out.WriteLine(style);
  screen.ClearToEndOfLine();
  screen.Write(kStyleKey);
  screen.Write(style);
  screen.WriteLine("  ");

  WriteKeywordLine(out, screen, kTagKey, area.Tag, 55);

  out.WriteLine("");
  screen.NewLine();
  screen.ClearToEndOfLine();

  WriteKeywordLine(out, screen, kOriginKey, OriginText(area.Address), 55);

  out.WriteLine("End MsgArea");
  screen.ClearToEndOfLine();
  screen.WriteLine("End MsgArea");

  out.WriteLine("");
}

}  // namespace

std::string BlockName(std::string_view tag) {
  std::string name;
  for (char c : tag) {
    if (c == '.')
      name += "_DOT_";
    else
      name += c;
  }
  if (name.size() > kMaxLineLength) name.resize(kMaxLineLength);
  return name;
}

std::string StyleText(const TosserArea& area) {
  if (area.PassThrough) return "Pub Echo RealName PASSTHROUGH";
  if (area.Storage == AreaStorage::kSquish) return "Pub Echo RealName Squish";
  return "Pub Echo RealName *.MSG";
}

std::string OriginText(std::string_view address) {
  if (address.empty()) return ".  .  Your Origin Line";
  std::string shown;
  for (char c : address) {
    c = UpperAscii(c);
    if (c != '-' && c != 'P') shown += c;
  }
  return shown + "  " + shown + "  Your Origin Line";
}

void MsgAreaCtl::AddArea(const TosserArea& area,
                         const std::function<NewAreaDescription()>& describe, TextWriter& out,
                         Screen& screen) {
  WriteBlockOpening(area, out, screen);
  NewAreaDescription description = describe();
  WriteBlockRest(area, description, out, screen);
}

}  // namespace tarnvel
