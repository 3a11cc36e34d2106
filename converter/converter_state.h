// SPDX-License-Identifier: GPL-2.0-or-later
// The records of one run of the converter.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "platform/text_file.h"

struct Platform;

namespace naconv {

// Counters and line numbers are wide: a list of a hundred thousand lines
// must neither wrap nor turn negative.
using ConverterCount = int64_t;

inline constexpr size_t kConfigLineLength = 255;
inline constexpr size_t kSourceLineLength = 1000;
inline constexpr size_t kFieldLength = 255;
inline constexpr size_t kLineIdLength = 255;
// The end column that stands for END: the length of the longest source line.
inline constexpr int kEndColumn = 1000;
// The skipped-lines log, always in the current directory.
inline constexpr const char* kLogName = "NACONV.DAT";
// How the new files of the output and the log begin their names until
// they take the names they are for.
inline constexpr const char* kNewOutputPrefix = "naconv.";

struct ConverterState {
  int TagStart = 0;
  int TagEnd = 0;
  int DescStart = 0;
  int DescEnd = 0;
  std::string LineId;  // upper case; empty means no filtering
  bool SourceGiven = false;
  bool OutputGiven = false;
  ConverterCount ConfigLineNo = 0;
  std::string ConfigLine;
  // The line in hand, valid until the next one is read.
  std::string_view SourceLine;
  ConverterCount SourceLineNo = 0;
  ConverterCount LinesWritten = 0;
  ConverterCount LinesSkipped = 0;
};

// A run: its state and the files it holds.
struct ConverterRun {
  explicit ConverterRun(Platform& platform) : platform(platform) {}

  Platform& platform;
  ConverterState state;

  // The configuration file's name as the command line gave it.
  std::string config_path;
  TextReader config_file;
  // Its lines that mean anything, with their numbers, up to the first that
  // stops the reading: read once, so that a configuration from a pipe is
  // taken like one from a file.
  struct HeldLine {
    ConverterCount number;
    std::string text;
  };
  std::vector<HeldLine> config_lines;
  // The trimmed names of the last SOURCEFILE and OUTPUTFILE lines.
  std::string source_path;
  std::string output_path;
  TextReader source_file;
  // What the output and the log get of the source when they are put in
  // place.
  std::optional<PermissionBits> source_permissions;
  // Where a source line lies when it is not whole in the reader's buffer.
  std::string source_scratch;
  // The output and the log being made, and what writes them.
  std::unique_ptr<NewOutput> output;
  std::unique_ptr<NewOutput> log;
  TextWriter output_file;
  TextWriter log_file;
};

}  // namespace naconv
