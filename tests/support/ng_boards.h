// SPDX-License-Identifier: GPL-2.0-or-later
// Generated boards of the Unix Maximus: the generator's MSGAREA.CTL turned
// into the same areas in an areas.toml, laid out as a sysop's hand might
// (spacing, own comments, keys in another order, keys the BBS does not
// read, paths relative to sys_path or not), and the whole-run pieces the
// tests over them share.
//
// The conversion takes the control file as the synchroniser reads
// MSGAREA.CTL, for the shapes the generator writes on a board that is not
// hostile: a block's MsgArea name, its Desc text, its Path words up to a
// ";" joined (their case kept), its Style words up to a ";", its Tag up to
// a ";" or "%". Every other line outside the blocks becomes a comment line, an
// empty one stays empty.
#pragma once

#include <algorithm>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "bench/board_generator.h"
#include "common/text.h"
#include "synchroniser/model/counters.h"
#include "tests/lines.h"
#include "tests/support/differential_boards.h"
#include "tests/support/fake_board.h"

namespace tarnvel {

inline constexpr const char* kNgSysPath = "/var/spool/Fido";

// One block of a control file, as the conversion reads it.
struct CtlBlock {
  std::string Name;
  std::optional<std::string> Description;
  std::optional<std::string> Path;
  std::string PathComment;
  std::optional<std::string> Tag;
  std::string Acs;
  std::string Origin;
  std::vector<std::string> Style;
  // The text of a comment row ";... SqaFix Desc <text>" in it.
  std::string SqaFix;
  // The first lines of the warnings in it or after it, without their ";".
  Lines Warnings;
  // The lines after its end line up to the next block's opening line.
  Lines After;
};

// A control file's text lines (ends removed) and its blocks.
struct CtlReading {
  Lines Before;  // the lines before the first block
  std::vector<CtlBlock> Blocks;
};

inline Lines SplitTextLines(const std::string& bytes) {
  Lines lines;
  size_t at = 0;
  while (at < bytes.size()) {
    size_t end = std::min(bytes.find('\n', at), bytes.size());
    std::string line = bytes.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    at = end + 1;
  }
  return lines;
}

inline std::string TrimBlanks(const std::string& text) {
  size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The first word in upper case, and what follows it, its blanks left out.
inline std::pair<std::string, std::string> KeywordAndValue(const std::string& line) {
  std::string text = TrimBlanks(line);
  size_t end = std::min(text.find_first_of(" \t"), text.size());
  std::string keyword = text.substr(0, end);
  for (char& c : keyword) c = UpperAscii(c);
  std::string rest = text.substr(end);
  size_t value = rest.find_first_not_of(" \t");
  return {keyword, value == std::string::npos ? "" : rest.substr(value)};
}

inline std::vector<std::string> WordsOf(const std::string& text) {
  std::vector<std::string> words;
  size_t at = 0;
  while ((at = text.find_first_not_of(" \t", at)) != std::string::npos) {
    size_t end = std::min(text.find_first_of(" \t", at), text.size());
    words.push_back(text.substr(at, end - at));
    at = end;
  }
  return words;
}

inline CtlReading ReadCtlBlocks(const std::string& bytes) {
  CtlReading reading;
  CtlBlock* open = nullptr;
  for (const std::string& line : SplitTextLines(bytes)) {
    auto [keyword, value] = KeywordAndValue(line);
    if (open == nullptr) {
      if (keyword == "MSGAREA") {
        reading.Blocks.push_back({});
        open = &reading.Blocks.back();
        open->Name = TrimBlanks(value);
      } else if (reading.Blocks.empty()) {
        reading.Before.push_back(line);
      } else {
        reading.Blocks.back().After.push_back(line);
        if (line.starts_with(";WARNING")) reading.Blocks.back().Warnings.push_back(line.substr(1));
      }
      continue;
    }
    if (line.starts_with(";WARNING")) open->Warnings.push_back(line.substr(1));
    if (TrimBlanks(line).starts_with(";")) {
      size_t at = line.find("SqaFix Desc");
      if (at != std::string::npos) open->SqaFix = TrimBlanks(line.substr(at + 11));
      continue;
    }
    if (keyword == "END") {
      open = nullptr;
    } else if (keyword == "DESC") {
      open->Description = value;
    } else if (keyword == "PATH") {
      // What follows a ";" is a comment, which the area file keeps as one.
      size_t comment = std::min(value.find(';'), value.size());
      std::string path;
      for (const std::string& word : WordsOf(value.substr(0, comment))) path += word;
      open->Path = path;
      if (comment < value.size()) open->PathComment = value.substr(comment + 1);
    } else if (keyword == "STYLE") {
      open->Style = WordsOf(value.substr(0, std::min(value.find(';'), value.size())));
    } else if (keyword == "TAG") {
      open->Tag = TrimBlanks(value.substr(0, std::min(value.find_first_of(";%"), value.size())));
    } else if (keyword == "ACS") {
      open->Acs = value;
    } else if (keyword == "ORIGIN") {
      open->Origin = value;
    }
  }
  return reading;
}

inline std::string TomlString(const std::string& text) {
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

struct NgBoard {
  std::string AreaFile;
  std::optional<std::string> SysPath;
  // The main file beside it, for sys_path (none without one).
  std::optional<std::string> MainFile;
};

// The same areas as `msgarea_ctl`, in an areas.toml; the layout drawn from
// `random`.
inline NgBoard ConvertToNgBoard(const std::string& msgarea_ctl, std::mt19937_64& random,
                                bool with_sys_path, const std::string& line_end) {
  auto chance = [&random](double p) {
    return std::uniform_real_distribution<double>(0, 1)(random) < p;
  };
  NgBoard board;
  if (with_sys_path) {
    board.SysPath = kNgSysPath;
    board.MainFile = "# The board\nbbs_name = \"Synthetic\"\nsys_path = \"" +
                     std::string(kNgSysPath) + "\"\n";
  }
  bool aligned = chance(0.5);  // "key        = value", the keys padded to one column
  auto key = [aligned](const std::string& name, const std::string& value) {
    return aligned ? name + std::string(name.size() < 14 ? 14 - name.size() : 1, ' ') + "= " + value
                   : name + " = " + value;
  };
  Lines out = {"# Message areas, converted by hand", "", "[[division]]", "name = \"Echomail\"",
               "key = \"echo\"", "level = 10", ""};
  auto outside = [&out](const Lines& lines) {
    for (const std::string& line : lines)
      out.push_back(TrimBlanks(line).empty() ? "" : "#" + line);
  };
  CtlReading reading = ReadCtlBlocks(msgarea_ctl);
  outside(reading.Before);
  std::string below = std::string(kNgSysPath) + "/";
  for (const CtlBlock& block : reading.Blocks) {
    if (chance(0.2)) out.push_back("# " + block.Name + ", kept by the sysop");
    out.push_back("[[area]]");
    Lines keys;
    keys.push_back(key("name", TomlString(block.Name)));
    if (block.Description) keys.push_back(key("description", TomlString(*block.Description)));
    keys.push_back(key("acs", TomlString(block.Acs)));
    if (chance(0.1)) keys.push_back(key("division", "\"echo\"") + "  # shown under Echomail");
    if (block.Tag) keys.push_back(key("tag", TomlString(*block.Tag)));
    if (block.Path) {
      std::string path = *block.Path;
      if (with_sys_path && path.starts_with(below) && chance(0.5)) {
        path = path.substr(below.size());
        if (chance(0.2)) path = "./" + path;
      }
      keys.push_back(key("path", TomlString(path)) +
                     (block.PathComment.empty() ? "" : " #" + block.PathComment));
    }
    keys.push_back(key("origin", TomlString(block.Origin)));
    std::string style = "[";
    for (const std::string& word : block.Style)
      style += (style.size() > 1 ? ", " : "") + TomlString(word);
    keys.push_back(key("style", style + "]"));
    if (chance(0.1)) keys.push_back(key("lastread_scan", std::to_string(random() % 100)));
    if (block.Description && chance(0.2)) {
      // The description last: what the modes add after the table then
      // meets the SqaFix comment after it.
      std::rotate(keys.begin() + 1, keys.begin() + 2, keys.end());
    } else if (chance(0.2)) {
      std::rotate(keys.begin(), keys.end() - 1, keys.end());
    }
    out.insert(out.end(), keys.begin(), keys.end());
    outside(block.After);
  }
  for (const std::string& line : out) board.AreaFile += line + line_end;
  return board;
}

// A generated board in both forms: its tosser's files, echo lists and
// SQAFIX.CFG, its MSGAREA.CTL, and the same areas as an NG board (with
// sys_path on two boards of three, CR LF line ends on every other).
struct GeneratedNgBoard {
  std::map<std::string, std::string> inputs;  // by name, the control file left out
  Lines list_options;                         // "-BLIST1.NA" and on
  std::string msgarea_ctl;
  NgBoard ng;
};

inline GeneratedNgBoard MakeNgBoard(uint64_t seed) {
  GeneratedNgBoard board;
  BoardShape shape;
  shape.seed = seed;
  std::mt19937_64 random(seed * 104729);
  shape.areas = std::uniform_int_distribution<int>(20, 120)(random);
  shape.echo_lists = static_cast<int>(seed % 3) + 1;
  shape.split_config = seed % 2 == 0;
  GeneratedBoard files = GenerateBoard(shape);
  board.inputs = BoardInputsButControlFile(files);
  for (size_t i = 0; i < files.echo_lists.size(); ++i)
    board.list_options.push_back("-BLIST" + std::to_string(i + 1) + ".NA");
  board.msgarea_ctl = files.msgarea_ctl;
  board.ng = ConvertToNgBoard(files.msgarea_ctl, random, seed % 3 != 0,
                              seed % 2 == 0 ? "\r\n" : "\n");
  return board;
}

// A run of the synchroniser on an NG board in memory: the area file as
// "areas.toml", its main file where the BBS looks for it.
struct NgNight {
  int status = 0;
  bool output_exists = false;
  std::string output;
  std::string screen;
  bool completed = false;
};

inline constexpr const char* kNgAreaFileName = "areas.toml";
inline constexpr const char* kNgMainFileName = "../../maximus.toml";

inline NgNight RunNgNight(const std::map<std::string, std::string>& files,
                          const std::optional<std::string>& main_file,
                          const std::string& control, const Lines& options) {
  FakeBoard fake;
  for (const auto& [name, bytes] : files) fake.files.AddFile(name, bytes);
  if (main_file) fake.files.AddFile(kNgMainFileName, *main_file);
  fake.files.AddFile(kNgAreaFileName, control);
  NgNight night;
  night.status = fake.Run(Join({"-M" + std::string(kNgAreaFileName), "-TSQUISH.CFG", "-OOUT"},
                               options));
  night.output_exists = fake.files.Exists("OUT");
  night.output = fake.files.Contents("OUT");
  night.screen = fake.Snapshot();
  night.completed = night.screen.find("\nOutput file          : OUT\n") != std::string::npos;
  return night;
}

// The counts of a rewrite mode's summary.
inline Counter ChangedOnScreen(const std::string& screen) {
  size_t at = screen.find("\nTarnvel altered ");
  return at == std::string::npos ? 0 : std::stoll(screen.substr(at + 17));
}
inline Counter GivenOnScreen(const std::string& screen) {
  size_t at = screen.find("\nand gave ");
  return at == std::string::npos ? 0 : std::stoll(screen.substr(at + 10));
}

}  // namespace tarnvel
