#include "synchroniser/squish_config.h"

#include <optional>

#include "common/text.h"
#include "platform/file_system.h"
#include "platform/platform.h"
#include "platform/screen.h"
#include "platform/text_file.h"
#include "synchroniser/area_scanner.h"
#include "synchroniser/console.h"
#include "synchroniser/run_state.h"

namespace {

bool EqualsUpper(std::string_view word, std::string_view upper) {
  if (word.size() != upper.size()) return false;
  for (size_t i = 0; i < word.size(); ++i)
    if (UpperAscii(word[i]) != upper[i]) return false;
  return true;
}

[[noreturn]] void RefuseInclude(Run& run, const std::string& path, const std::string& reason) {
  Screen& screen = run.platform.screen;
  screen.NewLine();
  screen.WriteLine("Cannot include : " + path);
  screen.NewLine();
  screen.WriteLine("Reason : " + reason);
  ReleaseAndStop(run);
}

class SquishConfigReader {
 public:
  explicit SquishConfigReader(Run& run) : run_(run) {}

  SquishConfig Read(const std::string& path) {
    chain_.push_back({path, run_.platform.files.Identify(path)});
    ReadConfigFile(path);
    chain_.pop_back();
    return std::move(config_);
  }

 private:
  struct ChainLink {
    std::string path;
    std::optional<FileIdentity> identity;
  };

  TextReader Open(const std::string& path) {
    FileFailure failure;
    auto handle = run_.platform.files.OpenForReading(path, &failure);
    if (!handle) ReportFileErrorAndStop(run_, failure.dos_code, path);
    config_.files.push_back(path);
    return TextReader(std::move(handle), path);
  }

  void Take(std::string_view work_line) {
    config_.work_lines += work_line;
    config_.work_lines += '\n';
  }

  // SQUISH.CFG or an included file, the last on the chain.
  void ReadConfigFile(const std::string& path) {
    TextReader file = Open(path);
    std::string scratch;
    while (!file.AtEnd()) {
      std::string_view line = file.ReadLineView(scratch, kMaxLineLength);
      if (line.empty()) continue;
      std::string_view rest;
      if (ExtractEchoAreaLine(line, &rest)) {
        Take(rest);
        continue;
      }
      std::string_view named;
      SquishConfigKeyword keyword = FindSquishConfigKeyword(line, &named);
      // A keyword that names no file gives the tosser no area either.
      if (keyword == SquishConfigKeyword::kNone || named.empty()) continue;
      std::string named_path(named);  // the line's view ends with the next read
      if (keyword == SquishConfigKeyword::kInclude)
        Include(named_path);
      else
        ReadAreasBbs(named_path);
    }
    file.Close();
  }

  void Include(const std::string& path) {
    // The same file may stand under another name; the chain is short.
    std::optional<FileIdentity> identity = run_.platform.files.Identify(path);
    for (const ChainLink& link : chain_)
      if (link.path == path || (identity && link.identity == identity))
        RefuseInclude(run_, path, "The file includes itself, directly or through others");
    if (chain_.size() > kMaxIncludeDepth)
      RefuseInclude(run_, path, "Include files nested more than " +
                                    std::to_string(kMaxIncludeDepth) + " deep");
    chain_.push_back({path, identity});
    ReadConfigFile(path);
    chain_.pop_back();
  }

  void ReadAreasBbs(const std::string& path) {
    TextReader file = Open(path);
    std::string scratch, work_line;
    bool origin_line_passed = false;
    while (!file.AtEnd()) {
      std::string_view line = file.ReadLineView(scratch, kMaxLineLength);
      if (!IsAreasBbsContentLine(line)) continue;
      // The first line gives the default origin and the sysop's name.
      if (!origin_line_passed) {
        origin_line_passed = true;
        continue;
      }
      if (AreasBbsWorkLine(line, &work_line)) Take(work_line);
    }
    file.Close();
  }

  Run& run_;
  std::vector<ChainLink> chain_;
  SquishConfig config_;
};

}  // namespace

SquishConfigKeyword FindSquishConfigKeyword(std::string_view line, std::string_view* file) {
  size_t position = 0;
  std::string_view word = NextWord(line, position);
  SquishConfigKeyword keyword = EqualsUpper(word, "INCLUDE")    ? SquishConfigKeyword::kInclude
                                : EqualsUpper(word, "AREASBBS") ? SquishConfigKeyword::kAreasBbs
                                                                : SquishConfigKeyword::kNone;
  *file = keyword == SquishConfigKeyword::kNone ? std::string_view() : NextWord(line, position);
  return keyword;
}

bool IsAreasBbsContentLine(std::string_view line) {
  size_t position = 0;
  std::string_view word = NextWord(line, position);
  return !word.empty() && word[0] != ';';
}

bool AreasBbsWorkLine(std::string_view line, std::string* work_line) {
  size_t position = 0;
  std::string_view path = NextWord(line, position);
  std::string_view tag = NextWord(line, position);
  if (tag.empty()) return false;
  std::string_view flag;
  if (!path.empty() && path[0] == '#') {
    flag = "-0";
    path.remove_prefix(path.size() > 1 && path[1] == '$' ? 2 : 1);
  } else if (!path.empty() && path[0] == '$') {
    flag = "-$";
    path.remove_prefix(1);
  }
  work_line->assign(tag);
  // An entry without a path is a tag alone, as an EchoArea line without one.
  if (path.empty()) return true;
  *work_line += ' ';
  *work_line += path;
  if (!flag.empty()) {
    *work_line += ' ';
    *work_line += flag;
  }
  return true;
}

SquishConfig ReadSquishConfig(Run& run, const std::string& path) {
  return SquishConfigReader(run).Read(path);
}
