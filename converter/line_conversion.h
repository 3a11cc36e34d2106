// One source line into one echo-list line, or into an entry of the log.
#pragma once

#include <string>
#include <string_view>

struct ConverterRun;

// The tag field holds a tag of at most 19 characters, padded with blanks;
// the description starts in column 21. The synchroniser's echo-list reader
// takes its tag from columns 1 to 20 and the description from column 21.
inline constexpr size_t kTagFieldWidth = 20;
inline constexpr size_t kLongestTag = 19;

// The characters of `line` in columns start..end (1000: to the end of the
// line) that lie within the line, at most the first 255 of them.
std::string_view CutColumns(std::string_view line, int start, int end);

// Converts the state's SourceLine: writes one line to the output file and
// counts it in LinesWritten, or writes one entry to the log and counts it
// in LinesSkipped.
void ConvertLine(ConverterRun& run);
