// SPDX-License-Identifier: GPL-2.0-or-later
// Generated boards, where tags match across the files far more often than
// in raw fuzz input, edited by the fuzzer's bytes and run both ways: the
// indexed lookups must answer as the straightforward ones do.
//
// Input: areas, a seed byte, options (the top bit keeps areas in included
// files and an AREAS.BBS), then edits of three bytes each (which file and
// what, and where).
#include "bench/board_generator.h"
#include "fuzz/board_run.h"

namespace {

void Edit(std::string& text, uint8_t what, uint8_t where_high, uint8_t where_low) {
  if (text.empty()) return;
  size_t at = ((static_cast<size_t>(where_high) << 8) | where_low) % text.size();
  switch (what % 6) {
    case 0: text.insert(at, " "); break;
    case 1: text.insert(at, "\t"); break;
    case 2: text.erase(at, 1); break;
    case 3: text.insert(at, "\r\n"); break;
    case 4: text.insert(at, "Tag "); break;
    case 5: {  // the line through `at` twice
      size_t begin = text.rfind('\n', at);
      begin = begin == std::string::npos ? 0 : begin + 1;
      size_t end = text.find('\n', at);
      if (end != std::string::npos) text.insert(begin, text.substr(begin, end - begin + 1));
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  BoardShape shape;
  shape.areas = 1 + data[0] % 40;
  shape.seed = data[1];
  shape.echo_lists = 2;
  shape.hostile = (data[2] & 64) != 0;
  shape.split_config = (data[2] & 128) != 0;
  GeneratedBoard board = GenerateBoard(shape);
  std::vector<std::string*> texts = {&board.msgarea_ctl, &board.squish_cfg, &board.sqafix_cfg,
                                     &board.echo_lists[0], &board.echo_lists[1]};
  for (auto& [name, bytes] : board.squish_parts) texts.push_back(&bytes);
  for (size_t i = 3; i + 2 < size && i < 3 + 3 * 64; i += 3)
    Edit(*texts[(data[i] >> 3) % texts.size()], data[i], data[i + 1], data[i + 2]);
  std::map<std::string, std::string> inputs = {
      {"MSGAREA.CTL", board.msgarea_ctl},     {"SQUISH.CFG", board.squish_cfg},
      {"SQAFIX.CFG", board.sqafix_cfg},       {"BACKBONE.NA", board.echo_lists[0]},
      {"BACKBONE2.NA", board.echo_lists[1]},
  };
  inputs.insert(board.squish_parts.begin(), board.squish_parts.end());
  tarnvel::CheckBoardRun(inputs, tarnvel::BoardArguments(data[2]), 0);
  return 0;
}
