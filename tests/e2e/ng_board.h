// SPDX-License-Identifier: GPL-2.0-or-later
// The example Unix Maximus board (examples/ng-board) copied into a scratch
// directory with its layout, so that config/areas/msg/areas.toml finds the
// board's main file at ../../maximus.toml.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "tests/e2e/e2e.h"

inline const char* const kNgBoardFiles[] = {
    "AREAS.BBS",  "BACKBONE.NA",         "SQAFIX.CFG",
    "SQUISH.CFG", "config/maximus.toml", "config/areas/msg/areas.toml"};
inline const std::string kNgAreas = "config/areas/msg/areas.toml";

inline std::string NgBoardFile(const std::string& name) {
  return ReadFileBytes(std::string(SOURCE_DIR) + "/examples/ng-board/" + name);
}

// The board in `board`, its areas.toml replaced by `areas` if given.
inline void CopyNgBoard(const ScratchDir& board, const std::string& areas = "") {
  for (const char* directory : {"config", "config/areas", "config/areas/msg"})
    board.MakeDirectory(directory);
  for (const std::string name : kNgBoardFiles) {
    std::string bytes = NgBoardFile(name);
    ASSERT_FALSE(bytes.empty()) << name;
    board.Write(name, name == kNgAreas && !areas.empty() ? areas : bytes);
  }
}
