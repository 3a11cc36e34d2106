// SPDX-License-Identifier: GPL-2.0-or-later
// The report for a file that cannot be opened, created or erased, with the
// table of DOS error reasons. Both programs print it the same way, except
// that only the synchroniser adds the "Code" line for a code the table lacks.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/file_system.h"

class Screen;

// The reason text for a DOS error code; the fallback text when the table
// has no row for it.
std::string_view DosErrorReason(int dos_code);
bool DosErrorReasonKnown(int dos_code);

enum class UnknownCodeLine { kShow, kOmit };

// Writes, from the cursor: a line end, "Error accessing : <path>", an empty
// line and "Reason : <reason>".
void WriteFileErrorReport(Screen& screen, int dos_code, std::string_view path,
                          UnknownCodeLine unknown_code_line);

// The report, then the end of the run as refused (a ProgramStop).
[[noreturn]] void ReportFileErrorAndStop(Screen& screen, int dos_code, std::string_view path,
                                         UnknownCodeLine unknown_code_line);

// A file opened, or the report of why it cannot be and the end of the run.
std::unique_ptr<ReadHandle> OpenForReadingOrStop(FileSystem& files, Screen& screen,
                                                 const std::string& path,
                                                 UnknownCodeLine unknown_code_line);
std::unique_ptr<NewOutput> CreateOutputOrStop(FileSystem& files, Screen& screen,
                                              const std::string& path, const std::string& prefix,
                                              UnknownCodeLine unknown_code_line);
