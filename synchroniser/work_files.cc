/*
 * Creates, reopens and wipes a run's work files by name inside its work directory, wrapping each
 * open handle in a text writer or reader. A directory call that fails ends in a fatal I/O error
 * with the step and the path.
 */
#include "synchroniser/work_files.h"

#include "platform/fatal_io_error.h"
#include "platform/file_system.h"

namespace tarnvel {

std::string WorkFilePath(const WorkDirectory& work_dir, const std::string& name) {
  return work_dir.Path() + "/" + name;
}

TextWriter CreateWorkFile(WorkDirectory& work_dir, const std::string& name) {
  // The work directory names the file for removal on an interrupt as it
  // makes it.
  FileFailure failure;
  auto handle = work_dir.CreateFile(name, &failure);
  // A null handle has to stop here, before it is moved into the writer.
  if (!handle) ThrowFatalIoError(failure.error, "creating", WorkFilePath(work_dir, name));
  return TextWriter(std::move(handle), WorkFilePath(work_dir, name), kTextBuffer);
}

TextReader OpenWorkFile(WorkDirectory& work_dir, const std::string& name) {
  FileFailure failure;
  auto handle = work_dir.OpenFile(name, &failure);
  if (!handle) ThrowFatalIoError(failure.error, "opening", WorkFilePath(work_dir, name));
  return TextReader(std::move(handle), WorkFilePath(work_dir, name));
}

void WipeWorkFile(WorkDirectory& work_dir, const std::string& name) {
  const std::string path = WorkFilePath(work_dir, name);
  FileFailure failure;
  auto handle = work_dir.RewriteFile(name, &failure);
  if (!handle) ThrowFatalIoError(failure.error, "wiping", path);
  TextWriter writer(std::move(handle), path);
  writer.WriteLine("This file not fit for human consumption");
  // Closed before the erase, so that this writer no longer holds the file when its name is
  // removed.
  writer.Close();
  if (!work_dir.EraseFile(name, &failure)) ThrowFatalIoError(failure.error, "erasing", path);
}

}  // namespace tarnvel
