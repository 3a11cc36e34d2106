// SPDX-License-Identifier: GPL-2.0-or-later
// How a host writes file paths: what separates directories, whether a drive
// letter may begin a path, whether names differ by case, and where the
// temporary files go. The programs join, split and compare paths only
// through these, so that a host states its rules in one place.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct PathStyle {
  // Written between a directory and a name; '/' separates as well.
  char separator = '/';
  // "C:" may begin a path, and its colon ends the directory part of
  // "C:NAME" (the current directory of that drive).
  bool drive_letters = false;
  // Names that differ only in the case of the letters a to z are one name.
  bool case_blind = false;
  // The environment variables that may name the directory of temporary
  // files, in the order they are asked, and the directory when none does.
  std::vector<std::string> temp_variables = {"TEMP", "TMPDIR"};
  std::string temp_fallback = "/tmp";
};

PathStyle PosixPathStyle();
// '\' and '/' separate, drive letters, names case-blind; TEMP, then TMP,
// then `temp_fallback` (what the system itself gives).
PathStyle WindowsPathStyle(std::string temp_fallback);

bool IsSeparator(const PathStyle& style, char c);

// Everything up to and including the last separator (or, with no separator,
// a drive's colon); empty when the path names a file of the current
// directory.
std::string DirectoryPart(const PathStyle& style, std::string_view path);

// What follows the directory part.
std::string_view LastName(const PathStyle& style, std::string_view path);

// The directory and the name with one separator between them. An empty
// directory is the current one.
std::string JoinPath(const PathStyle& style, std::string_view directory, std::string_view name);

// The directory with a separator at its end, added when it has none.
std::string AsDirectory(const PathStyle& style, std::string directory);

// Whether two names of entries in one directory name the same entry.
bool SameName(const PathStyle& style, std::string_view a, std::string_view b);
