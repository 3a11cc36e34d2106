#include "synchroniser/description_lookup.h"

#include "common/text.h"
#include "platform/fatal_io_error.h"
#include "platform/file_system.h"
#include "platform/platform.h"
#include "platform/screen.h"
#include "synchroniser/run_state.h"

namespace {

constexpr size_t kEchoListLineLength = kEchoListTagField + kMaxLineLength;

bool ShowsProgress(const Run& run) { return run.state.Mode != RunMode::Desc; }

TextReader OpenForLookup(Run& run, const std::string& path, size_t buffer) {
  FileFailure failure;
  auto handle = run.platform.files.OpenForReading(path, &failure);
  if (!handle) ThrowFatalIoError(failure.error, "opening", path);
  return TextReader(std::move(handle), path, buffer);
}

void RemoveTrailingSpaces(std::string& text) {
  size_t end = text.find_last_not_of(' ');
  text.resize(end == std::string::npos ? 0 : end + 1);
}

}  // namespace

EchoListLine SplitEchoListLine(std::string_view line) {
  EchoListLine split;
  std::string_view field = line.substr(0, kEchoListTagField);
  size_t begin = field.find_first_not_of(' ');
  if (begin != std::string_view::npos) split.tag_field = std::string(field.substr(begin));
  if (line.size() > kEchoListTagField) split.description = std::string(line.substr(kEchoListTagField));
  return split;
}

SqaFixLine SplitSqaFixLine(std::string_view line) {
  SqaFixLine split;
  size_t start = 0;
  while (start < line.size() && IsSpaceOrTab(line[start])) ++start;
  size_t end = start;
  while (end < line.size() && !IsSpaceOrTab(line[end])) ++end;
  if (end == start || end == line.size()) return split;  // no token ended by a blank
  split.tag = UpperAscii(line.substr(start, end - start));
  size_t quote = line.find('"', end + 1);
  if (quote == std::string_view::npos) return split;
  split.quote_found = true;
  size_t closing = line.find('"', quote + 1);
  split.description = std::string(line.substr(quote + 1, closing == std::string_view::npos
                                                             ? std::string_view::npos
                                                             : closing - quote - 1));
  return split;
}

bool LookupEchoListDescription(Run& run) {
  Screen& screen = run.platform.screen;
  SquishArea& area = run.area;
  bool result = false;
  std::string line;
  for (int i = 0; i < run.state.EchoListCount && !result; ++i) {
    TextReader list = OpenForLookup(run, run.state.EchoListPaths[i], kSmallTextBuffer);
    if (ShowsProgress(run)) {
      screen.MoveTo(1, 24);
      screen.Write("BACKBONE.NA : ");
      screen.ClearToEndOfLine();
    }
    while (!list.AtEnd() && !result) {
      list.ReadLine(line, kEchoListLineLength);
      // Only lines that begin with the tag's letter are looked at closely.
      size_t first = line.find_first_not_of(' ');
      if (area.Tag.empty() || first == std::string::npos || first >= kEchoListTagField ||
          UpperAscii(line[first]) != area.Tag[0])
        continue;
      EchoListLine split = SplitEchoListLine(line);
      if (ShowsProgress(run)) {
        screen.MoveTo(15, 24);
        screen.ClearToEndOfLine();
        screen.Write(split.tag_field);
      }
      RemoveTrailingSpaces(split.tag_field);
      if (split.tag_field.find(' ') != std::string::npos) ++run.state.BadEchoListTags;
      if (UpperAscii(split.tag_field) == area.Tag) {
        result = true;
        area.Description = std::move(split.description);
      }
    }
    if (!result) area.Description.clear();
    list.Close();
  }
  if (run.state.HaveSqaFix) LookupSqaFixDescription(run);
  return result;
}

void LookupSqaFixDescription(Run& run) {
  Screen& screen = run.platform.screen;
  SquishArea& area = run.area;
  area.SqaFixDescription.clear();
  bool quote_found = false;
  if (ShowsProgress(run)) {
    screen.MoveTo(1, 24);
    screen.ClearToEndOfLine();
    screen.Write("SqaFix Area : ");
  }
  TextReader work = OpenForLookup(run, run.sqafix_work_path, kLargeTextBuffer);
  std::string line;
  while (!work.AtEnd() && !quote_found) {
    work.ReadLine(line, kMaxLineLength);
    size_t first = 0;
    while (first < line.size() && IsSpaceOrTab(line[first])) ++first;
    if (area.Tag.empty() || first == line.size() || UpperAscii(line[first]) != area.Tag[0])
      continue;
    SqaFixLine split = SplitSqaFixLine(line);
    if (split.tag.empty()) continue;
    if (ShowsProgress(run)) {
      screen.MoveTo(15, 24);
      screen.ClearToEndOfLine();
      screen.Write(CutForDisplay(split.tag, 64));
    }
    if (split.tag != area.Tag) continue;
    // A line for the tag without quotes leaves the search going: a later
    // line may still give a description.
    quote_found = split.quote_found;
    area.SqaFixDescription = std::move(split.description);
  }
  work.Close();
  area.SqaFixDescriptionFound = quote_found;
}

bool ResolveDescription(Run& run) {
  SquishArea& area = run.area;
  const RunState& state = run.state;
  bool in_echo_list = false;
  area.Description.clear();
  if (!state.EchoListGiven && !state.HaveSqaFix)
    area.Description = area.Tag;
  else if (!state.EchoListGiven)
    LookupSqaFixDescription(run);
  else
    in_echo_list = LookupEchoListDescription(run);
  if (!area.SqaFixDescription.empty() && area.Description.empty())
    area.Description = area.SqaFixDescription;
  if (area.Description.empty()) area.Description = area.Tag;
  return in_echo_list;
}
