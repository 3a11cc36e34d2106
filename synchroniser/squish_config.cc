// SPDX-License-Identifier: GPL-2.0-or-later
#include "synchroniser/squish_config.h"

#include <algorithm>
#include <optional>

#include "common/file_error_report.h"
#include "common/text.h"
#include "platform/file_system.h"
#include "platform/screen.h"
#include "synchroniser/console.h"
#include "synchroniser/echo_area_line.h"
#include "synchroniser/escape_watch.h"
#include "synchroniser/run_limits.h"
#include "synchroniser/work_files.h"

namespace tarnvel {
namespace {

bool EqualsUpper(std::string_view word, std::string_view upper) {
  if (word.size() != upper.size()) return false;
  for (size_t i = 0; i < word.size(); ++i)
    if (UpperAscii(word[i]) != upper[i]) return false;
  return true;
}

[[noreturn]] void RefuseInclude(Screen& screen, const std::string& path, const std::string& reason) {
  screen.NewLine();
  screen.WriteLine("Cannot include : " + path);
  screen.NewLine();
  screen.WriteLine("Reason : " + reason);
  ReleaseAndStop();
}

// The flags that say how an area is stored: Squish (-$, also with its
// limits, as -$m100 or -$d30), *.MSG (-f) or pass-through (-0).
bool IsTypeFlag(std::string_view token) {
  if (token.size() < 2 || token[0] != '-') return false;
  if (token[1] == '$') return true;
  return token.size() == 2 && (token[1] == '0' || UpperAscii(token[1]) == 'F');
}

bool IsAddressFlag(std::string_view token) {
  return token.size() >= 2 && token[0] == '-' && UpperAscii(token[1]) == 'P';
}

void AssignUpper(std::string& to, std::string_view token) {
  to.assign(token);
  UpperAsciiInPlace(to);
}

}  // namespace

class SquishConfigReader {
 public:
  SquishConfigReader(FileSystem& files, Screen& screen, SquishConfig& config)
      : files_(files), screen_(screen), config_(config) {}

  void Read(const std::string& path) {
    chain_.push_back({path, files_.Identify(path)});
    ReadConfigFile(path);
    chain_.pop_back();
  }

 private:
  struct ChainLink {
    std::string Path;
    std::optional<FileIdentity> Identity;
  };

  TextReader Open(const std::string& path) {
    auto handle = OpenForReadingOrStop(files_, screen_, path, UnknownCodeLine::kShow);
    config_.files_.push_back(path);
    return TextReader(std::move(handle), path);
  }

  void Take(std::string_view work_line) { config_.KeepWorkLine(work_line); }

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
    std::optional<FileIdentity> identity = files_.Identify(path);
    for (const ChainLink& link : chain_)
      if (link.Path == path || (identity && link.Identity == identity))
        RefuseInclude(screen_, path, "The file includes itself, directly or through others");
    if (chain_.size() > kMaxIncludeDepth)
      RefuseInclude(screen_, path, "Include files nested more than " +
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

  FileSystem& files_;
  Screen& screen_;
  SquishConfig& config_;
  std::vector<ChainLink> chain_;
};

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

void ParseEchoAreaEntry(std::string_view line, EchoAreaTokens& tokens) {
  tokens.Tag.clear();
  tokens.Path.clear();
  tokens.TypeFlag.clear();
  tokens.AddressToken.clear();
  // The tosser takes the flags after the path in any order: the type flag
  // is the first token that is one, the address the first -p token; with
  // no type flag at all the third token stands in its place.
  bool type_flag_found = false;
  bool address_found = false;
  int complete = 0;
  size_t position = 0;
  while (!(type_flag_found && address_found)) {
    // The end of the line completes the last token, as a blank would.
    std::string_view token = NextWord(line, position);
    if (token.empty()) break;
    ++complete;
    if (complete == 1) {
      AssignUpper(tokens.Tag, token);
    } else if (complete == 2) {
      tokens.Path.assign(token);  // paths keep their case on this host
    } else {
      if (!type_flag_found && (complete == 3 || IsTypeFlag(token))) {
        type_flag_found = IsTypeFlag(token);
        AssignUpper(tokens.TypeFlag, token);
      }
      if (!address_found && IsAddressFlag(token)) {
        address_found = true;
        AssignUpper(tokens.AddressToken, token);
      }
    }
  }
}

std::unique_ptr<SquishConfig> SquishConfig::Read(FileSystem& files, Screen& screen,
                                                 const std::string& path) {
  auto config = std::make_unique<SquishConfig>();
  SquishConfigReader(files, screen, *config).Read(path);
  return config;
}

void SquishConfig::KeepWorkLine(std::string_view line) {
  constexpr size_t kChunk = 1 << 20;
  if (work_chunks_.empty() || work_chunks_.back().size() + line.size() + 1 > kChunk) {
    work_chunks_.emplace_back();
    work_chunks_.back().reserve(std::max(kChunk, line.size() + 1));
  }
  work_chunks_.back() += line;
  work_chunks_.back() += '\n';
}

std::string SquishConfig::WorkLines() const {
  std::string lines;
  for (const std::string& chunk : work_chunks_) lines += chunk;
  return lines;
}

void SquishConfig::WriteWorkFile(const WorkFiles& work, EscapeWatch& escape) {
  TextWriter work_file = CreateWorkFile(work, kSquishWorkName);
  for (const std::string& chunk : work_chunks_) {
    std::string_view lines = chunk;
    while (!escape.Aborted() && !lines.empty()) {
      size_t end = lines.find('\n');
      if (!WriteWorkLine(work_file, lines.substr(0, end), escape)) break;
      lines.remove_prefix(end + 1);
    }
  }
  std::vector<std::string>().swap(work_chunks_);  // the modes may need the memory
  work_file.Close();
}

void SquishConfig::OpenWorkFile(const WorkFiles& work) {
  work_file_ = tarnvel::OpenWorkFile(work, kSquishWorkName);
}

SquishArea SquishConfig::NextArea() {
  ParseEchoAreaEntry(work_file_.ReadLineView(line_, kMaxLineLength), tokens_);
  return tokens_.Area();
}

std::string_view SquishConfig::NextAreaTag() {
  // The entry's first token, as ParseEchoAreaEntry takes it.
  std::string_view line = work_file_.ReadLineView(line_, kMaxLineLength);
  size_t position = 0;
  AssignUpper(tokens_.Tag, NextWord(line, position));
  return tokens_.Tag;
}

}  // namespace tarnvel
