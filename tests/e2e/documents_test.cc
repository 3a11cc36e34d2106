// SPDX-License-Identifier: GPL-2.0-or-later
// The manuals against the programs. TARNVEL.DOC and NACONV.DOC show their
// examples as commands typed at a "board$ " prompt in a copy of the example
// board (at "C:\BOARD> " in their Windows sections, which the Windows
// build runs instead), each followed by excerpts of files and of the
// screen:
//
//   board$ tarnvel -Kill -MMSGAREA.CTL -TSQUISH.CFG
//   --- MSGAREA.CTL before ----------------------------------------------
//   (lines of the board's file as shipped)
//   --- MSGAREA.TRV after -----------------------------------------------
//   (lines of the file after the run)
//   --- MINE.CFG typed in -----------------------------------------------
//   (a file the reader writes before the run; written here, CR LF)
//   --- screen ----------------------------------------------------------
//   (lines of the final screen, as a batch job logs it)
//   ---------------------------------------------------------------------
//
// The examples of a manual are run here one after the other, as a reader
// would type them, in one copy of the example board; every excerpt must be
// a run of lines of what it names ("[...]" stands for lines left out). An
// example ends with exit status 0 unless a line "  Exit status: N" says
// otherwise, and leaves nothing in the work directory. The manuals and
// manual pages must also name every option that the usage screen lists,
// and no option that it does not.
//
// A command that does not run tarnvel or naconv itself (cp, diff, mv, a
// job script) is run by the host's shell in the board, with the programs
// first on PATH (and on POSIX the examples' clock: ManualShell); its
// "screen" is what it writes to standard output. In such commands the
// installed examples, /usr/share/doc/tarnvel/examples/, are the source
// tree's examples/.
//
// The examples at an "ng-board$ " prompt run the same way in one copy of
// the example Unix board (examples/ng-board, with its layout); their
// excerpts name files by their paths in it. That board is a POSIX one:
// the Windows build passes them over.
#include <algorithm>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "tests/e2e/e2e.h"
#include "tests/e2e/ng_board.h"
#include "tests/lines.h"

namespace {


// The prompts of both hosts' examples; those of the other host are read
// only to be passed over, with their excerpts.
const std::string kPrompt = std::string("  ") + kManualPrompt;
const std::string kPrompts[] = {"  board$ ", "  C:\\BOARD> "};
const std::string kNgPrompt = "  ng-board$ ";
const std::string kBoard = std::string(SOURCE_DIR) + "/examples/board";

std::string ReadSource(const std::string& relative) {
  std::ifstream in(std::string(SOURCE_DIR) + "/" + relative, std::ios::binary);
  EXPECT_TRUE(in.good()) << relative;
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

// Lines without their ends (CR LF or LF).
Lines SplitLines(const std::string& text) {
  Lines lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

bool StartsWith(const std::string& text, const std::string& start) {
  return text.compare(0, start.size(), start) == 0;
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool IsLetterOrDigit(char c) { return IsLetter(c) || (c >= '0' && c <= '9'); }

bool IsClosingFence(const std::string& line) {
  return line.size() >= 12 && StartsWith(line, "  ---") &&
         line.find_first_not_of('-', 2) == std::string::npos;
}

// "  --- NAME before ---", "  --- NAME after ---", "  --- screen ---".
bool IsOpeningFence(const std::string& line, std::string* label) {
  const std::string start = "  --- ";
  size_t dashes = line.find_last_not_of('-');
  if (!StartsWith(line, start) || dashes == std::string::npos || dashes + 1 == line.size() ||
      line[dashes] != ' ' || dashes <= start.size())
    return false;
  *label = line.substr(start.size(), dashes - start.size());
  return true;
}

struct Excerpt {
  std::string label;  // "screen", "MSGAREA.TRV after", "SQUISH.CFG before"
  size_t line_no = 0;
  Lines lines;
};

struct Example {
  std::string command;
  size_t line_no = 0;
  int exit_status = 0;
  std::vector<Excerpt> excerpts;
  bool on_ng_board = false;
};

std::vector<Example> ParseExamples(const Lines& doc) {
  std::vector<Example> examples;
  std::vector<bool> of_this_host;
  Excerpt* open = nullptr;
  for (size_t i = 0; i < doc.size(); ++i) {
    const std::string& line = doc[i];
    std::string label;
    const std::string* prompt = nullptr;
    for (const std::string& p : kPrompts)
      if (StartsWith(line, p)) prompt = &p;
    if (StartsWith(line, kNgPrompt)) prompt = &kNgPrompt;
    if (prompt != nullptr) {
      bool on_ng_board = prompt == &kNgPrompt;
      examples.push_back({line.substr(prompt->size()), i + 1, 0, {}, on_ng_board});
      of_this_host.push_back(on_ng_board ? kPrompt == kPrompts[0] : *prompt == kPrompt);
      open = nullptr;
    } else if (!examples.empty() && IsOpeningFence(line, &label)) {
      examples.back().excerpts.push_back({label, i + 1, {}});
      open = &examples.back().excerpts.back();
    } else if (open != nullptr && IsClosingFence(line)) {
      open = nullptr;
    } else if (open != nullptr) {
      open->lines.push_back(line);
    } else if (!examples.empty() && StartsWith(line, "  Exit status: ")) {
      examples.back().exit_status = std::stoi(line.substr(15));
    }
  }
  EXPECT_EQ(open, nullptr) << "an excerpt is not closed";
  std::vector<Example> ours;
  for (size_t i = 0; i < examples.size(); ++i)
    if (of_this_host[i]) ours.push_back(std::move(examples[i]));
  return ours;
}

// The excerpt's lines in `text`, one run after another; "[...]" skips any
// number of lines.
bool ContainsExcerpt(const Lines& text, const Lines& excerpt) {
  std::vector<Lines> runs(1);
  for (const std::string& line : excerpt) {
    if (line == "[...]")
      runs.emplace_back();
    else
      runs.back().push_back(line);
  }
  size_t from = 0;
  for (const Lines& run : runs) {
    if (run.empty()) continue;
    bool found = false;
    for (size_t start = from; start + run.size() <= text.size(); ++start) {
      if (std::equal(run.begin(), run.end(), text.begin() + static_cast<long>(start))) {
        from = start + run.size();
        found = true;
        break;
      }
    }
    if (!found) return false;
  }
  return true;
}

std::string Unescape(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    char c = text[++i];
    if (c == 'n') {
      out += '\n';
    } else if (c >= '0' && c <= '7') {
      int value = 0;
      for (int n = 0; n < 3 && i < text.size() && text[i] >= '0' && text[i] <= '7'; ++n, ++i)
        value = value * 8 + (text[i] - '0');
      --i;
      out += static_cast<char>(value);
    } else {
      out += c;
    }
  }
  return out;
}

struct Command {
  std::string input;                          // standard input
  std::map<std::string, std::string> environment;
  std::string program;                        // "tarnvel" or "naconv"
  Lines arguments;
};

// Whether a command runs tarnvel or naconv itself, perhaps with keys piped
// in and variables set; any other command is one for the shell.
bool RunsAProgram(std::string text) {
  size_t pipe = text.find(" | ");
  if ((StartsWith(text, "printf '") || StartsWith(text, "echo ")) && pipe != std::string::npos)
    text = text.substr(pipe + 3);
  std::istringstream words(text);
  std::string word;
  while (words >> word && word.find('=') != std::string::npos) {
  }
  return word == "tarnvel" || word == "naconv";
}

// A shell command with the installed examples' directory as the source
// tree's.
std::string WithSourceExamples(std::string text) {
  const std::string installed = "/usr/share/doc/tarnvel/examples/";
  for (size_t at = text.find(installed); at != std::string::npos; at = text.find(installed, at))
    text.replace(at, installed.size(), std::string(SOURCE_DIR) + "/examples/");
  return text;
}

// [printf 'KEYS' | | echo WORD |] [NAME=value ...] program arguments...
Command ParseCommand(std::string text) {
  Command command;
  size_t pipe = text.find(" | ");
  if (StartsWith(text, "printf '") && pipe != std::string::npos && text[pipe - 1] == '\'') {
    command.input = Unescape(text.substr(8, pipe - 9));
    text = text.substr(pipe + 3);
  } else if (StartsWith(text, "echo ") && pipe != std::string::npos) {
    command.input = text.substr(5, pipe - 5) + "\n";
    text = text.substr(pipe + 3);
  }
  std::istringstream words(text);
  std::string word;
  while (words >> word) {
    EXPECT_EQ(word.find_first_of("<>|;&'\"`$*?"), std::string::npos)
        << "not a plain command: " << text;
    size_t equals = word.find('=');
    if (command.program.empty() && equals != std::string::npos)
      command.environment[word.substr(0, equals)] = word.substr(equals + 1);
    else if (command.program.empty())
      command.program = word;
    else
      command.arguments.push_back(word);
  }
  return command;
}

// Wine's fc and findstr are stubs that write nothing and end with status 0
// whatever they are given; a real one fails on files that are not there.
// The examples of a tool that is such a stub here are run, but what they
// show and their status cannot be compared.
bool IsAStubHere(ManualShell& shell, const std::string& command) {
  static std::map<std::string, bool> stubs;
  std::string tool = command.substr(0, command.find(' '));
  if (tool != "fc" && tool != "findstr") return false;
  if (stubs.count(tool) == 0) {
    ScratchDir dir;
    ProgramOptions options;
    options.directory = dir.path();
    options.environment = {{"PATH", "/usr/bin:/bin"}};
    ProgramResult result = shell.Run(tool + " NOSUCH.1 NOSUCH.2", options);
    stubs[tool] = result.status == 0 && result.output.empty() && result.errors.empty();
  }
  return stubs[tool];
}

// Runs the examples of a manual in order on a copy of the example board
// and compares the excerpts; `commands` gets the commands run.
void CheckExamples(const std::string& document, Lines* commands) {
  Lines doc = SplitLines(ReadSource(document));
  std::vector<Example> examples = ParseExamples(doc);
  ScratchDir example_board, ng_board, temp;
  ManualShell shell;
  for (const std::string& name : ListDirectory(kBoard))
    example_board.Write(name, ReadSource("examples/board/" + name));
  CopyNgBoard(ng_board);
  for (const Example& example : examples) {
    const ScratchDir& board = example.on_ng_board ? ng_board : example_board;
    SCOPED_TRACE(document + ":" + std::to_string(example.line_no) + ": " + example.command);
    commands->push_back(example.command);

    const std::string typed_in = " typed in";
    for (const Excerpt& excerpt : example.excerpts) {
      if (!EndsWith(excerpt.label, typed_in)) continue;
      board.Write(excerpt.label.substr(0, excerpt.label.size() - typed_in.size()),
                  DosLines(excerpt.lines));
    }
    std::map<std::string, Lines> before;
    if (example.on_ng_board) {
      for (const auto& [name, record] : RecordTree(board.path()))
        if (!record.digest.empty()) before[name] = SplitLines(board.Read(name));
    } else {
      for (const std::string& name : board.List()) before[name] = SplitLines(board.Read(name));
    }
    ProgramOptions options;
    options.directory = board.path();
    options.environment = {{"PATH", "/usr/bin:/bin"}, {"TEMP", temp.path()}};
    ProgramResult result;
    if (RunsAProgram(example.command)) {
      Command command = ParseCommand(example.command);
      ASSERT_TRUE(command.program == "tarnvel" || command.program == "naconv")
          << command.program;
      for (const auto& [name, value] : command.environment) options.environment[name] = value;
      options.input = command.input;
      result = RunProgram(command.program == "tarnvel" ? TarnvelBinary() : NaconvBinary(),
                          command.arguments, options);
    } else {
      result = shell.Run(WithSourceExamples(example.command), options);
    }
    EXPECT_EQ(result.errors, "");
    EXPECT_TRUE(temp.List().empty()) << "work files left behind";
    if (!RunsAProgram(example.command) && IsAStubHere(shell, example.command)) {
      std::cout << document << ":" << example.line_no << ": " << example.command
                << ": run, but not compared: a stub on this host\n";
      continue;
    }
    EXPECT_EQ(result.status, example.exit_status) << result.output;

    for (const Excerpt& excerpt : example.excerpts) {
      SCOPED_TRACE(document + ":" + std::to_string(excerpt.line_no) + ": " + excerpt.label);
      EXPECT_FALSE(excerpt.lines.empty());
      Lines text;
      size_t blank = excerpt.label.find(' ');
      std::string name = excerpt.label.substr(0, blank);
      std::string when = blank == std::string::npos ? "" : excerpt.label.substr(blank + 1);
      if (EndsWith(excerpt.label, typed_in)) {
        continue;
      } else if (excerpt.label == "screen") {
        text = SplitLines(result.output);
      } else if (when == "before" || when == "after") {
        if (when == "before") {
          ASSERT_TRUE(before.count(name)) << name << " before the run";
          text = before[name];
        } else {
          ASSERT_TRUE(board.Exists(name)) << name << " after the run";
          text = SplitLines(board.Read(name));
        }
        ASSERT_FALSE(text.empty()) << name;
      } else {
        ADD_FAILURE() << "unknown excerpt label";
        continue;
      }
      std::string shown;
      for (const std::string& line : excerpt.lines) shown += line + "\n";
      std::string actual;
      for (const std::string& line : text) actual += line + "\n";
      EXPECT_TRUE(ContainsExcerpt(text, excerpt.lines))
          << "the manual shows:\n" << shown << "the run gave:\n" << actual;
    }
  }
}

bool AnyContains(const Lines& lines, const std::string& part, const std::string& without = "") {
  for (const std::string& line : lines)
    if (line.find(part) != std::string::npos &&
        (without.empty() || line.find(without) == std::string::npos))
      return true;
  return false;
}

// The manuals are DOS text: CR LF line ends, plain ASCII, no tabs, at most
// 79 columns.
void ExpectDosText(const std::string& document) {
  std::string text = ReadSource(document);
  ASSERT_FALSE(text.empty());
  EXPECT_TRUE(text.size() >= 2 && text.substr(text.size() - 2) == "\r\n") << document;
  size_t line_no = 1, column = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\r') {
      EXPECT_TRUE(i + 1 < text.size() && text[i + 1] == '\n')
          << document << ":" << line_no << ": a CR without an LF";
    } else if (c == '\n') {
      EXPECT_TRUE(i > 0 && text[i - 1] == '\r')
          << document << ":" << line_no << ": an LF without a CR";
      ++line_no;
      column = 0;
    } else {
      EXPECT_TRUE(c >= 32 && c < 127) << document << ":" << line_no << ": character " << int(c);
      ++column;
      EXPECT_LE(column, 79u) << document << ":" << line_no;
      if (column > 79) column = 0;  // one report per line
    }
  }
}

// The usage screen's options, as "-Align", "-B<path/file>", ...
Lines UsageOptions() {
  ScratchDir dir;
  ProgramOptions options;
  options.directory = dir.path();
  options.environment = {{"PATH", "/usr/bin:/bin"}};
  ProgramResult result = RunProgram(TarnvelBinary(), {}, options);
  Lines found;
  for (const std::string& line : SplitLines(result.output)) {
    size_t blank = line.find(' ');
    if (StartsWith(line, "-") && blank != std::string::npos &&
        line.compare(line.find_first_not_of(' ', blank), 2, ": ") == 0)
      found.push_back(line.substr(0, blank));
  }
  return found;
}

// Manual-page source as plain text: no font changes, "\-" as "-".
Lines ManPageText(const std::string& page) {
  std::string source = ReadSource(page), text;
  for (size_t i = 0; i < source.size(); ++i) {
    if (source[i] != '\\' || i + 1 == source.size()) {
      text += source[i];
      continue;
    }
    char next = source[i + 1];
    bool font = next == 'f' && i + 2 < source.size() &&
                std::string("BIRP").find(source[i + 2]) != std::string::npos;
    if (font)
      i += 2;
    else if (next == '-')
      text += '-', ++i;
    else if (next == '&' || next == 'e')
      ++i;
    else
      text += source[i];
  }
  return SplitLines(text);
}

// "-Word" options named in the text: a dash, a capital, small letters
// (file options such as -Mfile aside).
std::set<std::string> SwitchWords(const Lines& lines) {
  std::set<std::string> words;
  for (const std::string& line : lines) {
    for (size_t at = line.find('-'); at != std::string::npos; at = line.find('-', at + 1)) {
      if (at > 0 && (IsLetterOrDigit(line[at - 1]) || line[at - 1] == '-')) continue;
      char letter = at + 1 < line.size() ? line[at + 1] : ' ';
      if (letter < 'A' || letter > 'Z' || std::string("BMORT").find(letter) != std::string::npos)
        continue;
      size_t end = at + 2;
      while (end < line.size() && line[end] >= 'a' && line[end] <= 'z') ++end;
      if (end == at + 2 || (end < line.size() && IsLetterOrDigit(line[end]))) continue;
      words.insert(line.substr(at, end - at));
    }
  }
  return words;
}

// The words after "tarnvel" in command lines of the text, up to a shell
// operator.
Lines TarnvelArguments(const Lines& lines) {
  Lines arguments;
  const std::string name = "tarnvel ";
  for (const std::string& line : lines) {
    for (size_t at = line.find(name); at != std::string::npos; at = line.find(name, at + 1)) {
      if (at > 0 && std::string(" \t$|`").find(line[at - 1]) == std::string::npos) continue;
      size_t start = at + name.size();
      size_t end = line.find_first_of("|<>;&`", start);
      std::istringstream words(line.substr(start, end == std::string::npos ? end : end - start));
      std::string w;
      while (words >> w)
        if (w[0] == '-' && w.size() > 1) arguments.push_back(w);
    }
  }
  return arguments;
}

// A switch, or a file option (its letter alone when the text only names
// it). Punctuation after a word in running text is not part of it.
bool IsTarnvelArgument(std::string word) {
  while (word.size() > 2 && std::string(".,;:)'\"`").find(word.back()) != std::string::npos)
    word.pop_back();
  std::string upper;
  for (char c : word) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (upper == "-ALIGN" || upper == "-DESC" || upper == "-KILL" || upper == "-PASS") return true;
  if (upper == "--HELP" || upper == "-?" || upper == "--VERSION") return true;
  return upper.size() >= 2 && std::string("BMORT").find(upper[1]) != std::string::npos;
}

TEST(DocumentsTest, TheManualsAreDosTextOf79Columns) {
  ExpectDosText("doc/TARNVEL.DOC");
  ExpectDosText("doc/NACONV.DOC");
  // cmd.exe misreads the labels of a batch file whose lines end in LF.
  ExpectDosText("examples/nightly-kill.bat");
  ExpectDosText("doc/README.TXT");  // the Windows zip's
}

TEST(DocumentsTest, TarnvelDocExamplesAreWhatTheProgramsDo) {
  Lines commands;
  CheckExamples("doc/TARNVEL.DOC", &commands);
  // Every mode, with a file before and after.
  EXPECT_GE(commands.size(), 10u);
  for (std::string& command : commands) command += " ";
  for (const char* mode : {"-Desc", "-Align", "-Kill", "-Pass"})
    EXPECT_TRUE(AnyContains(commands, std::string(" ") + mode + " ")) << mode;
  EXPECT_TRUE(AnyContains(commands, "tarnvel -MMSGAREA.CTL")) << "add mode";
  EXPECT_TRUE(AnyContains(commands, "naconv NACONV.CFG"));
}

TEST(DocumentsTest, NaconvDocExamplesAreWhatTheProgramDoes) {
  Lines commands;
  CheckExamples("doc/NACONV.DOC", &commands);
  EXPECT_TRUE(AnyContains(commands, "naconv NACONV.CFG"));
  EXPECT_TRUE(AnyContains(commands, "tarnvel")) << "the converted list in use";
}

// The commands of sections 18 and 19 that are shown without a prompt, and
// why no test runs them.
const std::map<std::string, std::string> kCommandsNotRun = {
    {"cp /usr/share/doc/tarnvel/examples/nightly-kill /usr/local/sbin/",
     "installs the job outside the board, as root (posix_nightly_job_test runs it)"},
    {"chmod 755 /usr/local/sbin/nightly-kill", "the installed job's mode"},
    {"30 4 * * *  /usr/local/sbin/nightly-kill", "a crontab line, for cron"},
    {"schtasks /create /tn \"Tarnvel nightly\" /sc daily /st 04:30 /tr C:\\BBS\\nightly-kill.bat",
     "makes a task that the Task Scheduler runs every night: Wine has none, and a test leaves no "
     "task behind on a Windows machine (win32_nightly_job_test runs the batch file)"},
};

TEST(DocumentsTest, EveryCommandOfTheWholeJobAndTheNightlyJobIsRunOrNamedHere) {
  // Every command at a prompt of sections 18 and 19 is at one of the
  // prompts that CheckExamples runs (on POSIX or on Windows); the others,
  // shown indented by six blanks, continued on lines indented further,
  // are named in kCommandsNotRun.
  Lines doc = SplitLines(ReadSource("doc/TARNVEL.DOC"));
  auto at = [&](const std::string& heading) {
    return std::find(doc.begin(), doc.end(), heading) - doc.begin();
  };
  size_t start = at(" 18. THE WHOLE JOB: FROM THE BACKUP TO THE BBS"), end = at(" 20. WINDOWS");
  ASSERT_LT(start, end);
  ASSERT_LT(end, doc.size());
  std::map<std::string, int> prompts;
  Lines shown;
  size_t indent = 0;  // of the last command shown without a prompt
  bool in_excerpt = false;
  std::string label;
  for (size_t i = start; i < end; ++i) {
    const std::string& line = doc[i];
    if (IsOpeningFence(line, &label) || IsClosingFence(line)) {
      in_excerpt = !IsClosingFence(line);
      continue;
    }
    size_t blanks = line.find_first_not_of(' ');
    if (in_excerpt || blanks == std::string::npos) {
      indent = 0;
      continue;
    }
    if (blanks == 2 && StartsWith(line, "  C:\\")) {
      EXPECT_TRUE(StartsWith(line, kPrompts[1])) << "a prompt that no test runs: " << line;
      ++prompts["windows"];
    } else if (blanks == 2 && line.find("$ ") != std::string::npos &&
               line.find("$ ") < line.find(' ', 2)) {
      EXPECT_TRUE(StartsWith(line, kPrompts[0])) << "a prompt that no test runs: " << line;
      ++prompts["posix"];
    } else if (blanks >= 6 && indent != 0 && blanks > indent) {
      shown.back() += " " + line.substr(blanks);
      continue;
    } else if (blanks >= 6) {
      shown.push_back(line.substr(blanks));
      indent = blanks;
      continue;
    }
    indent = 0;
  }
  EXPECT_GE(prompts["windows"], 15);
  EXPECT_GE(prompts["posix"], 19);
  for (const std::string& command : shown)
    EXPECT_TRUE(kCommandsNotRun.count(command))
        << command << ": neither at a prompt nor named as not run";
  for (const auto& [command, why] : kCommandsNotRun)
    EXPECT_TRUE(std::find(shown.begin(), shown.end(), command) != shown.end())
        << command << " is named as not run, but is not shown";
}

TEST(DocumentsTest, EveryExcerptOfEveryModeHasItsFiles) {
  // Each mode's example shows the control file or SQUISH.CFG before and
  // the output after the run.
  Lines doc = SplitLines(ReadSource("doc/TARNVEL.DOC"));
  std::vector<Example> examples = ParseExamples(doc);
  for (const std::string mode : {"-Desc", "-Align", "-Kill", ""}) {
    bool before = false, after = false;
    for (const Example& example : examples) {
      bool of_mode = mode.empty() ? StartsWith(example.command, "tarnvel -M")
                                  : example.command.find(" " + mode + " ") != std::string::npos;
      if (!of_mode) continue;
      for (const Excerpt& excerpt : example.excerpts) {
        before |= excerpt.label.size() > 7 &&
                  excerpt.label.compare(excerpt.label.size() - 7, 7, " before") == 0;
        after |= excerpt.label == "MSGAREA.TRV after";
      }
    }
    EXPECT_TRUE(before && after) << (mode.empty() ? "add mode" : mode);
  }
}

TEST(DocumentsTest, EveryUsageOptionIsDescribedAndNoOtherOne) {
  Lines usage = UsageOptions();
  ASSERT_EQ(usage.size(), 9u);
  Lines doc = SplitLines(ReadSource("doc/TARNVEL.DOC"));
  Lines man = ManPageText("doc/tarnvel.1");
  std::set<std::string> switches;
  for (const std::string& option : usage) {
    SCOPED_TRACE(option);
    // In the manual: a paragraph that begins with the option as the usage
    // screen writes it.
    bool described = false;
    for (const std::string& line : doc)
      described |= line == "  " + option || StartsWith(line, "  " + option + " ");
    EXPECT_TRUE(described) << "TARNVEL.DOC";
    // In the manual page: an item of the option list.
    std::string word = option.substr(0, option.find('<'));
    bool listed = false;
    for (size_t i = 0; i + 1 < man.size(); ++i)
      listed |= man[i] == ".TP" && man[i + 1].find(word) != std::string::npos &&
                man[i + 1].find(word) <= 4;
    EXPECT_TRUE(listed) << "tarnvel.1";
    if (word.size() > 2) switches.insert(word);
  }
  for (const Lines& text : {doc, man, ManPageText("doc/naconv.1"),
                            SplitLines(ReadSource("doc/NACONV.DOC")),
                            SplitLines(ReadSource("README.md")), SplitLines(ReadSource("NEWS")),
                            SplitLines(ReadSource("examples/nightly-kill")),
                            SplitLines(ReadSource("examples/nightly-kill.bat"))}) {
    for (const std::string& word : SwitchWords(text))
      EXPECT_TRUE(switches.count(word)) << word << " is no option of tarnvel";
    for (const std::string& argument : TarnvelArguments(text))
      EXPECT_TRUE(IsTarnvelArgument(argument)) << argument << " is no argument of tarnvel";
  }
}

TEST(DocumentsTest, EveryConverterKeyIsDescribed) {
  Lines doc = SplitLines(ReadSource("doc/NACONV.DOC"));
  Lines man = ManPageText("doc/naconv.1");
  Lines sample = SplitLines(ReadSource("examples/board/NACONV.CFG"));
  for (const char* key : {"AREATAG", "DESC", "LINEID", "OUTPUTFILE", "SOURCEFILE"}) {
    bool described = false;
    for (const std::string& line : doc)
      described |= line == std::string("  ") + key ||
                   StartsWith(line, std::string("  ") + key + " ");
    EXPECT_TRUE(described) << key << " in NACONV.DOC";
    bool listed = false;
    for (size_t i = 0; i + 1 < man.size(); ++i)
      listed |= man[i] == ".TP" && StartsWith(man[i + 1], std::string(".B ") + key);
    EXPECT_TRUE(listed) << key << " in naconv.1";
    EXPECT_TRUE(AnyContains(sample, key)) << key << " in the sample NACONV.CFG";
  }
}

}  // namespace
