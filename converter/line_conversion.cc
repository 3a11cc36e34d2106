#include "converter/line_conversion.h"

#include <algorithm>
#include <cstdint>

#include "common/text.h"
#include "converter/converter_state.h"

namespace {

void SkipLine(ConverterRun& run, std::string_view reason) {
  ConverterState& state = run.state;
  ++state.LinesSkipped;
  run.log_file.WriteLine("Line # " + Decimal(state.SourceLineNo) + std::string(reason));
  run.log_file.WriteLine(state.SourceLine);
  run.log_file.WriteLine("");
}

}  // namespace

void ConvertLine(ConverterRun& run) {
  ConverterState& state = run.state;
  std::string_view tag = TrimBlanks(CutColumns(state.SourceLine, state.TagStart, state.TagEnd));
  // The blank is named first even in a tag that is also too long: a tag
  // range that reaches into the description gives both, and the blank
  // points at the cause.
  if (std::find(tag.begin(), tag.end(), ' ') != tag.end())
    return SkipLine(run, " Reason : Space character within tag");
  if (tag.size() > kLongestTag) return SkipLine(run, " Reason : Tag to long");
  std::string_view description =
      TrimBlanks(CutColumns(state.SourceLine, state.DescStart, state.DescEnd));
  static const std::string kPadding(kTagFieldWidth, ' ');
  run.output_file.Write(tag);
  run.output_file.Write(std::string_view(kPadding).substr(0, kTagFieldWidth - tag.size()));
  run.output_file.WriteLine(description);
  ++state.LinesWritten;
}
