// A run of a rewrite mode on files in memory, for tests: the area control
// file, the work files and the echo lists are set up as the driver leaves
// them, and the output is read back after the mode returns.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/fakes.h"
#include "synchroniser/area_scanner.h"
#include "synchroniser/run_state.h"
#include "tests/expected_warnings.h"

using Lines = std::vector<std::string>;

inline Lines Join(Lines a, const Lines& b, const Lines& c = {}, const Lines& d = {}) {
  for (const Lines* more : {&b, &c, &d}) a.insert(a.end(), more->begin(), more->end());
  return a;
}

// Lines joined with CR LF, each one ended.
inline std::string DosLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

struct RewriteFixture : FakePlatform {
  static constexpr const char* kControlPath = "/MSGAREA.CTL";
  static constexpr const char* kOutputPath = "/MSGAREA.TRV";

  // A tall screen by default, so that the echo of a small case does not
  // scroll.
  explicit RewriteFixture(RunMode mode, int rows = 60) : FakePlatform(rows), run(platform) {
    run.state.Mode = mode;
    run.state.ScreenRows = rows;
    run.work_dir = files.MakeWorkDirectory("/tmp/", "work.", nullptr);
    files.AddFile(WorkFilePath(run, kSquishWorkName), "");
  }

  void ControlFile(const std::vector<std::string>& lines) { ControlText(DosLines(lines)); }
  void ControlText(const std::string& bytes) { files.AddFile(kControlPath, bytes); }
  // Lines of the Squish work file: the EchoArea lines less their keyword.
  void SquishEntries(const std::vector<std::string>& lines) {
    files.AddFile(WorkFilePath(run, kSquishWorkName), DosLines(lines));
  }
  void SqaFixEntries(const std::vector<std::string>& lines) {
    files.AddFile(WorkFilePath(run, kSqaFixWorkName), DosLines(lines));
    run.state.HaveSqaFix = true;
  }
  void EchoList(const std::vector<std::string>& lines) {
    std::string path = "/list" + std::to_string(run.state.EchoListCount + 1);
    files.AddFile(path, DosLines(lines));
    run.state.EchoListPaths.push_back(path);
    ++run.state.EchoListCount;
    run.state.EchoListGiven = true;
  }

  // Opens the files as the driver does and runs the mode.
  template <typename Mode>
  void Start(Mode mode) {
    if (!files.Exists(kControlPath)) ControlText("");
    run.control_file = TextReader(files.OpenForReading(kControlPath, nullptr), kControlPath);
    run.output_file = TextWriter(files.CreateForWriting(kOutputPath, nullptr), kOutputPath);
    if (run.state.Mode != RunMode::Desc) OpenSquishWorkFile(run);
    mode(run);
    run.output_file.Flush();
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

  Run run;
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
inline void CheckModeCases(RunMode mode, void (*run_mode)(Run&),
                           const std::function<void(RewriteFixture&)>& set_up, const Lines& head,
                           const Lines& tail, const std::vector<ModeCase>& cases) {
  for (const ModeCase& c : cases) {
    RewriteFixture fixture(mode);
    set_up(fixture);
    bool ends = std::find(c.control.begin(), c.control.end(), "End MsgArea") != c.control.end();
    const Lines& after = ends ? tail : Lines();
    fixture.ControlFile(Join(head, c.control, after));
    fixture.Start(run_mode);
    Lines expected = Join(head, c.output, after);
    EXPECT_EQ(fixture.Output(), DosLines(expected)) << c.name;
    EXPECT_EQ(fixture.Echo(), EchoOf(expected)) << c.name;
    EXPECT_EQ(fixture.run.state.AreasChanged, c.changed) << c.name;
    EXPECT_EQ(fixture.run.state.WarningsGiven, c.warnings) << c.name;
  }
}
