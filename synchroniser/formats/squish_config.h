// SPDX-License-Identifier: GPL-2.0-or-later
// SQUISH.CFG as the tosser itself reads it, the one tosser configuration
// there is: an Include line stands for the lines of the file it names,
// EchoArea, NetArea, BadArea and DupeArea lines declare areas, and the
// AREAS.BBS file of the last AreasBBS line is read after all of them. Its
// areas go into the work file one a line, as the tosser ends up with them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text_file.h"
#include "synchroniser/formats/squish_area_list.h"
#include "synchroniser/model/tosser_config.h"

class FileSystem;
class Screen;

namespace tarnvel {

struct WorkFiles;

// SQUISH.CFG and a chain of this many included files below it are read.
inline constexpr size_t kMaxIncludeDepth = 16;
// The files read for SQUISH.CFG (itself, its Include files, each as often
// as it is included, and AREAS.BBS), and their lines, in all: far more than
// any board has, few enough to end a run whose Include lines fan out.
inline constexpr size_t kMaxTosserFiles = 10000;
inline constexpr uint64_t kMaxTosserLines = 10000000;
// Their lines are read to this many characters; the rest of a longer line
// is skipped.
inline constexpr size_t kTosserLineLength = 4096;

class SquishConfig final : public TosserConfig {
 public:
  // Reads SQUISH.CFG with every file it includes, in place, and then its
  // AREAS.BBS file. A file that cannot be opened, an included or AREAS.BBS
  // file that is no regular file, one that includes itself (directly or
  // through others), a chain deeper than kMaxIncludeDepth and more files or
  // lines than the bounds above end the run with a report.
  static std::unique_ptr<SquishConfig> Read(FileSystem& files, Screen& screen,
                                            const std::string& path);

  const std::vector<std::string>& Files() const override { return files_; }
  void WriteWorkFile(const WorkFiles& work, EscapeWatch& escape) override;
  void OpenWorkFile(const WorkFiles& work) override;
  void CloseWorkFile() override { work_file_.Close(); }
  void Rewind() override { work_file_.Rewind(); }
  bool AtEnd() override { return work_file_.AtEnd(); }
  TosserArea NextArea() override;
  std::string_view NextAreaTag() override;

  // The areas in the tosser's order, until they are written.
  std::vector<TosserArea> Areas() const { return areas_ ? areas_->Areas() : std::vector<TosserArea>(); }

 private:
  friend class SquishConfigReader;

  std::vector<std::string> files_;
  std::unique_ptr<SquishAreaList> areas_ = std::make_unique<SquishAreaList>();
  TextReader work_file_;
  std::string line_;  // the work-file line last read
};

// A work-file line and the area it holds, each way. The line is the
// area's kind, storage and pass-through mark (three letters), then its
// tag, path and address, a tab before each: none of them holds a tab.
void AppendWorkLine(const TosserArea& area, std::string& line);
TosserArea ReadWorkLine(std::string_view line);

}  // namespace tarnvel
