// SPDX-License-Identifier: GPL-2.0-or-later
// The run's work files, in the work directory of its own: the tosser's
// areas and the EchoArea lines of SQAFIX.CFG wait there for the modes, and
// are overwritten before they are erased, so that nothing of a sysop's
// configuration is left in the directory's free blocks.
#pragma once

#include <string>

#include "platform/text_file.h"
#include "synchroniser/run/escape_watch.h"

struct PathStyle;
class WorkDirectory;

namespace tarnvel {

// The run's work directory, and the host's way of naming a file in it.
struct WorkFiles {
  WorkDirectory& Directory;
  const PathStyle& Paths;
};

// The 0xFE bytes are part of the names on disk.
inline const std::string kSquishWorkName = "SqshTmp\xFE.\xFE\xFE\xFE";
inline const std::string kSqaFixWorkName = "Sqaftmp\xFE.\xFE\xFE\xFE";

// A work file's path, for reports.
std::string WorkFilePath(const WorkFiles& work, const std::string& name);

// A new work file; failing to make it is a fatal error, as for every work
// file operation below.
TextWriter CreateWorkFile(const WorkFiles& work, const std::string& name);
// A work file opened for reading, at its start.
TextReader OpenWorkFile(const WorkFiles& work, const std::string& name);
// Overwrites the work file with a line of its own, then erases it.
void WipeWorkFile(const WorkFiles& work, const std::string& name);

// Every line written to a work file is a moment at which ESC may stop the
// writing: false, and nothing written, once the run is aborted.
inline bool WriteWorkLine(TextWriter& work, std::string_view line, EscapeWatch& escape) {
  if (escape.Poll()) return false;
  work.WriteLine(line);
  return true;
}

}  // namespace tarnvel
