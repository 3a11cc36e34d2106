// SPDX-License-Identifier: GPL-2.0-or-later
// SQUISH.CFG as the tosser itself reads it, the one tosser configuration
// there is: an Include line stands for the lines of the file it names, an
// AreasBBS line for the areas of an AREAS.BBS file, and an EchoArea line is
// an area. Its areas go into the work file as the lines of an EchoArea
// entry less the keyword: tag, path, flags and links.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text_file.h"
#include "synchroniser/tosser_config.h"

class FileSystem;
class Screen;

namespace tarnvel {

struct WorkFiles;

// SQUISH.CFG and a chain of this many included files below it are read.
inline constexpr size_t kMaxIncludeDepth = 16;

enum class SquishConfigKeyword { kNone, kInclude, kAreasBbs };

// Whether the first word of a line (blank and tab separate, any case) is
// Include or AreasBBS; if so, `file` is the second word (empty when the
// line names no file).
SquishConfigKeyword FindSquishConfigKeyword(std::string_view line, std::string_view* file);

// Whether a line of an AREAS.BBS file may be an area: neither empty (or
// blank) nor a comment.
bool IsAreasBbsContentLine(std::string_view line);

// An area line of AREAS.BBS, "[#][$]<path> <tag> [nodes...]", in the form of
// a work-file line: "<tag> <path>", then "-0" for a # prefix or "-$" for a $
// prefix. False when the line has no tag.
bool AreasBbsWorkLine(std::string_view line, std::string* work_line);

// A work-file line split into its area: the tag and the path are the first
// two tokens, the type flag the first flag after them (else the third
// token), the address the first -p token after them. The texts are the
// tokens', upper-cased but for the path.
struct EchoAreaTokens {
  std::string Tag;
  std::string Path;
  std::string TypeFlag;
  std::string AddressToken;
  SquishArea Area() const { return SquishArea{Tag, Path, TypeFlag, AddressToken}; }
};
void ParseEchoAreaEntry(std::string_view line, EchoAreaTokens& tokens);

class SquishConfig final : public TosserConfig {
 public:
  // Reads SQUISH.CFG with every file it includes, in place, and its
  // AREAS.BBS files: each once for every line that names it. A file that
  // cannot be opened, one that includes itself (directly or through
  // others), and a chain deeper than kMaxIncludeDepth end the run with a
  // report.
  static std::unique_ptr<SquishConfig> Read(FileSystem& files, Screen& screen,
                                            const std::string& path);

  const std::vector<std::string>& Files() const override { return files_; }
  void WriteWorkFile(const WorkFiles& work, EscapeWatch& escape) override;
  void OpenWorkFile(const WorkFiles& work) override;
  void CloseWorkFile() override { work_file_.Close(); }
  void Rewind() override { work_file_.Rewind(); }
  bool AtEnd() override { return work_file_.AtEnd(); }
  SquishArea NextArea() override;
  std::string_view NextAreaTag() override;

  // The work-file lines in the tosser's order, each ended by '\n' (no line
  // read holds one), until they are written.
  std::string WorkLines() const;

 private:
  friend class SquishConfigReader;

  std::vector<std::string> files_;
  // The work-file lines, in chunks of a fixed size that are never copied
  // to larger ones: growing one string would hold two copies at its last
  // growth, and touch every page of both.
  void KeepWorkLine(std::string_view line);
  std::vector<std::string> work_chunks_;
  TextReader work_file_;
  std::string line_;  // the entry last read
  EchoAreaTokens tokens_;
};

}  // namespace tarnvel
