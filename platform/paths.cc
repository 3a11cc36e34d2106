// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/paths.h"

#include <utility>

namespace {

// Cuts, joins and compares path text by the rules of a PathStyle, without asking the host about
// any file. Splitting and joining rest on one computed length, that of the directory part, so
// DirectoryPart and LastName together give back the whole path. Case folding serves the comparison
// of names alone.
bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The length of the directory part.
size_t DirectoryLength(const PathStyle& style, std::string_view path) {
  for (size_t i = path.size(); i > 0; --i)
    if (IsSeparator(style, path[i - 1])) return i;
  // Reached only when no separator was found: "C:\MAX" is cut after its backslash at 3, "C:MAX"
  // here at 2.
  if (style.drive_letters && path.size() >= 2 && IsDriveLetter(path[0]) && path[1] == ':')
    return 2;
  return 0;
}

char FoldCase(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

PathStyle PosixPathStyle() { return PathStyle{}; }

PathStyle WindowsPathStyle(std::string temp_fallback) {
  PathStyle style;
  style.separator = '\\';
  style.drive_letters = true;
  style.case_blind = true;
  style.temp_variables = {"TEMP", "TMP"};
  style.temp_fallback = std::move(temp_fallback);
  return style;
}

bool IsSeparator(const PathStyle& style, char c) { return c == '/' || c == style.separator; }

std::string DirectoryPart(const PathStyle& style, std::string_view path) {
  return std::string(path.substr(0, DirectoryLength(style, path)));
}

std::string_view LastName(const PathStyle& style, std::string_view path) {
  return path.substr(DirectoryLength(style, path));
}

std::string JoinPath(const PathStyle& style, std::string_view directory, std::string_view name) {
  std::string path(directory);
  // True when something follows the directory part: "C:\TEMP" has 3 of 7 characters and gains a
  // separator, while "C:" has 2 of 2 and an empty directory 0 of 0.
  if (DirectoryLength(style, path) != path.size()) path += style.separator;
  path += name;
  return path;
}

std::string AsDirectory(const PathStyle& style, std::string directory) {
  // Unlike in JoinPath, an empty directory becomes a lone separator and "C:" becomes "C:\".
  if (directory.empty() || !IsSeparator(style, directory.back())) directory += style.separator;
  return directory;
}

bool SameName(const PathStyle& style, std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  if (!style.case_blind) return a == b;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  return true;
}
