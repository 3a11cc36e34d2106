// SPDX-License-Identifier: GPL-2.0-or-later
// What the synchroniser needs of the tosser's configuration: the files it
// is made of, and its echo areas in the tosser's order, each with its tag,
// its path, its type flag and its address. It is read once, on the command
// line, before the output is made; its areas wait in a work file of the
// run's own until the mode reads them. SQUISH.CFG is the one format there
// is (squish_config.h); only it knows how its lines look.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tarnvel {

class EscapeWatch;
struct WorkFiles;

// One of the tosser's areas. Tag, TypeFlag and AddressToken are upper case;
// the path is as written. The texts belong to whoever handed out the area.
struct SquishArea {
  std::string_view Tag;
  std::string_view Path;
  std::string_view TypeFlag;
  std::string_view AddressToken;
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
  virtual SquishArea NextArea() = 0;
  // The next area's tag alone, for a walk that needs no more of it; valid
  // until the next call.
  virtual std::string_view NextAreaTag() { return NextArea().Tag; }
};

}  // namespace tarnvel
