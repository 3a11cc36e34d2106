// SPDX-License-Identifier: GPL-2.0-or-later
// A stand-in for tarnvel.exe in the tests of the nightly batch job, for the
// ends of a run that the real program cannot be made to have on a test's
// board: it writes STAND_IN_WRITES (when set) to the file of its -O
// argument, or makes a folder of that name (STAND_IN_FOLDER set), writes
// STAND_IN_SAYS to its standard output, and ends with status
// STAND_IN_STATUS (0 when unset).
#include <direct.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  const char* writes = std::getenv("STAND_IN_WRITES");
  bool folder = std::getenv("STAND_IN_FOLDER") != nullptr;
  for (int i = 1; i < argc && (writes != nullptr || folder); ++i) {
    if (std::strncmp(argv[i], "-O", 2) != 0) continue;
    if (folder) {
      if (_mkdir(argv[i] + 2) != 0) return 98;
      continue;
    }
    std::FILE* out = std::fopen(argv[i] + 2, "wb");
    if (out == nullptr || std::fputs(writes, out) < 0 || std::fclose(out) != 0) return 99;
  }
  if (const char* says = std::getenv("STAND_IN_SAYS")) std::fputs(says, stdout);
  const char* status = std::getenv("STAND_IN_STATUS");
  return status == nullptr ? 0 : std::atoi(status);
}
