// make_board AREAS DIRECTORY [SEED [LISTS [hostile]]]: writes a synthetic
// board for timing runs and for comparing the lookups.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/board_generator.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: make_board AREAS DIRECTORY [SEED [LISTS [hostile]]]\n");
    return 2;
  }
  BoardShape shape;
  shape.areas = std::atoi(argv[1]);
  if (argc > 3) shape.seed = std::strtoull(argv[3], nullptr, 10);
  if (argc > 4) shape.echo_lists = std::atoi(argv[4]);
  shape.hostile = argc > 5 && std::string(argv[5]) == "hostile";
  if (!WriteBoard(GenerateBoard(shape), argv[2])) {
    std::perror(argv[2]);
    return 1;
  }
  return 0;
}
