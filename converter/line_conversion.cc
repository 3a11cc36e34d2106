// SPDX-License-Identifier: GPL-2.0-or-later
#include "converter/line_conversion.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "common/text.h"
#include "converter/converter_state.h"

namespace naconv {
namespace {

void SkipLine(ConverterRun& run, std::string_view reason) {
  ConverterState& state = run.state;
  ++state.LinesSkipped;
  run.log_file.WriteLine("Line # " + Decimal(state.SourceLineNo) + std::string(reason));
  run.log_file.WriteLine(state.SourceLine);
  run.log_file.WriteLine("");
}

// Whether a blank stands in the text: eight bytes at a time, the last word
// read so that it ends with the text.
bool HasBlank(std::string_view text) {
  if (text.size() < 8 || std::endian::native != std::endian::little)
    return std::find(text.begin(), text.end(), ' ') != text.end();
  constexpr uint64_t kOnes = 0x0101010101010101u;
  constexpr uint64_t kBlanks = 0x2020202020202020u;
  auto has_blank = [](const char* p) {
    uint64_t word;
    std::memcpy(&word, p, 8);
    word ^= kBlanks;
    return ((word - kOnes) & ~word & (kOnes << 7)) != 0;
  };
  const char* p = text.data();
  const char* last = p + text.size() - 8;
  for (; p < last; p += 8)
    if (has_blank(p)) return true;
  return has_blank(last);
}

}  // namespace

void ConvertLine(ConverterRun& run) {
  ConverterState& state = run.state;
  std::string_view tag = TrimBlanks(CutColumns(state.SourceLine, state.TagStart, state.TagEnd));
  // The blank is named first even in a tag that is also too long: a tag
  // range that reaches into the description gives both, and the blank
  // points at the cause.
  if (HasBlank(tag))
    return SkipLine(run, " Reason : Space character within tag");
  if (tag.size() > kLongestTag) return SkipLine(run, " Reason : Tag to long");
  std::string_view description =
      TrimBlanks(CutColumns(state.SourceLine, state.DescStart, state.DescEnd));
  static constexpr char kBlanks[kTagFieldWidth + 1] = "                    ";
  std::string_view line_end = run.output_file.LineEnd();
  size_t size = kTagFieldWidth + description.size() + line_end.size();
  if (char* out = run.output_file.Room(size)) {
    // The whole line in one piece: most lines fit in what is left of the
    // buffer.
    std::memcpy(out, kBlanks, kTagFieldWidth);
    if (!tag.empty()) std::memcpy(out, tag.data(), tag.size());
    char* end = out + kTagFieldWidth;
    if (!description.empty()) std::memcpy(end, description.data(), description.size());
    end += description.size();
    if (line_end.size() == 2) {  // CR LF, as always but where a writer is told otherwise
      end[0] = line_end[0];
      end[1] = line_end[1];
    } else {
      for (char c : line_end) *end++ = c;
    }
  } else {
    run.output_file.Write(tag);
    run.output_file.Write(std::string_view(kBlanks, kTagFieldWidth - tag.size()));
    run.output_file.WriteLine(description);
  }
  ++state.LinesWritten;
}

}  // namespace naconv
