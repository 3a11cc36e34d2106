// SPDX-License-Identifier: GPL-2.0-or-later
// The boards that the whole-run property tests share: generated from a
// seed, hostile every other one, edited by hand (random mutations) every
// third, in chunks that run side by side.
#pragma once

#include <cctype>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/board_generator.h"

namespace tarnvel {

inline constexpr uint64_t kBoardsPerChunk = 30;
inline constexpr uint64_t kBoardChunks = 8;

// A few random edits of the kinds hand-edited files have.
inline std::string Mutate(std::string text, std::mt19937_64& random) {
  if (text.empty()) return text;
  int edits = std::uniform_int_distribution<int>(0, 12)(random);
  for (int e = 0; e < edits; ++e) {
    size_t at = std::uniform_int_distribution<size_t>(0, text.size() - 1)(random);
    switch (std::uniform_int_distribution<int>(0, 7)(random)) {
      case 0: text.insert(at, " "); break;
      case 1: text.insert(at, "\t"); break;
      case 2: text[at] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[at]))); break;
      case 3: text[at] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[at]))); break;
      case 4: {  // a line twice
        size_t begin = text.rfind('\n', at);
        begin = begin == std::string::npos ? 0 : begin + 1;
        size_t end = text.find('\n', at);
        if (end != std::string::npos) text.insert(begin, text.substr(begin, end - begin + 1));
        break;
      }
      case 5: {  // a line gone
        size_t begin = text.rfind('\n', at);
        begin = begin == std::string::npos ? 0 : begin + 1;
        size_t end = text.find('\n', at);
        if (end != std::string::npos) text.erase(begin, end - begin + 1);
        break;
      }
      case 6: text.insert(at, "\r"); break;
      case 7: text.insert(at, "Tag "); break;
    }
  }
  return text;
}

struct DifferentialBoard {
  BoardShape shape;
  GeneratedBoard files;
  // "-BLIST1.NA" and on, one for each echo list.
  std::vector<std::string> list_options;
  // Seeded by the board's seed: what else a test draws for the board.
  std::mt19937_64 random;
};

inline DifferentialBoard MakeDifferentialBoard(uint64_t seed) {
  DifferentialBoard board;
  board.random.seed(seed * 7919);
  std::mt19937_64& random = board.random;
  BoardShape& shape = board.shape;
  shape.seed = seed;
  shape.areas = std::uniform_int_distribution<int>(20, 260)(random);
  shape.echo_lists = static_cast<int>(seed % 4) + 1;
  shape.hostile = seed % 2 == 0;
  shape.split_config = seed % 4 >= 2;
  GeneratedBoard& files = board.files;
  files = GenerateBoard(shape);
  if (seed % 3 == 0) {
    files.squish_cfg = Mutate(files.squish_cfg, random);
    files.msgarea_ctl = Mutate(files.msgarea_ctl, random);
    files.sqafix_cfg = Mutate(files.sqafix_cfg, random);
    for (auto& [name, bytes] : files.squish_parts) bytes = Mutate(bytes, random);
    for (std::string& list : files.echo_lists) list = Mutate(list, random);
  }
  for (size_t i = 0; i < files.echo_lists.size(); ++i)
    board.list_options.push_back("-BLIST" + std::to_string(i + 1) + ".NA");
  return board;
}

// The seeds of a chunk: 1 to 30, 31 to 60, ...
inline uint64_t FirstSeedOfChunk(uint64_t chunk) { return chunk * kBoardsPerChunk + 1; }

// What a whole run on a board comes to, for two runs to be compared.
struct BoardOutcome {
  int status = 0;
  bool output_exists = false;
  std::string output;
  std::string screen;
  int64_t polls = 0;
};

// The board's files but MSGAREA.CTL, by name (the parts of SQUISH.CFG
// among them); the echo lists under the names that the list options give
// them.
inline std::map<std::string, std::string> BoardInputsButControlFile(const GeneratedBoard& board) {
  std::map<std::string, std::string> files = board.squish_parts;
  files["SQUISH.CFG"] = board.squish_cfg;
  files["SQAFIX.CFG"] = board.sqafix_cfg;
  for (size_t i = 0; i < board.echo_lists.size(); ++i)
    files["LIST" + std::to_string(i + 1) + ".NA"] = board.echo_lists[i];
  return files;
}

}  // namespace tarnvel
