// SPDX-License-Identifier: GPL-2.0-or-later
// SQAFIX.CFG, the area manager's configuration: its EchoArea lines give
// the descriptions it keeps for areas. They are copied, less the keyword,
// into a work file of the run, which the description lookup reads.
#pragma once

#include <optional>
#include <string>
#include <string_view>

class FileSystem;

namespace tarnvel {

class EscapeWatch;
struct WorkFiles;

// Copies the EchoArea lines of SQAFIX.CFG into the SqaFix work file; ESC
// may stop it before any line (and before any is read, when the run is
// already aborted).
void WriteSqaFixWorkFile(FileSystem& files, const std::string& path, const WorkFiles& work,
                         EscapeWatch& escape);

// A SqaFix work-file line: its first token (empty when the line has no
// token followed by a blank or tab) and the quoted description.
struct SqaFixLineView {
  std::string_view Token;  // as written; compared upper-cased
  bool QuoteFound = false;
  std::string_view Description;
};
SqaFixLineView SplitSqaFixLineView(std::string_view line);

// The first character other than blank and tab, upper case; none for a
// line of blanks. A line is a candidate for the tags that begin with it.
std::optional<char> SqaFixLetter(std::string_view line);

}  // namespace tarnvel
