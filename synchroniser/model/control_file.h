// SPDX-License-Identifier: GPL-2.0-or-later
// The BBS's message-area control file as the modes see it, whatever its
// format. Add mode asks which tags it names and hands it each new area to
// write; the rewrite modes read it item by item (a line that stands
// outside the areas, or one whole area), say what is to change in an
// area, and have the item written out. Every line nobody asked to change
// goes out byte for byte. A format keeps its whole grammar in its own
// module (formats/msgarea_ctl.h for MSGAREA.CTL): no mode knows a line of
// it.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

class Screen;
class TextWriter;

namespace tarnvel {

class EchoedOutput;
struct NewAreaDescription;
struct TosserArea;

// Where an area stands in the file: the lines it was read from, counted
// from 1.
struct AreaPlace {
  size_t FirstLine = 0;
  size_t LastLine = 0;
};

// The warnings a rewrite mode writes after an area, in the file's own
// comment form (area_warnings.h has their texts). A run finds those that an
// earlier run wrote and does not write them again.
enum class AreaWarning : unsigned char {
  kNoDescription,  // the tag gives no description (Update-Description mode)
  kNotInTosser,    // the tosser has no area with the tag (Path-Align mode)
};

// What a rewrite mode asks of every area, said before the walk begins: a
// format may then work these out as it reads each area, in the same pass.
// What it says is right whether it was announced or not.
enum AreaFact : unsigned {
  kPathFact = 1,
  kNetOrLocalFact = 2,
  kStyleNamesNetOrLocalFact = 4,
};
using AreaFacts = unsigned;

// One area of the file, as read, and the edits asked for it. What it says
// is what the file said as read (the edits leave it), worked out when first
// asked unless it was announced; each edit says whether the file changes by
// it.
class ControlArea {
 public:
  // Upper case and without blanks, as the lookups take tags; empty when the
  // area names none.
  virtual std::string_view Tag() const = 0;
  virtual std::string_view Name() = 0;
  virtual std::string_view Description() = 0;
  // As the format compares paths (MSGAREA.CTL: upper case, without
  // blanks); empty when the area has none.
  virtual std::string_view Path() = 0;
  virtual std::span<const std::string> StyleWords() = 0;
  // A netmail or local area: the tosser does not carry it, so it is never
  // removed for that.
  virtual bool IsNetOrLocal() = 0;
  // Its style names netmail or local: no echo list describes it. (A format
  // may read this otherwise than IsNetOrLocal: MSGAREA.CTL does.)
  virtual bool StyleNamesNetOrLocal() = 0;
  virtual AreaPlace Place() const = 0;

  // The area's description, and SQAFIX.CFG's beside it (as a comment) when
  // `sqafix` holds one. An area without a description gets one.
  virtual bool SetDescription(std::string_view description,
                              std::optional<std::string_view> sqafix) = 0;
  // For an area that has a path: `path` in its place, unless the two name
  // the same place by the format's rules, or `path` is empty.
  virtual bool SetPath(std::string_view path) = 0;
  // For an area without a path: `path`, with a warning that it was added;
  // without one (`path` empty), a warning that it has none.
  virtual bool AddMissingPath(std::string_view path) = 0;
  virtual bool AddWarning(AreaWarning warning) = 0;
  // Nothing of the area goes out.
  virtual void Drop() = 0;

 protected:
  ~ControlArea() = default;
};

class ControlFile {
 public:
  virtual ~ControlFile() = default;

  // The end of the file's first line, empty when it has none: the output's
  // lines end the same way.
  virtual std::string_view LineEnd() = 0;
  virtual void Close() = 0;

  // Add mode's question, asked through a ControlFileLookup (lookups.h):
  // whether the file holds no line at all, and every tag it names, handed
  // to `sink` in the order of the file (from its start, until `sink` says
  // to stop). A tag is upper case, without blanks. ReadNamedTags returns
  // false for a file without a line.
  virtual bool IsEmpty() = 0;
  virtual bool ReadNamedTags(const std::function<bool(std::string_view tag)>& sink) = 0;
  // Writes an area for one of the tosser's to the output file, and shows it
  // on the screen form (rows 11 to 21). `describe` is called once, after
  // the first lines are shown: its lookups draw on the progress rows.
  virtual void AddArea(const TosserArea& area,
                       const std::function<NewAreaDescription()>& describe, TextWriter& out,
                       Screen& screen) = 0;

  // The rewrite modes' walk, from the file's start, for a mode that asks
  // `asked` of every area.
  virtual void StartRewrite(AreaFacts asked) = 0;
  virtual bool AtEnd() = 0;
  // The next item: an area, or null for a line outside the areas. Valid
  // until the next item is read.
  virtual ControlArea* ReadItem() = 0;
  // Writes the item read last, as edited, to the output and its echo.
  virtual void WriteItem(EchoedOutput& out) = 0;
};

}  // namespace tarnvel
