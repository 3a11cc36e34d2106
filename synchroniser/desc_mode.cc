#include "synchroniser/desc_mode.h"

#include <algorithm>
#include <string>

#include "common/text.h"
#include "synchroniser/description_lookup.h"
#include "synchroniser/modes.h"
#include "synchroniser/rewrite_scan.h"
#include "synchroniser/run_state.h"
#include "synchroniser/warning_groups.h"

namespace {

void TestDescBlockLine(AreaBlock& block, size_t row, const TestCopy& line) {
  std::string_view test_copy = line.text;
  // Netmail and local areas are in no echo list.
  if (CarriesKeyword(line, "STYLE") != std::string_view::npos &&
      (test_copy.find("LOCAL") != std::string_view::npos ||
       test_copy.find("NET") != std::string_view::npos))
    block.NotLookedUp = true;
  size_t desc = CarriesKeyword(line, "DESC");
  if (desc != std::string_view::npos) {
    block.DescRow = row;
    block.CutColumn = DescCutColumn(test_copy, desc);
  }
}

// A block that gets a description but has no Desc line gets one right after
// its Tag line, indented like it and with its value in the Tag value's
// column where the blanks allow.
void AddDescRow(Run& run, AreaBlock& block) {
  if (block.TagRow == kNoRow) {
    // Only a Tag line gives a tag that finds a description; without one the
    // Desc line would go right after the MsgArea line.
    block.DescRow = 1;
    block.CutColumn = 5;
    InsertRow(run, block, block.DescRow) = "Desc ";
    return;
  }
  const std::string& tag_row = run.BlockLines[block.TagRow];
  size_t tag = CarriesKeyword(UpperAscii(tag_row), "TAG");
  size_t value = tag + 3;
  while (value < tag_row.size() && IsSpaceOrTab(tag_row[value])) ++value;
  std::string separator = tag_row.substr(tag + 3, value - tag - 3);
  if (separator.empty()) {
    separator.push_back(' ');
  } else if (separator.size() > 1 && separator.find('\t') == std::string::npos) {
    separator.pop_back();  // "Desc" is a letter longer than "Tag"
  }
  std::string row = tag_row.substr(0, tag) + "Desc" + separator;
  block.DescRow = block.TagRow + 1;
  block.CutColumn = row.size();
  InsertRow(run, block, block.DescRow) = row;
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

// Makes `row` its first `kept` characters, the blank if `blank`, and the
// text, cut to 100; in place, since most rows already are so. True when the
// row changed.
bool PutValueAfter(std::string& row, size_t kept, bool blank, std::string_view text) {
  size_t value = kept + (blank ? 1 : 0);
  size_t size = std::min(value + text.size(), kBuiltRowLength);
  std::string_view now(row);
  if (now.size() == size && (!blank || size <= kept || now[kept] == ' ') &&
      (size <= value || now.substr(value) == text.substr(0, size - value)))
    return false;
  row.resize(std::min(kept, size));
  if (blank && row.size() < size) row += ' ';
  if (row.size() < size) row.append(text.substr(0, size - row.size()));
  return true;
}

void EndDescBlock(Run& run, AreaBlock& block) {
  SquishArea& area = run.area;
  area.Tag = block.Tag;
  area.SqaFixDescriptionFound = false;
  bool in_echo_list = false;
  bool in_sqafix = false;
  if (!block.NotLookedUp) {
    in_echo_list = LookupEchoListDescription(run);
    in_sqafix = area.SqaFixDescriptionFound;
  }

  if (!in_echo_list && !in_sqafix) {
    EmitRows(run, block, 0, block.RowCount);
    if (!block.NotLookedUp && !block.WarningFollows) {
      WriteAddedLines(run, kDescMissingTag);
      ++run.state.WarningsGiven;
    }
    return;
  }

  bool altered = false;
  if (block.DescRow == kNoRow) {
    AddDescRow(run, block);
    altered = true;
  }
  std::string_view text =
      WithoutLeadingBlanksAndTabs(in_echo_list ? area.Description : area.SqaFixDescription);
  std::string_view desc_row = run.BlockLines[block.DescRow];
  size_t kept = KeptOfDescRow(desc_row, block.CutColumn, text);
  bool blank = NeedsBlankBefore(desc_row.substr(0, kept), text);

  if (in_echo_list && in_sqafix) {
    // The keyword and what parts it from its value in the rewritten row,
    // without the indentation.
    size_t keyword = desc_row.find_first_of("Dd");
    std::string in_front = ";SqaFix " + std::string(desc_row.substr(keyword, kept - keyword));
    if (blank) in_front += ' ';
    std::string comment = DescValueRow(in_front, area.SqaFixDescription);
    // The comment row of an earlier run is replaced, not stacked.
    size_t next = block.DescRow + 1;
    if (next < block.RowCount && IsSqaFixCommentRow(run.BlockLines[next])) {
      std::string& old = run.BlockLines[next];
      if (old != comment) {
        old = std::move(comment);
        altered = true;
      }
    } else {
      // Moves the rows: desc_row is not looked at again.
      InsertRow(run, block, next) = std::move(comment);
      altered = true;
    }
  }
  if (PutValueAfter(run.BlockLines[block.DescRow], kept, blank, text)) altered = true;
  if (altered) ++run.state.AreasChanged;
  EmitRows(run, block, 0, block.RowCount);
}

constexpr RewriteMode kDescMode{TestDescBlockLine, EndDescBlock, kDescMissingTag};

}  // namespace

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
  PutValueAfter(row, kept.size(), NeedsBlankBefore(kept, text), text);
  return row;
}

void UpdateDescriptions(Run& run) { RunRewriteScan(run, kDescMode); }
