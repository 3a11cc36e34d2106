// The EchoArea lines of SQUISH.CFG and SQAFIX.CFG: extracted into work
// files, read back one entry at a time, split into tokens and looked up.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/text_file.h"

struct Run;
struct SquishArea;

// The work files' names in the run's work directory; the 0xFE bytes are
// part of the names on disk.
inline const std::string kSquishWorkName = "SqshTmp\xFE.\xFE\xFE\xFE";
inline const std::string kSqaFixWorkName = "Sqaftmp\xFE.\xFE\xFE\xFE";

// A work file's path, for reports.
std::string WorkFilePath(const Run& run, const std::string& name);

// Opens a work file of the run for reading, at its start; failing to open
// it is a fatal error.
TextReader OpenWorkFile(Run& run, const std::string& name);

// Whether the line is an EchoArea line; if so, `rest` is the work-file
// line made from it (the keyword and the character after it removed).
bool ExtractEchoAreaLine(std::string_view line, std::string_view* rest);

// Copies the EchoArea lines of `source_path` (SQAFIX.CFG) into a new work
// file of the run's work directory.
void ExtractEchoAreaLines(Run& run, const std::string& source_path, const std::string& work_name);

// Writes the Squish work file from the lines that the command line read
// with SQUISH.CFG (the EchoArea entries of SQUISH.CFG, of the files it
// includes and of its AREAS.BBS files, in the tosser's order).
void ExtractSquishEntries(Run& run, const std::string& work_name);

// Splits a work-file line into Tag, Path, TypeFlag and AddressToken: the
// first two tokens, the first type flag after them (else the third token)
// and the first -p token after them.
void ParseEchoAreaEntry(std::string_view line, SquishArea& area);

// Opens the Squish work file for reading, at its start.
void OpenSquishWorkFile(Run& run);

// Reads and splits the next entry; false at the end, after ESC, or when the
// run is already aborted.
bool ReadSquishEntry(Run& run);

// Reads the Squish work file from its start for the first entry with this
// (upper-case) tag.
bool FindSquishArea(Run& run, const std::string& tag);

// Takes a waiting key; ESC aborts the run. True when the run is aborted.
bool PollForEscape(Run& run);
// The same for `polls` polls at once.
bool PollForEscape(Run& run, size_t polls);
