// The lookups answered from indexes: each file is read once, at its first
// lookup, and every later lookup costs a hash probe. The answers, the
// counters and what the progress rows end up showing are those of reading
// the file again from its start for every area; tests compare the two.
#include <algorithm>
#include <array>
#include <vector>

#include "common/text.h"
#include "platform/platform.h"
#include "platform/text_file.h"
#include "synchroniser/area_scanner.h"
#include "synchroniser/description_lookup.h"
#include "synchroniser/existing_area.h"
#include "synchroniser/lookups.h"
#include "synchroniser/run_state.h"
#include "synchroniser/string_index.h"

namespace {

size_t Slot(char letter) { return static_cast<unsigned char>(letter); }

// One echo list. A lookup of a tag looks at the lines that begin with its
// letter, in order, until the first line with the tag; what it counts and
// shows on the way is kept per letter.
struct EchoListIndex {
  struct Line {
    size_t number = 0;
    std::string_view description;
    std::string_view shown;
  };
  FirstValueMap<Line> first_line_of;
  std::array<std::vector<size_t>, 256> faulty_lines;  // by letter, in order
  // By letter; empty for a letter no line begins with (a candidate's field
  // is never empty).
  std::array<std::string_view, 256> last_shown;
};

// The SqaFix work file: the first line with a quote for each tag, and the
// token of the last line that a search by letter looks at.
struct SqaFixIndex {
  FirstValueMap<std::string_view> quoted_description_of;
  std::array<std::string_view, 256> last_shown;  // empty: no line looked at
};

struct SquishEntry {
  std::string_view Tag, Path, TypeFlag, AddressToken;
  size_t number = 0;  // its line of the work file, counted from 1
};

class IndexedLookups : public AreaLookups {
 public:
  bool CheckExistingArea(Run& run) override;
  bool LookupEchoListDescription(Run& run) override;
  void LookupSqaFixDescription(Run& run) override;
  bool FindSquishArea(Run& run, const std::string& tag) override;

 private:
  void IndexControlFile(Run& run);
  const EchoListIndex& EchoList(Run& run, size_t i);
  void IndexSqaFix(Run& run);
  void IndexSquishEntries(Run& run);

  StringArena arena_;
  std::string line_;

  bool control_indexed_ = false;
  bool control_has_lines_ = false;
  FirstValueMap<char> named_tags_;  // a set: the value is unused

  std::vector<std::unique_ptr<EchoListIndex>> echo_lists_;
  std::unique_ptr<SqaFixIndex> sqafix_;

  bool squish_indexed_ = false;
  FirstValueMap<SquishEntry> squish_entries_;
  size_t squish_entry_count_ = 0;
};

void IndexedLookups::IndexControlFile(Run& run) {
  control_indexed_ = true;
  run.control_file.Rewind();
  control_has_lines_ = !run.control_file.AtEnd();
  std::string tag;
  while (!run.control_file.AtEnd()) {
    std::string_view line = run.control_file.ReadLineView(line_, kMaxLineLength);
    size_t position = 0;
    while (NextTagNamedBy(line, position, tag)) named_tags_.InsertCopy(tag, 1, arena_);
  }
}

bool IndexedLookups::CheckExistingArea(Run& run) {
  if (!control_indexed_) IndexControlFile(run);
  ShowCheckedArea(run);
  if (!control_has_lines_) return false;
  bool result = false;
  if (IsSkippedPassThrough(run)) {
    SkipPassThrough(run);
    result = true;
  }
  return result || named_tags_.Find(run.area.Tag) != nullptr;
}

const EchoListIndex& IndexedLookups::EchoList(Run& run, size_t i) {
  if (echo_lists_.size() <= i) echo_lists_.resize(i + 1);
  std::unique_ptr<EchoListIndex>& index = echo_lists_[i];
  if (index) return *index;
  index = std::make_unique<EchoListIndex>();
  TextReader list = OpenHeldTextFile(run.platform.files, run.state.EchoListPaths[i]);
  std::string key;
  for (size_t number = 0; !list.AtEnd(); ++number) {
    std::string_view line = list.ReadLineView(line_, kEchoListLineLength);
    std::optional<char> letter = EchoListLetter(line);
    if (!letter) continue;
    EchoListLineView split = SplitEchoListLineView(line);
    std::string_view shown = arena_.Keep(split.tag_field);
    index->last_shown[Slot(*letter)] = shown;
    if (split.faulty) {
      index->faulty_lines[Slot(*letter)].push_back(number);
      continue;  // a field with a blank never matches
    }
    key.assign(split.trimmed);
    UpperAsciiInPlace(key);
    if (index->first_line_of.Find(key)) continue;  // only the first line counts
    index->first_line_of.InsertCopy(
        key, EchoListIndex::Line{number, arena_.Keep(split.description), shown}, arena_);
  }
  list.Close();
  return *index;
}

bool IndexedLookups::LookupEchoListDescription(Run& run) {
  SquishArea& area = run.area;
  bool result = false;
  for (size_t i = 0; i < static_cast<size_t>(run.state.EchoListCount) && !result; ++i) {
    const EchoListIndex& list = EchoList(run, i);
    ShowEchoListHeader(run);
    if (!area.Tag.empty()) {
      size_t letter = Slot(area.Tag[0]);
      const std::vector<size_t>& faulty = list.faulty_lines[letter];
      if (const EchoListIndex::Line* found = list.first_line_of.Find(area.Tag)) {
        // Only the faulty lines before the match are looked at.
        run.state.BadEchoListTags +=
            std::lower_bound(faulty.begin(), faulty.end(), found->number) - faulty.begin();
        ShowEchoListField(run, found->shown);
        area.Description.assign(found->description);
        result = true;
      } else {
        run.state.BadEchoListTags += static_cast<Counter>(faulty.size());
        if (!list.last_shown[letter].empty()) ShowEchoListField(run, list.last_shown[letter]);
      }
    }
    if (!result) area.Description.clear();
  }
  if (run.state.HaveSqaFix) LookupSqaFixDescription(run);
  return result;
}

void IndexedLookups::IndexSqaFix(Run& run) {
  sqafix_ = std::make_unique<SqaFixIndex>();
  TextReader work = OpenWorkFile(run, kSqaFixWorkName);
  std::string token;
  while (!work.AtEnd()) {
    std::string_view line = work.ReadLineView(line_, kMaxLineLength);
    std::optional<char> letter = SqaFixLetter(line);
    if (!letter) continue;
    SqaFixLineView split = SplitSqaFixLineView(line);
    if (split.token.empty()) continue;
    token.assign(split.token);
    UpperAsciiInPlace(token);
    std::string_view kept = arena_.Keep(token);
    sqafix_->last_shown[Slot(*letter)] = kept;
    if (split.quote_found) sqafix_->quoted_description_of.Insert(kept, arena_.Keep(split.description));
  }
  work.Close();
}

void IndexedLookups::LookupSqaFixDescription(Run& run) {
  if (!sqafix_) IndexSqaFix(run);
  SquishArea& area = run.area;
  area.SqaFixDescription.clear();
  area.SqaFixDescriptionFound = false;
  ShowSqaFixHeader(run);
  if (area.Tag.empty()) return;
  if (const std::string_view* found = sqafix_->quoted_description_of.Find(area.Tag)) {
    ShowSqaFixToken(run, area.Tag);
    area.SqaFixDescription.assign(*found);
    area.SqaFixDescriptionFound = true;
  } else if (!sqafix_->last_shown[Slot(area.Tag[0])].empty()) {
    ShowSqaFixToken(run, sqafix_->last_shown[Slot(area.Tag[0])]);
  }
}

void IndexedLookups::IndexSquishEntries(Run& run) {
  squish_indexed_ = true;
  run.squish_work_file.Rewind();
  SquishArea entry;
  while (!run.squish_work_file.AtEnd()) {
    ParseEchoAreaEntry(run.squish_work_file.ReadLineView(line_, kMaxLineLength), entry);
    size_t number = ++squish_entry_count_;
    if (entry.Tag.empty() || squish_entries_.Find(entry.Tag)) continue;
    std::string_view tag = arena_.Keep(entry.Tag);
    squish_entries_.Insert(tag, SquishEntry{tag, arena_.Keep(entry.Path),
                                            arena_.Keep(entry.TypeFlag),
                                            arena_.Keep(entry.AddressToken), number});
  }
}

bool IndexedLookups::FindSquishArea(Run& run, const std::string& tag) {
  if (run.state.Aborted) return false;
  if (!squish_indexed_) IndexSquishEntries(run);
  const SquishEntry* found = tag.empty() ? nullptr : squish_entries_.Find(tag);
  // Reading the entries from the top polls the keyboard before each one it
  // reads: the entries up to the match, or all of them. Keys typed ahead
  // are taken as those polls would take them.
  if (PollForEscape(run, found ? found->number : squish_entry_count_)) return false;
  if (found == nullptr) return false;
  run.area.Tag.assign(found->Tag);
  run.area.Path.assign(found->Path);
  run.area.TypeFlag.assign(found->TypeFlag);
  run.area.AddressToken.assign(found->AddressToken);
  return true;
}

}  // namespace

std::unique_ptr<AreaLookups> MakeIndexedLookups() { return std::make_unique<IndexedLookups>(); }
