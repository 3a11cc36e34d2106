// SPDX-License-Identifier: GPL-2.0-or-later
// The lookups the modes make for every area, each an object that takes a
// tag and answers with what it found: is the area in the control file,
// what do the echo lists and SQAFIX.CFG say of it, which of the tosser's
// areas has the tag. They show what they look at on the progress rows and
// count nothing themselves: the caller raises its counters from the
// answer. The program answers from indexes built by reading each file
// once; tests/reference keeps the straightforward way (reading the file
// again from its start for every area) behind the same interfaces, to
// compare against.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "synchroniser/model/counters.h"
#include "synchroniser/model/tosser_config.h"

class FileSystem;

namespace tarnvel {

class ControlFile;
class EscapeWatch;
class Progress;
class TagSet;
struct WorkFiles;

// Whether the area control file names an area (ControlFile::ReadNamedTags).
class ControlFileLookup {
 public:
  virtual ~ControlFileLookup() = default;
  // The file holds no line at all.
  virtual bool IsEmpty() = 0;
  virtual bool NamesArea(std::string_view tag) = 0;
};

// What the echo lists say of a tag.
struct EchoListAnswer {
  // The description on the first line that holds the tag, in the first
  // list that has one; valid until the next lookup.
  std::optional<std::string_view> Description;
  // Tag fields with a blank inside that the search looked at on its way:
  // each is an error of its list.
  Counter FaultyTags = 0;
};

class EchoListLookup {
 public:
  virtual ~EchoListLookup() = default;
  virtual EchoListAnswer Find(std::string_view tag, Progress& progress) = 0;
};

class SqaFixLookup {
 public:
  virtual ~SqaFixLookup() = default;
  // The quoted description of the first line for the tag that has a quote
  // (possibly empty); nothing when none has. Valid until the next lookup.
  virtual std::optional<std::string_view> Find(std::string_view tag, Progress& progress) = 0;
};

// The tosser's area with a tag, of any kind. The keyboard is polled as
// often as reading the areas from the top would: before each area up to
// the match, or before every one; after ESC nothing is found.
class TosserLookup {
 public:
  virtual ~TosserLookup() = default;
  // Valid until the next lookup.
  virtual std::optional<TosserArea> Find(std::string_view tag) = 0;
};

// The lookups a mode has; the ones for inputs the mode does not read, or
// that the run was not given, are missing.
struct RunLookups {
  std::unique_ptr<ControlFileLookup> ControlFile;
  std::unique_ptr<EchoListLookup> EchoLists;
  std::unique_ptr<SqaFixLookup> SqaFix;
  std::unique_ptr<TosserLookup> Tosser;
  // Set by lookups that index the descriptions: told, before their first
  // lookup, the only tags they will be asked about, they keep no more.
  std::function<void(std::shared_ptr<const TagSet>)> ExpectOnlyTags;
};

// What the lookups of a run read.
struct LookupSources {
  ControlFile& Control;
  FileSystem& Files;
  const std::vector<std::string>& EchoListPaths;
  const WorkFiles* SqaFixWorkFiles;  // null without a SqaFix work file
  TosserConfig* Tosser;              // null unless the mode reads SQUISH.CFG
  EscapeWatch& Escape;
};

// Makes the lookups of a run over its sources: the ones for sources there
// are.
class LookupMaker {
 public:
  virtual ~LookupMaker() = default;
  virtual RunLookups Make(const LookupSources& sources) const = 0;
};

// The program's own: indexes, which keep their texts in one store.
const LookupMaker& IndexedLookups();

}  // namespace tarnvel
