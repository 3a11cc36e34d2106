// SPDX-License-Identifier: GPL-2.0-or-later
// What the synchroniser needs of the tosser's configuration: the files it
// is made of, and the areas the tosser ends up with, in its order, each as
// a plain record of its own (tag, kind, path, storage, pass-through,
// address) whatever the configuration's words for them. It is read once,
// on the command line, before the output is made; its areas wait in a
// work file of the run's own until the mode reads them. SQUISH.CFG is the
// one format there is (squish_config.h); only it knows how its lines look.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarnvel {

class EscapeWatch;
struct WorkFiles;

// What an area is for: echomail, netmail, or the tosser's own areas for
// bad messages and for duplicates. Only echo areas get a block of add
// mode; every kind is one of the tosser's areas.
enum class AreaKind : uint8_t { kEcho, kNet, kBad, kDupe };

// How the area's messages are kept: a Squish base or a directory of *.MSG
// files.
enum class AreaStorage : uint8_t { kMsg, kSquish };

// One of the tosser's areas. The tag is upper case; the path and the
// address are as written, and may be empty (none given). The texts belong
// to whoever handed out the area.
struct TosserArea {
  std::string_view Tag;
  AreaKind Kind = AreaKind::kEcho;
  std::string_view Path;
  AreaStorage Storage = AreaStorage::kMsg;
  // Mail passes through without being kept, whatever the storage says.
  bool PassThrough = false;
  // The area's own primary address, for the Origin line of its block.
  std::string_view Address;
};

class TosserConfig {
 public:
  virtual ~TosserConfig() = default;
  // The configuration and every file it brings in, in the order they were
  // read: all of them are inputs of the run.
  virtual const std::vector<std::string>& Files() const = 0;
  // Writes the areas into the work file; ESC may stop the writing before
  // any area.
  virtual void WriteWorkFile(const WorkFiles& work, EscapeWatch& escape) = 0;
  // The work file opened for reading, at its first area; and closed.
  virtual void OpenWorkFile(const WorkFiles& work) = 0;
  virtual void CloseWorkFile() = 0;
  // Reading the areas: from the first again, and one by one. The area is
  // valid until the next call.
  virtual void Rewind() = 0;
  virtual bool AtEnd() = 0;
  virtual TosserArea NextArea() = 0;
  // The next area's tag alone, for a walk that needs no more of it; valid
  // until the next call.
  virtual std::string_view NextAreaTag() { return NextArea().Tag; }
};

}  // namespace tarnvel
