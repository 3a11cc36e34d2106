// SPDX-License-Identifier: GPL-2.0-or-later
// Helpers shared by the fuzz targets: one fuzz input split into several
// files, and a check that stops the target when a promise is broken.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

// The entry point every target defines, which libFuzzer (or the replay of
// the kept corpus) calls once per input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

// Files in one input stand apart by this line, so that seeds stay readable.
inline constexpr std::string_view kFileSeparator = "\n@@@@\n";

inline std::vector<std::string> SplitFiles(std::string_view data, size_t count) {
  std::vector<std::string> files;
  while (files.size() + 1 < count) {
    size_t at = data.find(kFileSeparator);
    if (at == std::string_view::npos) break;
    files.emplace_back(data.substr(0, at));
    data.remove_prefix(at + kFileSeparator.size());
  }
  files.emplace_back(data);
  files.resize(count);
  return files;
}

// Lines split at CR and LF, as a hand-made reader would.
inline std::vector<std::string_view> SplitLines(std::string_view data) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (size_t i = 0; i <= data.size(); ++i) {
    if (i == data.size() || data[i] == '\n' || data[i] == '\r') {
      lines.push_back(data.substr(start, i - start));
      start = i + 1;
    }
  }
  return lines;
}

#define FUZZ_CHECK(condition, what)                                                   \
  do {                                                                                \
    if (!(condition)) {                                                               \
      std::fprintf(stderr, "%s:%d: %s failed: %s\n", __FILE__, __LINE__, #condition, \
                   std::string(what).c_str());                                        \
      std::abort();                                                                   \
    }                                                                                 \
  } while (0)
