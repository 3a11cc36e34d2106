// SPDX-License-Identifier: GPL-2.0-or-later
#include "synchroniser/run/work_files.h"

#include "platform/fatal_io_error.h"
#include "platform/file_system.h"
#include "platform/paths.h"

namespace tarnvel {

// Makes, reopens and wipes work files by name through the run's WorkDirectory. The joined path
// only labels readers, writers and error reports. A failed call on the directory becomes a fatal
// error that names the step and the path.
std::string WorkFilePath(const WorkFiles& work, const std::string& name) {
  return JoinPath(work.Paths, work.Directory.Path(), name);
}

TextWriter CreateWorkFile(const WorkFiles& work, const std::string& name) {
  // The work directory names the file for removal on an interrupt as it
  // makes it.
  FileFailure failure;
  auto handle = work.Directory.CreateFile(name, &failure);
  if (!handle) ThrowFatalIoError(failure.error, "creating", WorkFilePath(work, name));
  return TextWriter(std::move(handle), WorkFilePath(work, name), kTextBuffer);
}

TextReader OpenWorkFile(const WorkFiles& work, const std::string& name) {
  FileFailure failure;
  auto handle = work.Directory.OpenFile(name, &failure);
  if (!handle) ThrowFatalIoError(failure.error, "opening", WorkFilePath(work, name));
  return TextReader(std::move(handle), WorkFilePath(work, name));
}

// The order is overwrite, close, erase. When the rewrite fails, the error is thrown before the
// erase, so the file keeps its name in the directory.
void WipeWorkFile(const WorkFiles& work, const std::string& name) {
  const std::string path = WorkFilePath(work, name);
  FileFailure failure;
  auto handle = work.Directory.RewriteFile(name, &failure);
  if (!handle) ThrowFatalIoError(failure.error, "wiping", path);
  TextWriter writer(std::move(handle), path);
  writer.WriteLine("This file not fit for human consumption");
  // Closing first ends the overwriting while the file still has its name.
  writer.Close();
  if (!work.Directory.EraseFile(name, &failure)) ThrowFatalIoError(failure.error, "erasing", path);
}

}  // namespace tarnvel
