// SPDX-License-Identifier: GPL-2.0-or-later
// The boards of tests/tosser_boards: SQUISH.CFG files with their include
// and AREAS.BBS files, made with every rule of the tosser's reading shuffled
// in. TOSSER.TXT of each lists the areas the tosser's own reading code
// ended up with (tests/tosser_areas.h has the form), written down when the
// board was made.
#pragma once

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/e2e/e2e.h"

namespace tosser_boards {

namespace fs = std::filesystem;

inline std::vector<fs::path> Boards() {
  std::vector<fs::path> boards;
  for (const fs::directory_entry& entry :
       fs::directory_iterator(fs::path(SOURCE_DIR) / "tests" / "tosser_boards"))
    if (entry.is_directory()) boards.push_back(entry.path());
  std::sort(boards.begin(), boards.end());
  return boards;
}

// Every directory and file of a board but TOSSER.TXT, by its name in the
// board ('/' between names; `bytes` is null for a directory); and the
// lines of TOSSER.TXT that list areas, each ended with "\n".
inline std::string VisitBoard(
    const fs::path& board,
    const std::function<void(const std::string& name, const std::string* bytes)>& visit) {
  std::string listed;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(board)) {
    std::string name = fs::relative(entry.path(), board).generic_string();
    std::string bytes = entry.is_directory() ? "" : ReadFileBytes(entry.path().string());
    if (name != "TOSSER.TXT") {
      visit(name, entry.is_directory() ? nullptr : &bytes);
      continue;
    }
    for (size_t start = 0; start < bytes.size();) {
      size_t end = std::min(bytes.find('\n', start), bytes.size());
      if (end > start && bytes[start] != '#') listed += bytes.substr(start, end - start) + "\n";
      start = end + 1;
    }
  }
  return listed;
}

}  // namespace tosser_boards
