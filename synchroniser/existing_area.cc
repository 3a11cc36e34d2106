#include "synchroniser/existing_area.h"

#include "common/text.h"
#include "platform/platform.h"
#include "platform/screen.h"
#include "synchroniser/lookups.h"
#include "synchroniser/run_state.h"

std::string_view TagText(std::string_view after_keyword) {
  return after_keyword.substr(0, after_keyword.find_first_of(";%"));
}

bool IsTagLineFor(std::string_view line, std::string_view tag) {
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (IsSpaceOrTab(c)) {
      ++i;
      continue;
    }
    if (c != 'T' && c != 't') return false;
    std::string word = UpperAscii(line.substr(i, 3));
    i += 3;
    if (word != "TAG") continue;  // a word such as THE is passed over
    // Gathering can stop once the text is longer than the tag.
    std::string gathered;
    for (char c : TagText(line.substr(i))) {
      if (gathered.size() > tag.size()) break;
      if (!IsSpaceOrTab(c)) gathered += UpperAscii(c);
    }
    if (gathered == tag) return true;
  }
  return false;
}

bool NextTagNamedBy(std::string_view line, size_t& position, std::string& tag) {
  size_t& i = position;
  while (i < line.size()) {
    char c = line[i];
    if (IsSpaceOrTab(c)) {
      ++i;
      continue;
    }
    if (c != 'T' && c != 't') break;
    bool keyword = i + 2 < line.size() && UpperAscii(line[i + 1]) == 'A' &&
                   UpperAscii(line[i + 2]) == 'G';
    i += 3;
    if (!keyword) continue;  // a word such as THE is passed over
    tag.clear();
    for (char c : TagText(line.substr(i)))
      if (!IsSpaceOrTab(c)) tag += UpperAscii(c);
    return true;
  }
  i = line.size();
  return false;
}

std::vector<std::string> TagsNamedBy(std::string_view line) {
  std::vector<std::string> tags;
  size_t position = 0;
  std::string tag;
  while (NextTagNamedBy(line, position, tag)) tags.push_back(tag);
  return tags;
}

bool CheckExistingArea(Run& run) { return run.lookups->CheckExistingArea(run); }

void ShowCheckedArea(Run& run) {
  Screen& screen = run.platform.screen;
  ScreenGroup row(screen);
  screen.MoveTo(1, 23);
  screen.ClearToEndOfLine();
  screen.Write("Squish Area : ");
  screen.Write(CutForDisplay(run.area.Tag, 64));
}

bool IsSkippedPassThrough(const Run& run) {
  return run.state.IgnorePassThrough && run.area.TypeFlag == "-0";
}

void SkipPassThrough(Run& run) {
  Screen& screen = run.platform.screen;
  screen.MoveTo(1, 24);
  screen.ClearToEndOfLine();
  screen.WriteLine("Area " + run.area.Tag + " is PassThrough - Skipped");
  ++run.state.PassThroughSkipped;
}
