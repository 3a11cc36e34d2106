// SQUISH.CFG as the tosser itself reads it: an Include line stands for the
// lines of the file it names, and an AreasBBS line for the areas of an
// AREAS.BBS file. What comes out is the Squish work file's lines: the
// EchoArea entries and the AREAS.BBS entries in the same form.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct Run;

// SQUISH.CFG and a chain of this many included files below it are read.
inline constexpr size_t kMaxIncludeDepth = 16;

enum class SquishConfigKeyword { kNone, kInclude, kAreasBbs };

// Whether the first word of a line (blank and tab separate, any case) is
// Include or AreasBBS; if so, `file` is the second word (empty when the
// line names no file).
SquishConfigKeyword FindSquishConfigKeyword(std::string_view line, std::string_view* file);

// Whether a line of an AREAS.BBS file may be an area: neither empty (or
// blank) nor a comment.
bool IsAreasBbsContentLine(std::string_view line);

// An area line of AREAS.BBS, "[#][$]<path> <tag> [nodes...]", in the form of
// a work-file line: "<tag> <path>", then "-0" for a # prefix or "-$" for a $
// prefix. False when the line has no tag.
bool AreasBbsWorkLine(std::string_view line, std::string* work_line);

struct SquishConfig {
  // SQUISH.CFG, then every file included or named by an AreasBBS line, in
  // the order met: all of them are inputs of the run.
  std::vector<std::string> files;
  // The work-file lines in the tosser's order, each ended by '\n' (no line
  // read holds one).
  std::string work_lines;
};

// Reads SQUISH.CFG with every file it includes, in place, and its AREAS.BBS
// files: each once for every line that names it. A file that cannot be
// opened, one that includes itself (directly or through others), and a
// chain deeper than kMaxIncludeDepth end the run with a report.
SquishConfig ReadSquishConfig(Run& run, const std::string& path);
