#include "synchroniser/existing_area.h"

#include "common/text.h"
#include "platform/platform.h"
#include "platform/screen.h"
#include "synchroniser/run_state.h"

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
    for (size_t j = i; j < line.size() && gathered.size() <= tag.size(); ++j)
      if (!IsSpaceOrTab(line[j])) gathered += UpperAscii(line[j]);
    if (gathered == tag) return true;
  }
  return false;
}

bool CheckExistingArea(Run& run) {
  Screen& screen = run.platform.screen;
  SquishArea& area = run.area;
  run.control_file.Rewind();
  bool result = false;
  screen.MoveTo(1, 23);
  screen.ClearToEndOfLine();
  screen.Write("Squish Area : " + CutForDisplay(area.Tag, 64));
  std::string line;
  // The pass-through test sits inside the loop, so an empty control file
  // never skips an area.
  while (!run.control_file.AtEnd() && !result) {
    if (run.state.IgnorePassThrough && area.TypeFlag == "-0") {
      screen.MoveTo(1, 24);
      screen.ClearToEndOfLine();
      screen.WriteLine("Area " + area.Tag + " is PassThrough - Skipped");
      ++run.state.PassThroughSkipped;
      result = true;
    }
    run.control_file.ReadLine(line, kMaxLineLength);
    if (IsTagLineFor(line, area.Tag)) result = true;
  }
  return result;
}
