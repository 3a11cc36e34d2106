#include "synchroniser/desc_mode.h"

#include <algorithm>
#include <string>

#include "common/text.h"
#include "synchroniser/description_lookup.h"
#include "synchroniser/modes.h"
#include "synchroniser/rewrite_scan.h"
#include "synchroniser/run_state.h"

namespace {

constexpr std::string_view kWarning1 =
    ";WARNING: The above area does NOT have a 'TAG <areatag>' line, or the line may";
constexpr std::string_view kWarning2 =
    ";be incorrect. Tarnvel may not correctly process this area as a result!";
constexpr std::string_view kWarning3 = ";Please fix this! (SEE DOCUMENTATION)";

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
    if (!block.NotLookedUp) {
      WriteAddedLines(run, {"", kWarning1, kWarning2, kWarning3, ""});
      ++run.state.WarningsGiven;
    }
    return;
  }

  if (block.DescRow == kNoRow) AddDescRow(run, block);
  std::string& desc_row = run.BlockLines[block.DescRow];
  desc_row.resize(std::min(desc_row.size(), block.CutColumn));
  // The keyword and its separator, without the indentation, for the SqaFix
  // comment row. Taken before the row is cut to its length: an indentation
  // that deep would leave no keyword to take.
  std::string keyword;
  if (in_echo_list && in_sqafix)
    keyword = desc_row.substr(std::min(desc_row.find_first_not_of(" \t"), desc_row.size()));
  desc_row += in_echo_list ? area.Description : area.SqaFixDescription;
  desc_row = CutToBuiltRowLength(std::move(desc_row));
  ++run.state.AreasChanged;

  if (in_echo_list && in_sqafix) {
    InsertRow(run, block, block.DescRow + 1) =
        CutToBuiltRowLength(";SqaFix " + keyword + area.SqaFixDescription);
  }
  EmitRows(run, block, 0, block.RowCount);
}

constexpr RewriteMode kDescMode{TestDescBlockLine, EndDescBlock};

}  // namespace

size_t DescCutColumn(std::string_view line, size_t desc) {
  size_t first = desc + 5;
  if (line.size() <= first) return line.size();
  for (size_t i = first; i < line.size(); ++i)
    if (!IsSpaceOrTab(line[i])) return i;
  return line.size() - 1;
}

void UpdateDescriptions(Run& run) { RunRewriteScan(run, kDescMode); }
