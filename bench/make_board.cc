// SPDX-License-Identifier: GPL-2.0-or-later
// make_board AREAS DIRECTORY [SEED [LISTS [SHAPE]]]: writes a synthetic
// board for timing runs and for comparing the lookups. SHAPE holds
// "hostile" for odd shapes, "split" for a SQUISH.CFG that keeps its areas
// in included files and an AREAS.BBS, or both ("hostile,split").
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/board_generator.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: make_board AREAS DIRECTORY [SEED [LISTS [hostile,split]]]\n");
    return 2;
  }
  BoardShape shape;
  shape.areas = std::atoi(argv[1]);
  if (argc > 3) shape.seed = std::strtoull(argv[3], nullptr, 10);
  if (argc > 4) shape.echo_lists = std::atoi(argv[4]);
  std::string words = argc > 5 ? argv[5] : "";
  shape.hostile = words.find("hostile") != std::string::npos;
  shape.split_config = words.find("split") != std::string::npos;
  if (!WriteBoard(GenerateBoard(shape), argv[2])) {
    std::perror(argv[2]);
    return 1;
  }
  return 0;
}
