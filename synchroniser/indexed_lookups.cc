// The lookups answered from indexes: each file is read once, at its first
// lookup, and every later lookup costs a hash probe. The answers, the
// counters and what the progress rows end up showing are those of reading
// the file again from its start for every area; tests compare the two.
#include <algorithm>
#include <array>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "common/text.h"
#include "platform/text_file.h"
#include "synchroniser/area_scanner.h"
#include "synchroniser/description_lookup.h"
#include "synchroniser/existing_area.h"
#include "synchroniser/lookups.h"
#include "synchroniser/run_state.h"

namespace {

size_t Slot(char letter) { return static_cast<unsigned char>(letter); }

// One echo list. A lookup of a tag looks at the lines that begin with its
// letter, in order, until the first line with the tag; what it counts and
// shows on the way is kept per letter.
struct EchoListIndex {
  struct Line {
    size_t number;
    std::string description;
    std::string shown;
  };
  std::unordered_map<std::string, Line> first_line_of;
  std::array<std::vector<size_t>, 256> faulty_lines;  // by letter, in order
  std::array<std::optional<std::string>, 256> last_shown;  // by letter
};

// The SqaFix work file: the first line with a quote for each tag, and the
// token of the last line that a search by letter looks at.
struct SqaFixIndex {
  std::unordered_map<std::string, std::string> quoted_description_of;
  std::array<std::optional<std::string>, 256> last_shown;
};

struct SquishEntry {
  std::string Tag, Path, TypeFlag, AddressToken;
};

class IndexedLookups : public AreaLookups {
 public:
  bool CheckExistingArea(Run& run) override;
  bool LookupEchoListDescription(Run& run) override;
  void LookupSqaFixDescription(Run& run) override;
  bool FindSquishArea(Run& run, const std::string& tag) override;

 private:
  void IndexControlFile(Run& run);
  const EchoListIndex& EchoList(Run& run, int i);
  void IndexSqaFix(Run& run);
  void IndexSquishEntries(Run& run);

  bool control_indexed_ = false;
  bool control_has_lines_ = false;
  std::unordered_set<std::string> named_tags_;

  std::vector<std::unique_ptr<EchoListIndex>> echo_lists_;

  std::unique_ptr<SqaFixIndex> sqafix_;

  bool squish_indexed_ = false;
  std::unordered_map<std::string, SquishEntry> squish_entries_;
};

void IndexedLookups::IndexControlFile(Run& run) {
  control_indexed_ = true;
  run.control_file.Rewind();
  control_has_lines_ = !run.control_file.AtEnd();
  std::string line;
  while (!run.control_file.AtEnd()) {
    run.control_file.ReadLine(line, kMaxLineLength);
    for (std::string& tag : TagsNamedBy(line)) named_tags_.insert(std::move(tag));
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
  return result || named_tags_.count(run.area.Tag) != 0;
}

const EchoListIndex& IndexedLookups::EchoList(Run& run, int i) {
  if (echo_lists_.size() <= static_cast<size_t>(i)) echo_lists_.resize(static_cast<size_t>(i) + 1);
  std::unique_ptr<EchoListIndex>& index = echo_lists_[static_cast<size_t>(i)];
  if (index) return *index;
  index = std::make_unique<EchoListIndex>();
  TextReader list = OpenForLookup(run, run.state.EchoListPaths[static_cast<size_t>(i)],
                                  kLargeTextBuffer);
  std::string line;
  for (size_t number = 0; !list.AtEnd(); ++number) {
    list.ReadLine(line, kEchoListLineLength);
    char letter = EchoListLetter(line);
    if (letter == 0) continue;
    EchoListLine split = SplitEchoListLine(line);
    index->last_shown[Slot(letter)] = split.tag_field;
    if (split.faulty) {
      index->faulty_lines[Slot(letter)].push_back(number);
      continue;  // a field with a blank never matches
    }
    index->first_line_of.try_emplace(split.key, EchoListIndex::Line{number,
                                                                    std::move(split.description),
                                                                    split.tag_field});
  }
  list.Close();
  return *index;
}

bool IndexedLookups::LookupEchoListDescription(Run& run) {
  SquishArea& area = run.area;
  bool result = false;
  for (int i = 0; i < run.state.EchoListCount && !result; ++i) {
    const EchoListIndex& list = EchoList(run, i);
    ShowEchoListHeader(run);
    if (!area.Tag.empty()) {
      size_t letter = Slot(area.Tag[0]);
      const std::vector<size_t>& faulty = list.faulty_lines[letter];
      auto found = list.first_line_of.find(area.Tag);
      if (found != list.first_line_of.end()) {
        // Only the faulty lines before the match are looked at.
        run.state.BadEchoListTags +=
            std::lower_bound(faulty.begin(), faulty.end(), found->second.number) - faulty.begin();
        ShowEchoListField(run, found->second.shown);
        area.Description = found->second.description;
        result = true;
      } else {
        run.state.BadEchoListTags += static_cast<Counter>(faulty.size());
        if (list.last_shown[letter]) ShowEchoListField(run, *list.last_shown[letter]);
      }
    }
    if (!result) area.Description.clear();
  }
  if (run.state.HaveSqaFix) LookupSqaFixDescription(run);
  return result;
}

void IndexedLookups::IndexSqaFix(Run& run) {
  sqafix_ = std::make_unique<SqaFixIndex>();
  TextReader work = OpenForLookup(run, run.sqafix_work_path, kLargeTextBuffer);
  std::string line;
  while (!work.AtEnd()) {
    work.ReadLine(line, kMaxLineLength);
    char letter = SqaFixLetter(line);
    if (letter == 0) continue;
    SqaFixLine split = SplitSqaFixLine(line);
    if (split.tag.empty()) continue;
    sqafix_->last_shown[Slot(letter)] = split.tag;
    if (split.quote_found)
      sqafix_->quoted_description_of.try_emplace(split.tag, std::move(split.description));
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
  auto found = sqafix_->quoted_description_of.find(area.Tag);
  if (found != sqafix_->quoted_description_of.end()) {
    ShowSqaFixToken(run, area.Tag);
    area.SqaFixDescription = found->second;
    area.SqaFixDescriptionFound = true;
  } else if (const auto& shown = sqafix_->last_shown[Slot(area.Tag[0])]) {
    ShowSqaFixToken(run, *shown);
  }
}

void IndexedLookups::IndexSquishEntries(Run& run) {
  squish_indexed_ = true;
  run.squish_work_file.Rewind();
  std::string line;
  SquishArea entry;
  while (!run.squish_work_file.AtEnd()) {
    run.squish_work_file.ReadLine(line, kMaxLineLength);
    ParseEchoAreaEntry(line, entry);
    if (entry.Tag.empty()) continue;
    squish_entries_.try_emplace(entry.Tag, SquishEntry{entry.Tag, entry.Path, entry.TypeFlag,
                                                       entry.AddressToken});
  }
}

bool IndexedLookups::FindSquishArea(Run& run, const std::string& tag) {
  // The keyboard is still polled once for every lookup.
  if (run.state.Aborted || PollForEscape(run)) return false;
  if (!squish_indexed_) IndexSquishEntries(run);
  auto found = squish_entries_.find(tag);
  if (tag.empty() || found == squish_entries_.end()) return false;
  run.area.Tag = found->second.Tag;
  run.area.Path = found->second.Path;
  run.area.TypeFlag = found->second.TypeFlag;
  run.area.AddressToken = found->second.AddressToken;
  return true;
}

}  // namespace

std::unique_ptr<AreaLookups> MakeIndexedLookups() { return std::make_unique<IndexedLookups>(); }
