// SPDX-License-Identifier: GPL-2.0-or-later
#include "synchroniser/formats/ng_control_file.h"

#include <algorithm>

#include "common/text.h"
#include "platform/screen.h"
#include "platform/text_file.h"
#include "synchroniser/formats/msgarea_ctl.h"
#include "synchroniser/model/description_lookup.h"
#include "synchroniser/model/echoed_output.h"
#include "synchroniser/model/tosser_config.h"

namespace tarnvel {
namespace {

bool HasWord(const std::vector<std::string>& words, std::initializer_list<std::string_view> any) {
  for (const std::string& word : words)
    for (std::string_view wanted : any)
      if (EqualsIgnoringAsciiCase(word, wanted)) return true;
  return false;
}

// The tag as the lookups take it: upper case, blanks and tabs left out.
void LookupTag(std::string_view tag, std::string& to) {
  to.clear();
  for (char c : tag)
    if (!IsSpaceOrTab(c)) to += UpperAscii(c);
}

// A warning as this file writes it.
std::vector<std::string> CommentGroup(WarningText text) {
  std::vector<std::string> lines;
  lines.emplace_back();
  for (std::string_view line : text) lines.push_back("#" + std::string(line));
  lines.emplace_back();
  return lines;
}

std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  size_t position = 0;
  for (std::string_view word; !(word = NextWord(text, position)).empty();)
    words.emplace_back(word);
  return words;
}

// Whether the lines of `group` stand from `line` on, before `end`.
bool GroupStandsAt(const NgAreaFile& file, size_t line, size_t end,
                   const std::vector<std::string>& group) {
  if (line + group.size() > end) return false;
  for (size_t i = 0; i < group.size(); ++i)
    if (file.Text(line + i) != group[i]) return false;
  return true;
}

}  // namespace

bool IsNgAreaFileName(std::string_view path) {
  constexpr std::string_view kEnding = ".toml";
  return path.size() > kEnding.size() &&
         EqualsIgnoringAsciiCase(path.substr(path.size() - kEnding.size()), kEnding);
}

// An area.

void NgControlArea::Take(NgControlFile& file, size_t index) {
  file_ = &file;
  index_ = index;
  const NgArea& area = Area();
  LookupTag(area.Get(NgAreaKey::kTag), tag_);
  net_or_local_ = HasWord(area.Style, {"Net", "Matrix"}) ||
                  !HasWord(area.Style, {"Echo", "EchoMail", "Conf"});
}

const NgArea& NgControlArea::Area() const { return file_->file_.Areas()[index_]; }

std::string_view NgControlArea::Name() { return Area().Get(NgAreaKey::kName); }
std::string_view NgControlArea::Description() { return Area().Get(NgAreaKey::kDescription); }
std::string_view NgControlArea::Path() { return Area().Get(NgAreaKey::kPath); }
std::span<const std::string> NgControlArea::StyleWords() { return Area().Style; }

AreaPlace NgControlArea::Place() const {
  const NgTablePlace& place = Area().Place;
  return {place.FirstLine + 1, place.LastLine + 1};
}

// Whether an earlier run's group stands between the table and the next.
bool NgControlArea::GroupFollows(WarningText text) const {
  const NgAreaFile& file = file_->file_;
  const NgTablePlace& place = Area().Place;
  std::vector<std::string> group = CommentGroup(text);
  for (size_t line = place.LastLine + 1; line + group.size() <= place.NextTableLine; ++line)
    if (GroupStandsAt(file, line, place.NextTableLine, group)) return true;
  return false;
}

bool NgControlArea::AddGroup(WarningText text) {
  if (GroupFollows(text)) return false;
  return file_->file_.InsertCommentsAfter(EndLine(), CommentGroup(text));
}

// Where lines added after the table go: after its SqaFix comment when that
// stands outside it, which keeps the comment right after the description.
size_t NgControlArea::EndLine() const {
  size_t sqafix = SqaFixCommentLine();
  size_t last = Area().Place.LastLine;
  return sqafix != kNoNgLine && sqafix > last ? sqafix : last;
}

// The lines of a path warning right after the table, 0 when none stands
// there.
size_t NgControlArea::PathGroupLength() const {
  const NgAreaFile& file = file_->file_;
  size_t first = EndLine() + 1;
  for (WarningText text : {WarningText(kNoPathLines), WarningText(kPathAddedLines)}) {
    std::vector<std::string> group = CommentGroup(text);
    if (GroupStandsAt(file, first, Area().Place.NextTableLine, group)) return group.size();
  }
  return 0;
}

bool NgControlArea::AddWarning(AreaWarning warning) { return AddGroup(TextOf(warning)); }

// An earlier run's SqaFix comment: the line right after the description
// key line, before the next table; kNoNgLine when there is none.
size_t NgControlArea::SqaFixCommentLine() const {
  const NgAreaFile& file = file_->file_;
  const NgArea& area = Area();
  size_t line = area.KeyLine[static_cast<size_t>(NgAreaKey::kDescription)];
  if (line == kNoNgLine) return kNoNgLine;
  size_t next = line + 1;
  if (next >= file.LineCount() || (line == area.Place.LastLine && next >= area.Place.NextTableLine))
    return kNoNgLine;
  if (file.LineAt(next).Kind != NgLineKind::kComment || !file.Text(next).starts_with(kNgSqaFixPrefix))
    return kNoNgLine;
  return next;
}

// Right after the description key line: an earlier run's comment there is
// rewritten, not stacked. A comment after the table's last line is parted
// from a table that follows at once, which would take it for its own.
bool NgControlArea::PutSqaFixComment(std::string_view sqafix) {
  NgAreaFile& file = file_->file_;
  const NgArea& area = Area();
  std::string comment = NgSqaFixComment(sqafix);
  if (size_t earlier = SqaFixCommentLine(); earlier != kNoNgLine) {
    if (file.Text(earlier) == comment) return false;
    return file.ReplaceComment(earlier, std::move(comment));
  }
  size_t line = area.KeyLine[static_cast<size_t>(NgAreaKey::kDescription)];
  size_t after = line == kNoNgLine ? area.Place.LastLine : line;
  size_t next = after + 1;
  std::vector<std::string> lines = {std::move(comment)};
  if (after == area.Place.LastLine && area.Place.NextTableLine == next &&
      next < file.LineCount())
    lines.emplace_back();
  return file.InsertCommentsAfter(after, lines);
}

bool NgControlArea::SetDescription(std::string_view description,
                                   std::optional<std::string_view> sqafix) {
  std::string_view text = WithoutLeadingBlanksAndTabs(description);
  bool altered = false;
  const NgArea& area = Area();
  if ((!area.Has(NgAreaKey::kDescription) || area.Get(NgAreaKey::kDescription) != text) &&
      file_->file_.SetAreaString(index_, NgAreaKey::kDescription, text))
    altered = true;
  if (sqafix && PutSqaFixComment(*sqafix)) altered = true;
  return altered;
}

bool NgControlArea::SetPath(std::string_view path) {
  const std::optional<std::string>& sys_path = file_->sys_path_;
  if (path.empty() || Path().empty() || SameNgPath(Path(), path, sys_path)) return false;
  return file_->file_.SetAreaString(index_, NgAreaKey::kPath, NgPathToWrite(path, sys_path));
}

bool NgControlArea::AddMissingPath(std::string_view path) {
  if (path.empty()) return AddGroup(kNoPathLines);
  size_t end = EndLine();
  if (!file_->file_.SetAreaString(index_, NgAreaKey::kPath, NgPathToWrite(path, file_->sys_path_),
                                  end == Area().Place.LastLine ? kNoNgLine : end))
    return false;
  // The path is new, whatever stood between the tables from before: so is
  // its note. (Comment lines of this text always go in.)
  static_cast<void>(file_->file_.InsertCommentsAfter(end, CommentGroup(kPathAddedLines)));
  return true;
}

void NgControlArea::Drop() {
  size_t end = EndLine();
  file_->file_.RemoveLines(Area().Place.LastLine + 1, end + 1 + PathGroupLength());
  file_->file_.RemoveArea(index_);
}

// The file.

NgControlFile::NgControlFile(NgAreaFile file, std::optional<std::string> sys_path)
    : file_(std::move(file)), sys_path_(std::move(sys_path)) {}

bool NgControlFile::ReadNamedTags(const std::function<bool(std::string_view tag)>& sink) {
  for (const NgArea& area : file_.Areas()) {
    if (!area.Has(NgAreaKey::kTag)) continue;
    LookupTag(area.Get(NgAreaKey::kTag), tag_);
    if (!tag_.empty() && !sink(tag_)) break;
  }
  return !IsEmpty();
}

void NgControlFile::StartRewrite(AreaFacts) {
  next_line_ = 0;
  next_area_ = 0;
}

NgControlArea* NgControlFile::ReadItem() {
  item_begin_ = next_line_;
  const std::vector<NgArea>& areas = file_.Areas();
  if (next_area_ < areas.size() && areas[next_area_].Place.FirstLine == next_line_) {
    item_end_ = areas[next_area_].Place.LastLine + 1;
    next_line_ = item_end_;
    area_.Take(*this, next_area_++);
    return &area_;
  }
  item_end_ = ++next_line_;
  return nullptr;
}

void NgControlFile::WriteItem(EchoedOutput& out) {
  file_.EmitLines(item_begin_, item_end_,
                  [&out](std::string_view text, std::string_view) { out.Emit(text); });
}

// Add mode's table: on the screen form from row 11, its first lines before
// the description is looked up, the rest after.
void NgControlFile::AddArea(const TosserArea& area,
                            const std::function<NewAreaDescription()>& describe,
                            TextWriter& out, Screen& screen) {
  NgNewArea table;
  table.Name = BlockName(area.Tag);
  table.Acs = "Normal";
  table.Tag = std::string(area.Tag);
  table.Path = NgPathToWrite(area.Path, sys_path_);
  table.Origin = OriginText(area.Address);
  table.Style = Words(StyleText(area));

  auto show = [&screen](std::string_view line) {
    screen.ClearToEndOfLine();
    screen.WriteLine(CutForDisplay(line, 79));
  };
  screen.MoveTo(1, 11);
  show("Adding :");
  show("");
  show("[[area]]");
  show(NgKeyLine(NgAreaKey::kName, NgQuoted(table.Name)));

  NewAreaDescription description = describe();
  // As Update-Description mode would set it: else its first run would
  // change the table just added.
  table.Description = std::string(WithoutLeadingBlanksAndTabs(description.Description));
  if (description.SqaFixComment) table.SqaFixDescription = std::string(*description.SqaFixComment);
  std::vector<std::string> lines = NgNewAreaLines(table);
  for (const std::string& line : lines) out.WriteLine(line);

  screen.MoveTo(1, 15);
  show(NgKeyLine(NgAreaKey::kDescription, NgQuoted(table.Description)));
  show(NgKeyLine(NgAreaKey::kAcs, NgQuoted(table.Acs)));
  show(NgKeyLine(NgAreaKey::kTag, NgQuoted(table.Tag)));
  show(NgKeyLine(NgAreaKey::kPath, NgQuoted(table.Path)));
  show(NgKeyLine(NgAreaKey::kStyle, NgQuotedList(table.Style)));
  show(NgKeyLine(NgAreaKey::kOrigin, NgQuoted(table.Origin)));
  show("");
}

}  // namespace tarnvel
