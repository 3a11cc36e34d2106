// SPDX-License-Identifier: GPL-2.0-or-later
// A directory to run the real naconv binary in, for the tests of it.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/e2e.h"

namespace converter_test {

inline const std::string kLog = "NACONV.DAT";
inline const std::string kCheck = "\nCheck settings and read the manual for help!\n";

inline std::string ReadSourceFile(const std::string& relative) {
  std::ifstream in(std::string(SOURCE_DIR) + "/" + relative, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

inline std::string Padded20(const std::string& tag) {
  std::string field = tag;
  field.resize(20, ' ');
  return field;
}

inline bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// A directory to run the converter in. Every run checks that the files
// there before it are unchanged afterwards (the ones named as its outputs
// excepted), that the log is left exactly when it should be, and that no
// new file of the run's is left beside them.
struct ConverterDir {
  ScratchDir dir;

  ProgramResult Naconv(const std::vector<std::string>& arguments,
                       const std::vector<std::string>& outputs = {}, bool log_stays = false) {
    InputGuard guard(dir.path());
    ProgramOptions options;
    options.directory = dir.path();
    options.environment = {{"PATH", "/usr/bin:/bin"}};
    ProgramResult result = RunProgram(NaconvBinary(), arguments, options);
    guard.ExpectUnchanged(outputs);
    EXPECT_EQ(dir.Exists(kLog), log_stays) << "NACONV.DAT after the run";
    for (const std::string& name : dir.List())
      EXPECT_NE(name.rfind("naconv.", 0), 0u) << "left behind: " << name;
    EXPECT_EQ(result.errors, "");
    return result;
  }

  void Configure(const std::string& source, const std::string& output) const {
    dir.Write("NACONV.CFG", Dos("AREATAG 1:20\nDESC 21:END\nSOURCEFILE " + source +
                                "\nOUTPUTFILE " + output + "\n"));
  }
};

}  // namespace converter_test
