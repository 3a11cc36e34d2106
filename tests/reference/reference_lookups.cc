// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/reference/reference_lookups.h"

#include "common/text.h"
#include "platform/text_file.h"
#include "synchroniser/formats/echo_list.h"
#include "synchroniser/model/control_file.h"
#include "synchroniser/model/run_limits.h"
#include "synchroniser/run/escape_watch.h"
#include "synchroniser/run/progress.h"
#include "synchroniser/run/work_files.h"
#include "tests/reference/plain_lines.h"

namespace tarnvel {
namespace {

// The control file read from its start for every area, up to the first
// tag that names it.
class ReferenceControlFile final : public ControlFileLookup {
 public:
  explicit ReferenceControlFile(ControlFile& control) : control_(control) {}

  bool IsEmpty() override { return control_.IsEmpty(); }
  bool NamesArea(std::string_view tag) override {
    // The callback overwrites the flag for each tag it is handed, so it returns false on a match
    // to stop the reading there. If reading went on, the next tag would reset the flag and the
    // match would be lost.
    bool named = false;
    control_.ReadNamedTags([&](std::string_view named_tag) {
      named = named_tag == tag;
      return !named;
    });
    return named;
  }

 private:
  ControlFile& control_;
};

class ReferenceEchoLists final : public EchoListLookup {
 public:
  ReferenceEchoLists(FileSystem& files, const std::vector<std::string>& paths)
      : files_(files), paths_(paths) {}

  EchoListAnswer Find(std::string_view tag, Progress& progress) override {
    EchoListAnswer answer;
    std::string line;
    // Lists are searched in the order of their paths, and the first line whose key matches ends
    // both loops, so an earlier list wins over a later one.
    for (size_t i = 0; i < paths_.size() && !answer.Description; ++i) {
      TextReader list = OpenHeldTextFile(files_, paths_[i]);
      progress.SearchingEchoList();
      while (!list.AtEnd() && !answer.Description) {
        list.ReadLine(line, kEchoListLineLength);
        std::optional<char> letter = EchoListLetter(line);
        // The letter test comes before the split, so a faulty tag is counted only on lines that
        // begin with the tag's letter and come no later than the match. The empty check keeps
        // tag[0] in range. A line without a letter compares unequal and is skipped.
        if (tag.empty() || letter != tag[0]) continue;
        EchoListLine split = SplitEchoListLine(line);
        progress.EchoListCandidate(split.TagField);
        if (split.Faulty) ++answer.FaultyTags;
        if (split.Key == tag) {
          // The split ends with this pass of the loop, so its text is moved into the member, which
          // lasts until a later match replaces it.
          description_ = std::move(split.Description);
          answer.Description = description_;
        }
      }
      list.Close();
    }
    return answer;
  }

 private:
  FileSystem& files_;
  // Held by reference: the vector must outlive this lookup.
  const std::vector<std::string>& paths_;
  std::string description_;
};

class ReferenceSqaFix final : public SqaFixLookup {
 public:
  explicit ReferenceSqaFix(const WorkFiles& work) : work_(work) {}

  std::optional<std::string_view> Find(std::string_view tag, Progress& progress) override {
    bool quote_found = false;
    progress.SearchingSqaFix();
    TextReader work = OpenWorkFile(work_, kSqaFixWorkName);
    std::string line;
    while (!work.AtEnd() && !quote_found) {
      work.ReadLine(line, kMaxLineLength);
      std::optional<char> letter = SqaFixLetter(line);
      if (tag.empty() || letter != tag[0]) continue;
      SqaFixLine split = SplitSqaFixLine(line);
      if (split.Tag.empty()) continue;
      progress.SqaFixCandidate(split.Tag);
      if (split.Tag != tag) continue;
      // A line for the tag without quotes leaves the search going: a later
      // line may still give a description.
      quote_found = split.QuoteFound;
      // Stored for unquoted lines too, but a later line for the tag overwrites it, and the text is
      // handed out only once quotes were found.
      description_ = std::move(split.Description);
    }
    work.Close();
    if (!quote_found) return std::nullopt;
    // The result is a view into the member, so the caller must use or copy it before the next
    // Find.
    return description_;
  }

 private:
  WorkFiles work_;
  std::string description_;
};

class ReferenceTosser final : public TosserLookup {
 public:
  ReferenceTosser(TosserConfig& tosser, EscapeWatch& escape) : tosser_(tosser), escape_(escape) {}

  std::optional<TosserArea> Find(std::string_view tag) override {
    tosser_.Rewind();
    // The order matters: after an abort nothing more is read or polled, and the keyboard is polled
    // once before each area, not at the end. A match in the third area costs three polls. An abort
    // returns the same empty result as a tag that was not found.
    while (!escape_.Aborted() && !tosser_.AtEnd() && !escape_.Poll()) {
      TosserArea area = tosser_.NextArea();
      if (!area.Tag.empty() && area.Tag == tag) return area;
    }
    return std::nullopt;
  }

 private:
  TosserConfig& tosser_;
  EscapeWatch& escape_;
};

// Each lookup reads its own file and keeps nothing between lookups.
class ReferenceLookupMaker final : public LookupMaker {
 public:
  RunLookups Make(const LookupSources& sources) const override {
    RunLookups lookups{std::make_unique<ReferenceControlFile>(sources.Control),
                       std::make_unique<ReferenceEchoLists>(sources.Files, sources.EchoListPaths),
                       nullptr, nullptr, nullptr};
    // Without a SqaFix work file or a tosser, the matching lookup stays null.
    if (sources.SqaFixWorkFiles != nullptr)
      lookups.SqaFix = std::make_unique<ReferenceSqaFix>(*sources.SqaFixWorkFiles);
    if (sources.Tosser != nullptr)
      lookups.Tosser = std::make_unique<ReferenceTosser>(*sources.Tosser, sources.Escape);
    return lookups;
  }
};

}  // namespace

const LookupMaker& ReferenceLookups() {
  // Built on the first call and kept until the program ends, so callers may hold on to the
  // reference.
  static const ReferenceLookupMaker maker;
  return maker;
}

}  // namespace tarnvel
