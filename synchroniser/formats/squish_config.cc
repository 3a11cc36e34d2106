// SPDX-License-Identifier: GPL-2.0-or-later
#include "synchroniser/formats/squish_config.h"

#include <optional>

#include "common/file_error_report.h"
#include "platform/file_system.h"
#include "platform/screen.h"
#include "synchroniser/formats/squish_lines.h"
#include "synchroniser/run/console.h"
#include "synchroniser/run/escape_watch.h"
#include "synchroniser/run/work_files.h"

namespace tarnvel {
namespace {

// A work-file line holds three texts of at most a line each.
constexpr size_t kWorkLineLength = 3 * kTosserLineLength + 8;

constexpr std::string_view kKindLetters = "ENBD";  // in the order of AreaKind

}  // namespace

class SquishConfigReader {
 public:
  SquishConfigReader(FileSystem& files, Screen& screen, SquishConfig& config)
      : files_(files), screen_(screen), config_(config) {}

  void Read(const std::string& path) {
    chain_.push_back({path, files_.Identify(path)});
    ReadConfigFile(path, kAnyFile);
    chain_.pop_back();
    // The tosser reads its one AREAS.BBS once SQUISH.CFG is read whole.
    if (!areas_bbs_.empty()) ReadAreasBbs(areas_bbs_);
  }

 private:
  struct ChainLink {
    std::string Path;
    std::optional<FileIdentity> Identity;
  };
  // SQUISH.CFG is what the sysop names; a file it names must be one that
  // ends (not /dev/zero, not a pipe that nobody writes to).
  enum FileRule { kAnyFile, kRegularFile };

  TextReader Open(const std::string& path, FileRule rule) {
    if (config_.files_.size() == kMaxTosserFiles)
      RefuseFileAndStop(screen_, "Cannot include", path,
             "More than " + std::to_string(kMaxTosserFiles) + " files to read for SQUISH.CFG");
    FileFailure failure;
    std::unique_ptr<ReadHandle> handle = rule == kRegularFile
                                             ? files_.OpenRegularFileForReading(path, &failure)
                                             : files_.OpenForReading(path, &failure);
    if (!handle) ReportFileErrorAndStop(screen_, failure.dos_code, path);
    config_.files_.push_back(path);
    return TextReader(std::move(handle), path);
  }

  std::string_view ReadLine(TextReader& file, const std::string& path) {
    if (++lines_read_ > kMaxTosserLines)
      RefuseFileAndStop(screen_, "Cannot read", path,
             "More than " + std::to_string(kMaxTosserLines) + " lines to read for SQUISH.CFG");
    return file.ReadLineView(scratch_, kTosserLineLength);
  }

  // SQUISH.CFG or an included file, the last on the chain.
  void ReadConfigFile(const std::string& path, FileRule rule) {
    TextReader file = Open(path, rule);
    while (!file.AtEnd()) {
      SquishConfigLine line = ReadSquishConfigLine(ReadLine(file, path));
      switch (line.Kind) {
        case SquishLineKind::kArea: config_.areas_->Declare(line.Area); break;
        // The last AreasBBS line names the file, or none when it names
        // nothing.
        case SquishLineKind::kAreasBbs: areas_bbs_.assign(line.File); break;
        case SquishLineKind::kInclude:
          // An Include that names no file brings in nothing.
          if (!line.File.empty()) Include(std::string(line.File));
          break;
        case SquishLineKind::kOther: break;
      }
    }
    file.Close();
  }

  void Include(const std::string& path) {
    // The same file may stand under another name; the chain is short.
    std::optional<FileIdentity> identity = files_.Identify(path);
    for (const ChainLink& link : chain_)
      if (link.Path == path || (identity && link.Identity == identity))
        RefuseFileAndStop(screen_, "Cannot include", path,
               "The file includes itself, directly or through others");
    if (chain_.size() > kMaxIncludeDepth)
      RefuseFileAndStop(screen_, "Cannot include", path,
             "Include files nested more than " + std::to_string(kMaxIncludeDepth) + " deep");
    chain_.push_back({path, identity});
    ReadConfigFile(path, kRegularFile);
    chain_.pop_back();
  }

  void ReadAreasBbs(const std::string& path) {
    TextReader file = Open(path, kRegularFile);
    bool first = true;
    while (!file.AtEnd()) {
      AreasBbsLine line = ReadAreasBbsLine(ReadLine(file, path), first);
      if (line.HoldsSomething) first = false;
      if (line.Area) config_.areas_->Declare(*line.Area);
    }
    file.Close();
  }

  FileSystem& files_;
  Screen& screen_;
  SquishConfig& config_;
  std::vector<ChainLink> chain_;
  std::string areas_bbs_;
  uint64_t lines_read_ = 0;
  std::string scratch_;
};

std::unique_ptr<SquishConfig> SquishConfig::Read(FileSystem& files, Screen& screen,
                                                 const std::string& path) {
  auto config = std::make_unique<SquishConfig>();
  SquishConfigReader(files, screen, *config).Read(path);
  return config;
}

namespace {

// The three letters, and a tab before each text.
template <typename Out>
void WriteWorkLineOf(const TosserArea& area, Out& out) {
  const char letters[4] = {kKindLetters[static_cast<size_t>(area.Kind)],
                           area.Storage == AreaStorage::kSquish ? 'S' : 'M',
                           area.PassThrough ? 'P' : '-', '\t'};
  out.Write(std::string_view(letters, 4));
  out.Write(area.Tag);
  out.Write("\t");
  out.Write(area.Path);
  out.Write("\t");
  out.Write(area.Address);
}

struct StringOut {
  std::string& line;
  void Write(std::string_view text) { line += text; }
};

}  // namespace

void AppendWorkLine(const TosserArea& area, std::string& line) {
  StringOut out{line};
  WriteWorkLineOf(area, out);
}

TosserArea ReadWorkLine(std::string_view line) {
  TosserArea area;
  if (line.size() < 3) return area;
  size_t kind = kKindLetters.find(line[0]);
  if (kind != std::string_view::npos) area.Kind = static_cast<AreaKind>(kind);
  area.Storage = line[1] == 'S' ? AreaStorage::kSquish : AreaStorage::kMsg;
  area.PassThrough = line[2] == 'P';
  std::string_view rest = line.substr(3);
  for (std::string_view* text : {&area.Tag, &area.Path, &area.Address}) {
    if (rest.empty()) break;
    rest.remove_prefix(1);  // the tab
    size_t end = rest.find('\t');
    *text = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
  }
  return area;
}

void SquishConfig::WriteWorkFile(const WorkFiles& work, EscapeWatch& escape) {
  TextWriter work_file = CreateWorkFile(work, kSquishWorkName);
  // Every line written is a moment at which ESC may stop the writing.
  if (!escape.Aborted()) areas_->Visit([&](const TosserArea& area) {
    if (escape.Poll()) return false;
    WriteWorkLineOf(area, work_file);
    work_file.WriteLine("");
    return true;
  });
  areas_.reset();  // the modes may need the memory
  work_file.Close();
}

void SquishConfig::OpenWorkFile(const WorkFiles& work) {
  work_file_ = tarnvel::OpenWorkFile(work, kSquishWorkName);
}

TosserArea SquishConfig::NextArea() {
  return ReadWorkLine(work_file_.ReadLineView(line_, kWorkLineLength));
}

std::string_view SquishConfig::NextAreaTag() {
  std::string_view line = work_file_.ReadLineView(line_, kWorkLineLength);
  if (line.size() < 4) return {};
  line.remove_prefix(4);  // the letters and the tab
  return line.substr(0, line.find('\t'));
}

}  // namespace tarnvel
