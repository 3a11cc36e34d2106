// SPDX-License-Identifier: GPL-2.0-or-later
// A run of one mode on files in memory, for tests: the area control file,
// the work files and the echo lists are set up as the driver leaves them,
// and the output is read back after the mode returns.
#pragma once

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/fakes.h"
#include "synchroniser/formats/msgarea_ctl.h"
#include "synchroniser/formats/ng_control_file.h"
#include "synchroniser/formats/squish_config.h"
#include "synchroniser/model/lookups.h"
#include "synchroniser/modes/run_mode.h"
#include "synchroniser/run/escape_watch.h"
#include "synchroniser/run/progress.h"
#include "synchroniser/run/run_state.h"
#include "synchroniser/run/work_files.h"
#include "tests/expected_warnings.h"
#include "tests/lines.h"

namespace tarnvel {

struct ModeFixture : FakePlatform {
  static constexpr const char* kControlPath = "/MSGAREA.CTL";
  static constexpr const char* kNgControlPath = "/areas.toml";
  static constexpr const char* kOutputPath = "/MSGAREA.TRV";

  // A tall screen by default, so that the echo of a small case does not
  // scroll.
  explicit ModeFixture(int rows = 60) : FakePlatform(rows) { files.AddFile("/SQUISH.CFG", ""); }

  void ControlFile(const Lines& lines) { ControlText(DosLines(lines)); }
  void ControlText(const std::string& bytes) { files.AddFile(kControlPath, bytes); }
  // The control file is the Unix board's area file, and its main file
  // gives `sys_path` (or none).
  void NgControlText(const std::string& bytes, std::optional<std::string> sys_path) {
    files.AddFile(kNgControlPath, bytes);
    ng_sys_path = std::move(sys_path);
    ng = true;
  }
  // SQUISH.CFG of these EchoArea lines, each given less its keyword.
  void EchoAreas(const Lines& lines) {
    Lines config;
    for (const std::string& line : lines) config.push_back("EchoArea " + line);
    files.AddFile("/SQUISH.CFG", DosLines(config));
  }
  void SqaFixEntries(const Lines& lines) {
    files.AddFile(WorkFilePath(work, kSqaFixWorkName), DosLines(lines));
    state.SqaFixCfgPath = "/SQAFIX.CFG";
  }
  void EchoList(const Lines& lines) {
    std::string path = "/list" + std::to_string(state.EchoListPaths.size() + 1);
    files.AddFile(path, DosLines(lines));
    state.EchoListPaths.push_back(path);
  }

  // One of the program's modes, made for this fixture; "" is add mode.
  RunMode& Mode(std::string_view switch_word) {
    return switch_word.empty() ? *modes.front() : *FindMode(modes, switch_word);
  }

  // Opens the files as the driver does and runs the mode on them.
  void Start(RunMode& mode) {
    Open(mode);
    Execute(mode);
  }
  void Start(std::string_view switch_word) { Start(Mode(switch_word)); }

  // The control file and the output, as the command line leaves them.
  void OpenFiles() {
    output_file = TextWriter(files.CreateForWriting(kOutputPath, nullptr), kOutputPath);
    if (ng) {
      NgReadError error;
      std::optional<NgAreaFile> read = NgAreaFile::Read(files.Contents(kNgControlPath), error);
      EXPECT_TRUE(read) << "line " << error.LineNumber << ": " << error.Reason;
      ng_file = std::make_unique<NgControlFile>(read ? std::move(*read) : NgAreaFile(),
                                                ng_sys_path);
      // As the driver sets it.
      if (!ng_file->LineEnd().empty()) output_file.SetLineEnd(ng_file->LineEnd());
      return;
    }
    if (!files.Exists(kControlPath)) ControlText("");
    control_file = std::make_unique<MsgAreaCtl>(
        TextReader(files.OpenForReading(kControlPath, nullptr), kControlPath));
  }
  // The control file as the modes see it (the name ControlFile is taken by
  // the setter above).
  tarnvel::ControlFile& Control() {
    return ng_file ? static_cast<tarnvel::ControlFile&>(*ng_file) : *control_file;
  }
  void Open(RunMode& mode) {
    OpenFiles();
    state.Mode = &mode;
    ModeInputs inputs = mode.Inputs();
    if (inputs.ReadsTosserConfig) {
      // The work file as the driver leaves it, made without a key poll
      // that the test would count.
      tosser = SquishConfig::Read(files, screen, "/SQUISH.CFG");
      ScriptedKeyboard no_keys;
      EscapeWatch writing(no_keys);
      tosser->WriteWorkFile(work, writing);
      tosser->OpenWorkFile(work);
    }
    bool sqafix = state.HaveSqaFix() && inputs.ReadsDescriptions;
    lookups = IndexedLookups().Make(LookupSources{Control(), files, state.EchoListPaths,
                                                  sqafix ? &work : nullptr, tosser.get(), escape});
  }
  void Execute(RunMode& mode) {
    Progress& progress = mode.ShowsProgress() ? static_cast<Progress&>(screen_progress)
                                              : no_progress;
    ModeRun run{state,   Control(),    output_file, screen,   escape,
                lookups, tosser.get(), progress,    counters};
    mode.Execute(run);
    output_file.Flush();
  }

  std::string Output() const { return files.Contents(kOutputPath); }

  // Rows 11 to the last of the screen, trailing blanks removed, each ended
  // with "\n"; empty rows at the bottom are left out.
  std::string Echo() const {
    int last = screen.Rows();
    while (last > 10 && screen.RowText(last).empty()) --last;
    std::string text;
    for (int row = 11; row <= last; ++row) text += screen.RowText(row) + "\n";
    return text;
  }

  ModeList modes = MakeModes();
  RunState state;
  RunCounters counters;
  EscapeWatch escape{keyboard};
  ScreenProgress screen_progress{screen};
  NoProgress no_progress;
  std::unique_ptr<WorkDirectory> work_dir = files.MakeWorkDirectory("/tmp/", "work.", nullptr);
  WorkFiles work{*work_dir, platform.paths};
  std::unique_ptr<SquishConfig> tosser;
  std::unique_ptr<MsgAreaCtl> control_file;
  bool ng = false;
  std::optional<std::string> ng_sys_path;
  std::unique_ptr<NgControlFile> ng_file;
  TextWriter output_file;
  RunLookups lookups;
};

// The text that Echo() shows for lines emitted to an echo window that did
// not scroll: a line longer than 80 characters wraps onto the next row.
inline std::string EchoOf(const std::vector<std::string>& lines) {
  std::vector<std::string> rows;
  for (const std::string& line : lines) {
    size_t start = 0;
    do {
      std::string row = line.substr(start, 80);
      size_t end = row.find_last_not_of(' ');
      rows.push_back(end == std::string::npos ? std::string() : row.substr(0, end + 1));
      start += 80;
    } while (start < line.size());
  }
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  std::string text;
  for (const std::string& row : rows) text += row + "\n";
  return text;
}

// What an area says, as one line: tag, name, description, path, style
// words, netmail or local (by the Kill and the Update-Description
// readings), and the lines it stands on.
inline std::string FactsOf(ControlArea& area) {
  std::string style;
  for (const std::string& word : area.StyleWords()) style += (style.empty() ? "" : " ") + word;
  return std::string(area.Tag()) + "|" + std::string(area.Name()) + "|" +
         std::string(area.Description()) + "|" + std::string(area.Path()) + "|" + style + "|" +
         (area.IsNetOrLocal() ? "net or local" : "echo") + "|" +
         (area.StyleNamesNetOrLocal() ? "not looked up" : "looked up") + "|" +
         std::to_string(area.Place().FirstLine) + "-" + std::to_string(area.Place().LastLine);
}

// A case of a rewrite mode: the lines of the control file, the output, and
// what the run counts.
struct ModeCase {
  const char* name;
  Lines control;
  Lines output;
  Counter changed;
  Counter warnings;
};

// Runs each case with `head` before its lines and, when they hold an end
// line, `tail` after them (after a block that runs to the end of the file
// the tail would join the block). The echo shows what the file gets.
inline void CheckModeCases(std::string_view switch_word,
                           const std::function<void(ModeFixture&)>& set_up, const Lines& head,
                           const Lines& tail, const std::vector<ModeCase>& cases) {
  for (const ModeCase& c : cases) {
    ModeFixture fixture;
    set_up(fixture);
    bool ends = std::find(c.control.begin(), c.control.end(), "End MsgArea") != c.control.end();
    const Lines& after = ends ? tail : Lines();
    fixture.ControlFile(Join(head, c.control, after));
    fixture.Start(switch_word);
    Lines expected = Join(head, c.output, after);
    EXPECT_EQ(fixture.Output(), DosLines(expected)) << c.name;
    EXPECT_EQ(fixture.Echo(), EchoOf(expected)) << c.name;
    EXPECT_EQ(fixture.counters.AreasChanged, c.changed) << c.name;
    EXPECT_EQ(fixture.counters.WarningsGiven, c.warnings) << c.name;
  }
}

}  // namespace tarnvel
