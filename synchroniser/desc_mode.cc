#include "synchroniser/desc_mode.h"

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

// Puts the description in place of the value of a Desc row, by the rule of
// DescValueRow; `altered` is set when the row changes. Returns what stands
// in front of the new value, separator included, which the SqaFix comment
// row repeats: read back, the row gives the same again.
std::string RewriteDescRow(std::string& row, size_t cut_column, std::string_view description,
                           bool& altered) {
  std::string_view kept = std::string_view(row).substr(0, std::min(cut_column, row.size()));
  // A row already without a value keeps the blanks after its keyword: the
  // cut column takes the last of them, and dropping it would change the
  // row again on every run.
  if (WithoutLeadingBlanksAndTabs(description).empty() &&
      WithoutLeadingBlanksAndTabs(std::string_view(row).substr(kept.size())).empty())
    return row;
  std::string in_front = InFrontOfDescValue(kept, description);
  std::string rewritten = DescValueRow(kept, description);
  if (rewritten != row) {
    row = std::move(rewritten);
    altered = true;
  }
  return in_front;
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
  std::string kept =
      RewriteDescRow(run.BlockLines[block.DescRow], block.CutColumn,
                     in_echo_list ? area.Description : area.SqaFixDescription, altered);

  if (in_echo_list && in_sqafix) {
    // The keyword and its separator, without the indentation.
    size_t keyword = kept.find_first_of("Dd");
    std::string comment =
        ";SqaFix " + DescValueRow(std::string_view(kept).substr(keyword), area.SqaFixDescription);
    // The comment row of an earlier run is replaced, not stacked.
    size_t next = block.DescRow + 1;
    if (next < block.RowCount && IsSqaFixCommentRow(run.BlockLines[next])) {
      std::string& old = run.BlockLines[next];
      if (old != comment) {
        old = std::move(comment);
        altered = true;
      }
    } else {
      InsertRow(run, block, next) = std::move(comment);
      altered = true;
    }
  }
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

std::string InFrontOfDescValue(std::string_view kept, std::string_view description) {
  std::string in_front(kept);
  if (!WithoutLeadingBlanksAndTabs(description).empty() && !kept.empty() &&
      !IsSpaceOrTab(kept.back()))
    in_front += ' ';
  return in_front;
}

std::string DescValueRow(std::string_view kept, std::string_view description) {
  return CutToBuiltRowLength(InFrontOfDescValue(kept, description) +
                             std::string(WithoutLeadingBlanksAndTabs(description)));
}

void UpdateDescriptions(Run& run) { RunRewriteScan(run, kDescMode); }
