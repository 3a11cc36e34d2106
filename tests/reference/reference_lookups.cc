#include "tests/reference/reference_lookups.h"

#include "common/text.h"
#include "platform/platform.h"
#include "platform/text_file.h"
#include "synchroniser/area_scanner.h"
#include "synchroniser/description_lookup.h"
#include "synchroniser/existing_area.h"
#include "synchroniser/run_state.h"

bool ReferenceLookups::CheckExistingArea(Run& run) {
  run.control_file.Rewind();
  bool result = false;
  ShowCheckedArea(run);
  std::string line;
  // The pass-through test sits inside the loop, so an empty control file
  // never skips an area.
  while (!run.control_file.AtEnd() && !result) {
    if (IsSkippedPassThrough(run)) {
      SkipPassThrough(run);
      result = true;
    }
    run.control_file.ReadLine(line, kMaxLineLength);
    if (IsTagLineFor(line, run.area.Tag)) result = true;
  }
  return result;
}

bool ReferenceLookups::LookupEchoListDescription(Run& run) {
  SquishArea& area = run.area;
  bool result = false;
  std::string line;
  for (int i = 0; i < run.state.EchoListCount && !result; ++i) {
    TextReader list = OpenHeldTextFile(run.platform.files, run.state.EchoListPaths[i]);
    ShowEchoListHeader(run);
    while (!list.AtEnd() && !result) {
      list.ReadLine(line, kEchoListLineLength);
      std::optional<char> letter = EchoListLetter(line);
      if (area.Tag.empty() || letter != area.Tag[0]) continue;
      EchoListLine split = SplitEchoListLine(line);
      ShowEchoListField(run, split.tag_field);
      if (split.faulty) ++run.state.BadEchoListTags;
      if (split.key == area.Tag) {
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

void ReferenceLookups::LookupSqaFixDescription(Run& run) {
  SquishArea& area = run.area;
  area.SqaFixDescription.clear();
  bool quote_found = false;
  ShowSqaFixHeader(run);
  TextReader work = OpenWorkFile(run, kSqaFixWorkName);
  std::string line;
  while (!work.AtEnd() && !quote_found) {
    work.ReadLine(line, kMaxLineLength);
    std::optional<char> letter = SqaFixLetter(line);
    if (area.Tag.empty() || letter != area.Tag[0]) continue;
    SqaFixLine split = SplitSqaFixLine(line);
    if (split.tag.empty()) continue;
    ShowSqaFixToken(run, split.tag);
    if (split.tag != area.Tag) continue;
    // A line for the tag without quotes leaves the search going: a later
    // line may still give a description.
    quote_found = split.quote_found;
    area.SqaFixDescription = std::move(split.description);
  }
  work.Close();
  area.SqaFixDescriptionFound = quote_found;
}

bool ReferenceLookups::FindSquishArea(Run& run, const std::string& tag) {
  run.squish_work_file.Rewind();
  while (ReadSquishEntry(run))
    if (!run.area.Tag.empty() && run.area.Tag == tag) return true;
  return false;
}
