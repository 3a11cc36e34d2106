// SPDX-License-Identifier: GPL-2.0-or-later
#include "synchroniser/formats/sqafix_config.h"

#include "common/text.h"
#include "platform/text_file.h"
#include "synchroniser/formats/echo_area_line.h"
#include "synchroniser/model/run_limits.h"
#include "synchroniser/run/escape_watch.h"
#include "synchroniser/run/work_files.h"

namespace tarnvel {

// Filters a configuration down to the text behind its EchoArea keywords and takes such lines apart
// again. The copy creates and closes the work file even in an aborted run, so later readers find
// an empty one; a false from WriteWorkLine ends the loop. The split results are views and live
// only as long as the line passed in.
void WriteSqaFixWorkFile(FileSystem& files, const std::string& path, const WorkFiles& work,
                         EscapeWatch& escape) {
  TextWriter work_file = CreateWorkFile(work, kSqaFixWorkName);
  if (!escape.Aborted()) {
    TextReader source = OpenHeldTextFile(files, path);
    std::string scratch;
    while (!source.AtEnd()) {
      std::string_view line = source.ReadLineView(scratch, kMaxLineLength);
      std::string_view rest;
      if (line.empty() || !ExtractEchoAreaLine(line, &rest)) continue;
      if (!WriteWorkLine(work_file, rest, escape)) break;
    }
    source.Close();
  }
  work_file.Close();
}

SqaFixLineView SplitSqaFixLineView(std::string_view line) {
  SqaFixLineView split;
  size_t start = 0;
  while (start < line.size() && IsSpaceOrTab(line[start])) ++start;
  size_t end = start;
  while (end < line.size() && !IsSpaceOrTab(line[end])) ++end;
  if (end == start || end == line.size()) return split;  // no token ended by a blank
  split.Token = line.substr(start, end - start);
  // Starting past the blank that ended the token keeps a quote inside the token from opening the
  // description.
  size_t quote = line.find('"', end + 1);
  if (quote == std::string_view::npos) return split;
  split.QuoteFound = true;
  size_t closing = line.find('"', quote + 1);
  // Without a closing quote the description runs to the end of the line.
  split.Description = line.substr(
      quote + 1, closing == std::string_view::npos ? std::string_view::npos : closing - quote - 1);
  return split;
}

std::optional<char> SqaFixLetter(std::string_view line) {
  for (char c : line)
    if (!IsSpaceOrTab(c)) return UpperAscii(c);
  return std::nullopt;
}

}  // namespace tarnvel
