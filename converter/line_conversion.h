// SPDX-License-Identifier: GPL-2.0-or-later
// One source line into one echo-list line, or into an entry of the log.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

#include "converter/converter_state.h"

namespace naconv {

struct ConverterRun;

// The tag field holds a tag of at most 19 characters, padded with blanks;
// the description starts in column 21. The synchroniser's echo-list reader
// takes its tag from columns 1 to 20 and the description from column 21.
inline constexpr size_t kTagFieldWidth = 20;
inline constexpr size_t kLongestTag = 19;

// The characters of `line` in columns start..end (1000: to the end of the
// line) that lie within the line, at most the first 255 of them.
inline std::string_view CutColumns(std::string_view line, int start, int end) {
  size_t first = start < 1 ? 0 : static_cast<size_t>(start - 1);
  size_t last = end == kEndColumn ? line.size() : std::min(static_cast<size_t>(end < 0 ? 0 : end), line.size());
  if (first >= last) return std::string_view();
  return std::string_view(line.data() + first, std::min(last - first, kFieldLength));
}

// Converts the state's SourceLine: writes one line to the output file and
// counts it in LinesWritten, or writes one entry to the log and counts it
// in LinesSkipped.
void ConvertLine(ConverterRun& run);

}  // namespace naconv
