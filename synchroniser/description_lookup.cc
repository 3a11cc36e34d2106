/*
 * Splits echo list and SQAFIX.CFG lines into tag and description, shows lookup progress on screen
 * row 24, and settles which description a new area gets. The searching itself is done by the
 * object in run.lookups, which reads run.area.Tag and leaves its results in run.area.
 * ResolveDescription calls it and then falls back from one source to the next.
 */
#include "synchroniser/description_lookup.h"

#include "common/text.h"
#include "platform/platform.h"
#include "platform/screen.h"
#include "synchroniser/lookups.h"
#include "synchroniser/run_state.h"

namespace {
bool ShowsProgress(const Run& run) { return run.state.Mode != RunMode::Desc; }
}  // namespace

// The views are valid only as long as the line's text. Only spaces count as blanks here, not tabs.
// A tag padded to column 19 pulls the description's first letter into the field, as in "FOO", 16
// blanks and "F", and that inner blank makes it faulty.
EchoListLineView SplitEchoListLineView(std::string_view line) {
  EchoListLineView split;
  std::string_view field = line.substr(0, kEchoListTagField);
  size_t begin = field.find_first_not_of(' ');
  if (begin != std::string_view::npos) {
    split.tag_field = field.substr(begin);
    size_t end = field.find_last_not_of(' ');
    split.trimmed = field.substr(begin, end - begin + 1);
    split.faulty = split.trimmed.find(' ') != std::string_view::npos;
  }
  // substr throws when its start lies past the end, so short lines must not get there.
  if (line.size() > kEchoListTagField) split.description = line.substr(kEchoListTagField);
  return split;
}

EchoListLine SplitEchoListLine(std::string_view line) {
  EchoListLineView view = SplitEchoListLineView(line);
  return EchoListLine{std::string(view.tag_field), UpperAscii(view.trimmed), view.faulty,
                      std::string(view.description)};
}

std::optional<char> EchoListLetter(std::string_view line) {
  size_t first = line.find_first_not_of(' ');
  // A line of 20 blanks and then text has its first character at index 20, which is description,
  // so it has no letter.
  if (first == std::string_view::npos || first >= kEchoListTagField) return std::nullopt;
  return UpperAscii(line[first]);
}

SqaFixLineView SplitSqaFixLineView(std::string_view line) {
  SqaFixLineView split;
  size_t start = 0;
  while (start < line.size() && IsSpaceOrTab(line[start])) ++start;
  size_t end = start;
  while (end < line.size() && !IsSpaceOrTab(line[end])) ++end;
  if (end == start || end == line.size()) return split;  // no token ended by a blank
  split.token = line.substr(start, end - start);
  // The search starts behind the blank that ends the token, so a quote inside the token does not
  // open a description.
  size_t quote = line.find('"', end + 1);
  if (quote == std::string_view::npos) return split;
  split.quote_found = true;
  size_t closing = line.find('"', quote + 1);
  // An empty pair of quotes gives a length of 0: the description is empty, yet quote_found is
  // true. Without a closing quote the rest of the line is taken.
  split.description = line.substr(
      quote + 1, closing == std::string_view::npos ? std::string_view::npos : closing - quote - 1);
  return split;
}

SqaFixLine SplitSqaFixLine(std::string_view line) {
  SqaFixLineView view = SplitSqaFixLineView(line);
  return SqaFixLine{UpperAscii(view.token), view.quote_found, std::string(view.description)};
}

std::optional<char> SqaFixLetter(std::string_view line) {
  for (char c : line)
    if (!IsSpaceOrTab(c)) return UpperAscii(c);
  return std::nullopt;
}

void ShowEchoListHeader(Run& run) {
  if (!ShowsProgress(run)) return;
  Screen& screen = run.platform.screen;
  ScreenGroup row(screen);
  screen.MoveTo(1, 24);
  screen.Write("BACKBONE.NA : ");
  screen.ClearToEndOfLine();
}

void ShowEchoListField(Run& run, std::string_view field) {
  if (!ShowsProgress(run)) return;
  Screen& screen = run.platform.screen;
  ScreenGroup row(screen);
  // Column 15 follows the 14 characters of the label, which ShowEchoListHeader must have written
  // before.
  screen.MoveTo(15, 24);
  screen.ClearToEndOfLine();
  screen.Write(field);
}

void ShowSqaFixHeader(Run& run) {
  if (!ShowsProgress(run)) return;
  Screen& screen = run.platform.screen;
  ScreenGroup row(screen);
  screen.MoveTo(1, 24);
  screen.ClearToEndOfLine();
  screen.Write("SqaFix Area : ");
}

void ShowSqaFixToken(Run& run, std::string_view token) {
  if (!ShowsProgress(run)) return;
  Screen& screen = run.platform.screen;
  ScreenGroup row(screen);
  screen.MoveTo(15, 24);
  screen.ClearToEndOfLine();
  // From column 15, 64 characters end at column 78, inside an 80-column row.
  screen.Write(CutForDisplay(token, 64));
}

bool LookupEchoListDescription(Run& run) { return run.lookups->LookupEchoListDescription(run); }

void LookupSqaFixDescription(Run& run) { run.lookups->LookupSqaFixDescription(run); }

// The result tells whether an echo list holds the tag, not where the description came from: a
// listed tag without text can take SQAFIX.CFG's and still return true.
bool ResolveDescription(Run& run) {
  SquishArea& area = run.area;
  const RunState& state = run.state;
  bool in_echo_list = false;
  // The tests for an empty description below would otherwise see the text of the area before.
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
