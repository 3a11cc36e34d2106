// SPDX-License-Identifier: GPL-2.0-or-later
// The lookups answered from indexes: each file is read once, at its first
// lookup, and every later lookup costs a hash probe. The answers and what
// the progress rows end up showing are those of reading the file again
// from its start for every area; tests compare the two.
#include <algorithm>
#include <array>
#include <vector>

#include "common/text.h"
#include "platform/text_file.h"
#include "synchroniser/formats/echo_list.h"
#include "synchroniser/formats/sqafix_config.h"
#include "synchroniser/model/control_file.h"
#include "synchroniser/model/lookups.h"
#include "synchroniser/model/run_limits.h"
#include "synchroniser/model/string_index.h"
#include "synchroniser/run/escape_watch.h"
#include "synchroniser/run/progress.h"
#include "synchroniser/run/work_files.h"

namespace tarnvel {
namespace {

size_t Slot(char letter) { return static_cast<unsigned char>(letter); }

// Every tag the control file names.
class IndexedControlFile final : public ControlFileLookup {
 public:
  IndexedControlFile(ControlFile& control, std::shared_ptr<StringArena> texts)
      : control_(control), texts_(std::move(texts)) {}

  bool IsEmpty() override {
    if (!indexed_) Index();
    return !has_lines_;
  }
  bool NamesArea(std::string_view tag) override {
    if (!indexed_) Index();
    return named_tags_.Find(tag) != nullptr;
  }

 private:
  void Index() {
    indexed_ = true;
    has_lines_ = control_.ReadNamedTags([this](std::string_view tag) {
      named_tags_.InsertCopy(tag, 1, *texts_);
      return true;
    });
  }

  ControlFile& control_;
  std::shared_ptr<StringArena> texts_;
  bool indexed_ = false;
  bool has_lines_ = false;
  FirstValueMap<char> named_tags_;  // a set: the value is unused
};

// One echo list. A lookup of a tag looks at the lines that begin with its
// letter, in order, until the first line with the tag; what it counts and
// shows on the way is kept per letter.
struct EchoListIndex {
  struct Line {
    size_t Number = 0;
    std::string_view Description;
    std::string_view Shown;
  };
  FirstValueMap<Line> FirstLineOf;
  std::array<std::vector<size_t>, 256> FaultyLines;  // by letter, in order
  // By letter; empty for a letter no line begins with (a candidate's field
  // is never empty).
  std::array<std::string, 256> LastShown;
};

class IndexedEchoLists final : public EchoListLookup {
 public:
  IndexedEchoLists(FileSystem& files, const std::vector<std::string>& paths,
                   std::shared_ptr<StringArena> texts)
      : files_(files), paths_(paths), lists_(paths.size()), texts_(std::move(texts)) {}

  void ExpectOnly(std::shared_ptr<const TagSet> tags) { expected_ = std::move(tags); }

  EchoListAnswer Find(std::string_view tag, Progress& progress) override {
    EchoListAnswer answer;
    for (size_t i = 0; i < paths_.size() && !answer.Description; ++i) {
      const EchoListIndex& list = List(i);
      progress.SearchingEchoList();
      if (tag.empty()) continue;
      size_t letter = Slot(tag[0]);
      const std::vector<size_t>& faulty = list.FaultyLines[letter];
      if (const EchoListIndex::Line* found = list.FirstLineOf.Find(tag)) {
        // Only the faulty lines before the match are looked at.
        answer.FaultyTags +=
            std::lower_bound(faulty.begin(), faulty.end(), found->Number) - faulty.begin();
        progress.EchoListCandidate(found->Shown);
        answer.Description = found->Description;
      } else {
        answer.FaultyTags += static_cast<Counter>(faulty.size());
        if (!list.LastShown[letter].empty()) progress.EchoListCandidate(list.LastShown[letter]);
      }
    }
    return answer;
  }

 private:
  const EchoListIndex& List(size_t i) {
    std::unique_ptr<EchoListIndex>& index = lists_[i];
    if (!index) index = Index(paths_[i]);
    return *index;
  }

  std::unique_ptr<EchoListIndex> Index(const std::string& path) {
    auto index = std::make_unique<EchoListIndex>();
    TextReader list = OpenHeldTextFile(files_, path);
    std::string key;
    for (size_t number = 0; !list.AtEnd(); ++number) {
      std::string_view line = list.ReadLineView(line_, kEchoListLineLength);
      std::optional<char> letter = EchoListLetter(line);
      if (!letter) continue;
      EchoListLineView split = SplitEchoListLineView(line);
      index->LastShown[Slot(*letter)].assign(split.TagField);
      if (split.Faulty) {
        index->FaultyLines[Slot(*letter)].push_back(number);
        continue;  // a field with a blank never matches
      }
      key.assign(split.Trimmed);
      UpperAsciiInPlace(key);
      if (!Expected(key) || index->FirstLineOf.Find(key)) continue;  // only the first line counts
      index->FirstLineOf.InsertCopy(key,
                                    EchoListIndex::Line{number, texts_->Keep(split.Description),
                                                        texts_->Keep(split.TagField)},
                                    *texts_);
    }
    list.Close();
    return index;
  }

  bool Expected(std::string_view key) const { return !expected_ || expected_->Has(key); }

  FileSystem& files_;
  const std::vector<std::string>& paths_;
  std::vector<std::unique_ptr<EchoListIndex>> lists_;
  std::shared_ptr<StringArena> texts_;
  std::string line_;
  std::shared_ptr<const TagSet> expected_;  // null: any tag
};

// The SqaFix work file: the first line with a quote for each tag, and the
// token of the last line that a search by letter looks at.
class IndexedSqaFix final : public SqaFixLookup {
 public:
  IndexedSqaFix(const WorkFiles& work, std::shared_ptr<StringArena> texts)
      : work_(work), texts_(std::move(texts)) {}

  void ExpectOnly(std::shared_ptr<const TagSet> tags) { expected_ = std::move(tags); }

  std::optional<std::string_view> Find(std::string_view tag, Progress& progress) override {
    if (!indexed_) Index();
    progress.SearchingSqaFix();
    if (tag.empty()) return std::nullopt;
    if (const std::string_view* found = quoted_description_of_.Find(tag)) {
      progress.SqaFixCandidate(tag);
      return *found;
    }
    if (!last_shown_[Slot(tag[0])].empty()) progress.SqaFixCandidate(last_shown_[Slot(tag[0])]);
    return std::nullopt;
  }

 private:
  void Index() {
    indexed_ = true;
    TextReader work = OpenWorkFile(work_, kSqaFixWorkName);
    while (!work.AtEnd()) {
      std::string_view line = work.ReadLineView(line_, kMaxLineLength);
      std::optional<char> letter = SqaFixLetter(line);
      if (!letter) continue;
      SqaFixLineView split = SplitSqaFixLineView(line);
      if (split.Token.empty()) continue;
      std::string& token = last_shown_[Slot(*letter)];
      token.assign(split.Token);
      UpperAsciiInPlace(token);
      if (split.QuoteFound && (!expected_ || expected_->Has(token)))
        quoted_description_of_.InsertCopy(token, texts_->Keep(split.Description), *texts_);
    }
    work.Close();
  }

  WorkFiles work_;
  bool indexed_ = false;
  std::shared_ptr<StringArena> texts_;
  std::string line_;
  FirstValueMap<std::string_view> quoted_description_of_;
  std::array<std::string, 256> last_shown_;  // empty: no line looked at
  std::shared_ptr<const TagSet> expected_;    // null: any tag
};

// The area of each tag, with its place among the areas.
class IndexedTosser final : public TosserLookup {
 public:
  IndexedTosser(TosserConfig& tosser, EscapeWatch& escape, std::shared_ptr<StringArena> texts)
      : tosser_(tosser), escape_(escape), texts_(std::move(texts)) {}

  std::optional<TosserArea> Find(std::string_view tag) override {
    if (escape_.Aborted()) return std::nullopt;
    if (!indexed_) Index();
    const Entry* found = tag.empty() ? nullptr : entries_.Find(tag);
    // Reading the areas from the top polls the keyboard before each one it
    // reads: the areas up to the match, or all of them. Keys typed ahead
    // are taken as those polls would take them.
    if (escape_.Poll(found ? found->Number : count_)) return std::nullopt;
    if (found == nullptr) return std::nullopt;
    return found->Area;
  }

 private:
  struct Entry {
    TosserArea Area;
    size_t Number = 0;  // its place among the areas, counted from 1
  };

  void Index() {
    indexed_ = true;
    tosser_.Rewind();
    while (!tosser_.AtEnd()) {
      TosserArea area = tosser_.NextArea();
      size_t number = ++count_;
      // Each tag is one area: no second area of a tag to pass over.
      if (area.Tag.empty()) continue;
      area.Tag = texts_->Keep(area.Tag);
      area.Path = texts_->Keep(area.Path);
      area.Address = texts_->Keep(area.Address);
      entries_.Insert(area.Tag, Entry{area, number});
    }
  }

  TosserConfig& tosser_;
  EscapeWatch& escape_;
  bool indexed_ = false;
  std::shared_ptr<StringArena> texts_;
  FirstValueMap<Entry> entries_;
  size_t count_ = 0;
};

class IndexedLookupMaker final : public LookupMaker {
 public:
  // A board's indexes hold hundreds of thousands of short texts: one store
  // for all of them wastes the least of its blocks.
  RunLookups Make(const LookupSources& sources) const override {
    auto texts = std::make_shared<StringArena>();
    RunLookups lookups;
    lookups.ControlFile = std::make_unique<IndexedControlFile>(sources.Control, texts);
    auto echo_lists =
        std::make_unique<IndexedEchoLists>(sources.Files, sources.EchoListPaths, texts);
    IndexedSqaFix* sqafix = nullptr;
    if (const WorkFiles* work = sources.SqaFixWorkFiles) {
      auto made = std::make_unique<IndexedSqaFix>(*work, texts);
      sqafix = made.get();
      lookups.SqaFix = std::move(made);
    }
    lookups.ExpectOnlyTags = [echo_lists = echo_lists.get(),
                              sqafix](std::shared_ptr<const TagSet> tags) {
      echo_lists->ExpectOnly(tags);
      if (sqafix) sqafix->ExpectOnly(tags);
    };
    lookups.EchoLists = std::move(echo_lists);
    if (TosserConfig* tosser = sources.Tosser)
      lookups.Tosser = std::make_unique<IndexedTosser>(*tosser, sources.Escape, texts);
    return lookups;
  }
};

}  // namespace

const LookupMaker& IndexedLookups() {
  static const IndexedLookupMaker maker;
  return maker;
}

}  // namespace tarnvel
