// SPDX-License-Identifier: GPL-2.0-or-later
#include "synchroniser/desc_mode.h"

#include <algorithm>
#include <string>

#include "common/text.h"
#include "synchroniser/lookups.h"
#include "synchroniser/progress.h"
#include "synchroniser/warning_groups.h"

namespace tarnvel {
namespace {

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

// The comment row after the Desc row: an earlier run's is replaced, not
// stacked. True when a row changed.
bool PutSqaFixCommentRow(AreaBlock& block, size_t desc_row, std::string comment) {
  size_t next = desc_row + 1;
  if (next < block.RowCount && IsSqaFixCommentRow(block.BlockLines[next])) {
    bool same = RowReadsAs(block, next, comment);
    block.BlockLines[next] = std::move(comment);
    return !same;
  }
  InsertRow(block, next) = std::move(comment);
  return true;
}

}  // namespace

ModeInputs DescMode::Inputs() const {
  ModeInputs inputs;
  inputs.ReadsDescriptions = true;
  inputs.NeedsDescriptions = true;
  return inputs;
}

void DescMode::StartBlock() {
  desc_row_ = kNoRow;
  cut_column_ = 0;
  not_looked_up_ = false;
}

void DescMode::TestBlockLine(size_t row, const TestCopy& line) {
  // Netmail and local areas are in no echo list.
  if (CarriesKeyword(line, "STYLE") != std::string_view::npos &&
      (line.Text().find("LOCAL") != std::string_view::npos ||
       line.Text().find("NET") != std::string_view::npos))
    not_looked_up_ = true;
  size_t desc = CarriesKeyword(line, "DESC");
  if (desc != std::string_view::npos) {
    desc_row_ = row;
    cut_column_ = DescCutColumn(line.Line(), desc);  // blanks alone count
  }
}

DescMode::Found DescMode::LookUp(const AreaBlock& block, ModeRun& run) const {
  Found found;
  if (not_looked_up_) return found;
  EchoListAnswer answer = run.Lookups.EchoLists->Find(block.Tag, run.ProgressRows);
  run.Counters.BadEchoListTags += answer.FaultyTags;
  found.Listed = answer.Description;
  if (run.Lookups.SqaFix) found.Quoted = run.Lookups.SqaFix->Find(block.Tag, run.ProgressRows);
  return found;
}

// A block that gets a description but has no Desc line gets one right after
// its Tag line, indented like it and with its value in the Tag value's
// column where the blanks allow.
void DescMode::AddDescRow(AreaBlock& block) {
  if (block.TagRow == kNoRow) {
    // Only a Tag line gives a tag that finds a description; without one the
    // Desc line would go right after the MsgArea line.
    desc_row_ = 1;
    cut_column_ = 5;
    InsertRow(block, desc_row_) = "Desc ";
    return;
  }
  const std::string& tag_row = block.BlockLines[block.TagRow];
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
  desc_row_ = block.TagRow + 1;
  cut_column_ = row.size();
  InsertRow(block, desc_row_) = row;
}

bool DescMode::Rewrite(AreaBlock& block, const Found& found) {
  bool altered = false;
  if (desc_row_ == kNoRow) {
    AddDescRow(block);
    altered = true;
  }
  std::string_view text = WithoutLeadingBlanksAndTabs(found.Listed ? *found.Listed : *found.Quoted);
  std::string_view desc_row = block.BlockLines[desc_row_];
  size_t kept = KeptOfDescRow(desc_row, cut_column_, text);
  bool blank = NeedsBlankBefore(desc_row.substr(0, kept), text);
  if (found.Listed && found.Quoted) {
    // Moves the rows: desc_row is not looked at again.
    std::string comment = SqaFixCommentRow(desc_row, kept, blank, *found.Quoted);
    if (PutSqaFixCommentRow(block, desc_row_, std::move(comment))) altered = true;
  }
  if (PutDescValue(block, kept, blank, text)) altered = true;
  return altered;
}

bool DescMode::PutDescValue(AreaBlock& block, size_t kept, bool blank, std::string_view text) {
  std::string& row = block.BlockLines[desc_row_];
  if (HasValueAfter(row, kept, blank, text)) return false;
  built_.assign(row, 0, kept);
  AppendValue(built_, blank, text);
  bool same = RowReadsAs(block, desc_row_, built_);
  row.swap(built_);
  return !same;
}

void DescMode::EndBlock(AreaBlock& block, EchoedOutput& out, ModeRun& run) {
  Found found = LookUp(block, run);
  if (!found.Listed && !found.Quoted) {
    out.EmitBlock(block);
    if (!not_looked_up_ && !block.WarningFollows) {
      out.WriteAddedLines(kDescMissingTag);
      ++run.Counters.WarningsGiven;
    }
    return;
  }
  if (Rewrite(block, found)) ++run.Counters.AreasChanged;
  out.EmitBlock(block);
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

}  // namespace tarnvel
