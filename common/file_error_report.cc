// SPDX-License-Identifier: GPL-2.0-or-later
#include "common/file_error_report.h"

#include <string>

#include "common/stop.h"
#include "common/text.h"
#include "platform/screen.h"

namespace {

struct ReasonRow {
  int code;
  std::string_view reason;
};

// Both lookups scan these rows, so adding one gives its code a reason and also drops its "Code"
// line.
constexpr ReasonRow kReasons[] = {
    {2, "File not found"},       {3, "Path not found"},
    {5, "Access denied"},        {6, "Invalid handle"},
    {8, "Not enough memory"},    {10, "Invalid Environment"},
    {11, "Invalid Format"},      {18, "No more files"},
};

constexpr std::string_view kUnknownReason =
    "Like, um. Dude. Like, something went wrong, or something.";

}  // namespace

// Code 5 gives "Access denied"; code 4 has no row and gets the fallback. The view points at static
// text, so it stays valid.
std::string_view DosErrorReason(int dos_code) {
  for (const ReasonRow& row : kReasons)
    if (row.code == dos_code) return row.reason;
  return kUnknownReason;
}

// Needed because DosErrorReason returns the fallback as ordinary text, with nothing to mark the
// code as unknown.
bool DosErrorReasonKnown(int dos_code) {
  for (const ReasonRow& row : kReasons)
    if (row.code == dos_code) return true;
  return false;
}

void WriteFileErrorReport(Screen& screen, int dos_code, std::string_view path,
                          UnknownCodeLine unknown_code_line) {
  screen.NewLine();
  screen.WriteLine(std::string("Error accessing : ") + std::string(path));
  screen.NewLine();
  screen.WriteLine(std::string("Reason : ") + std::string(DosErrorReason(dos_code)));
  // For code 4 with kShow the report ends in "Code   : 4"; for code 5 it ends at the reason.
  if (!DosErrorReasonKnown(dos_code) && unknown_code_line == UnknownCodeLine::kShow)
    screen.WriteLine("Code   : " + Decimal(dos_code));
}

void ReportFileErrorAndStop(Screen& screen, int dos_code, std::string_view path,
                            UnknownCodeLine unknown_code_line) {
  WriteFileErrorReport(screen, dos_code, path, unknown_code_line);
  // Thrown rather than exiting here, so the callers' locals are destroyed on the way to the top
  // level.
  throw ProgramStop{kExitRefused};
}

std::unique_ptr<ReadHandle> OpenForReadingOrStop(FileSystem& files, Screen& screen,
                                                 const std::string& path,
                                                 UnknownCodeLine unknown_code_line) {
  FileFailure failure;
  std::unique_ptr<ReadHandle> handle = files.OpenForReading(path, &failure);
  // The report does not return, so the handle passed back is never null.
  if (!handle) ReportFileErrorAndStop(screen, failure.dos_code, path, unknown_code_line);
  return handle;
}

std::unique_ptr<NewOutput> CreateOutputOrStop(FileSystem& files, Screen& screen,
                                              const std::string& path, const std::string& prefix,
                                              UnknownCodeLine unknown_code_line) {
  FileFailure failure;
  std::unique_ptr<NewOutput> output = files.CreateOutput(path, prefix, &failure);
  // As with reading, a null output ends the run here, so callers need no check.
  if (!output) ReportFileErrorAndStop(screen, failure.dos_code, path, unknown_code_line);
  return output;
}
