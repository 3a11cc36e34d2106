// SPDX-License-Identifier: GPL-2.0-or-later
// The tosser's areas as the tests write them down: one line an area, its
// kind, tag, path, storage, pass-through mark and address with a tab
// between them ("EchoArea\tCHESS\t/msg/chess\tSquish\tpassthru\t2:250/17").
#pragma once

#include <string>
#include <vector>

#include "synchroniser/model/tosser_config.h"

inline std::string AreaText(const tarnvel::TosserArea& area) {
  static const char* const kKinds[] = {"EchoArea", "NetArea", "BadArea", "DupeArea"};
  return std::string(kKinds[static_cast<int>(area.Kind)]) + "\t" + std::string(area.Tag) + "\t" +
         std::string(area.Path) + "\t" +
         (area.Storage == tarnvel::AreaStorage::kSquish ? "Squish" : "*.MSG") + "\t" +
         (area.PassThrough ? "passthru" : "-") + "\t" + std::string(area.Address);
}

// The areas, a line each, each ended with "\n".
inline std::string AreasText(const std::vector<tarnvel::TosserArea>& areas) {
  std::string text;
  for (const tarnvel::TosserArea& area : areas) text += AreaText(area) + "\n";
  return text;
}
