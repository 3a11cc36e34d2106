// SPDX-License-Identifier: GPL-2.0-or-later
// Synthetic boards of any size: the tosser's SQUISH.CFG, the control file,
// echo lists, SQAFIX.CFG and a text list for the converter, with the odd
// shapes real files have (spacing, case, duplicates, comments, faulty
// lines, blocks without Tag or Path, local and netmail areas).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct BoardShape {
  int areas = 1000;    // EchoArea lines in SQUISH.CFG
  uint64_t seed = 1;
  int echo_lists = 1;  // 1 to 4; the areas are spread over them
  // Odd shapes far more often than a real board has them: for tests that
  // look for differences, not for timing.
  bool hostile = false;
  // SQUISH.CFG keeps part of its areas in included files (one nested in
  // the other) and in an AREAS.BBS file.
  bool split_config = false;
};

struct GeneratedBoard {
  std::string squish_cfg;
  // The files SQUISH.CFG includes or names in AreasBBS lines, by name.
  std::map<std::string, std::string> squish_parts;
  std::string msgarea_ctl;
  std::string sqafix_cfg;
  std::vector<std::string> echo_lists;
  std::string text_list;   // a source for the converter
  std::string naconv_cfg;  // names TEXT.LST and TEXT.NA
};

GeneratedBoard GenerateBoard(const BoardShape& shape);

// Writes the board's files into `directory`: SQUISH.CFG, MSGAREA.CTL,
// SQAFIX.CFG, BACKBONE.NA (and BACKBONE2.NA ... for more lists), TEXT.LST,
// NACONV.CFG and the parts of SQUISH.CFG. Returns false when a file cannot
// be written.
bool WriteBoard(const GeneratedBoard& board, const std::string& directory);
