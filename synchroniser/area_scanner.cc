#include "synchroniser/area_scanner.h"

#include "common/stop.h"
#include "common/text.h"
#include "platform/file_system.h"
#include "platform/keyboard.h"
#include "platform/paths.h"
#include "platform/platform.h"
#include "synchroniser/lookups.h"
#include "synchroniser/run_state.h"

namespace {

constexpr std::string_view kKeyword = "ECHOAREA";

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

TextWriter CreateWorkFile(Run& run, const std::string& work_name) {
  // The work directory names the file for removal on an interrupt as it
  // makes it.
  FileFailure failure;
  const std::string work_path = WorkFilePath(run, work_name);
  auto work_handle = run.work_dir->CreateFile(work_name, &failure);
  if (!work_handle) ThrowFatalIoError(failure.error, "creating", work_path);
  return TextWriter(std::move(work_handle), work_path, kTextBuffer);
}

// Every work-file line is a moment at which ESC may stop the extraction.
bool WriteWorkLine(Run& run, TextWriter& work, std::string_view line) {
  if (PollForEscape(run)) return false;
  work.WriteLine(line);
  return true;
}

}  // namespace

bool PollForEscape(Run& run) {
  std::optional<int> key = run.platform.keyboard.Poll();
  if (key && *key == Keyboard::kEscape) run.state.Aborted = true;
  return run.state.Aborted;
}

bool PollForEscape(Run& run, size_t polls) {
  if (run.platform.keyboard.EscapeWithin(polls)) run.state.Aborted = true;
  return run.state.Aborted;
}

bool ExtractEchoAreaLine(std::string_view line, std::string_view* rest) {
  // The keyword is the first eight characters that are neither blank nor
  // tab, so blanks may stand before it and even between its letters.
  size_t gathered = 0;
  size_t position = 0;
  for (; position < line.size() && gathered < kKeyword.size(); ++position) {
    char c = line[position];
    if (IsSpaceOrTab(c)) continue;
    if (UpperAscii(c) != kKeyword[gathered]) return false;
    ++gathered;
  }
  if (gathered < kKeyword.size()) return false;
  // The character right after the keyword goes with it, whatever it is.
  *rest = position + 1 <= line.size() ? line.substr(position + 1) : std::string_view();
  return true;
}

std::string WorkFilePath(const Run& run, const std::string& name) {
  return JoinPath(run.platform.paths, run.work_dir->Path(), name);
}

TextReader OpenWorkFile(Run& run, const std::string& name) {
  FileFailure failure;
  auto handle = run.work_dir->OpenFile(name, &failure);
  if (!handle) ThrowFatalIoError(failure.error, "opening", WorkFilePath(run, name));
  return TextReader(std::move(handle), WorkFilePath(run, name));
}

void ExtractEchoAreaLines(Run& run, const std::string& source_path, const std::string& work_name) {
  TextWriter work = CreateWorkFile(run, work_name);
  if (!run.state.Aborted) {
    TextReader source = OpenHeldTextFile(run.platform.files, source_path);
    std::string scratch;
    while (!source.AtEnd()) {
      std::string_view line = source.ReadLineView(scratch, kMaxLineLength);
      std::string_view rest;
      if (line.empty() || !ExtractEchoAreaLine(line, &rest)) continue;
      if (!WriteWorkLine(run, work, rest)) break;
    }
    source.Close();
  }
  work.Close();
}

void ExtractSquishEntries(Run& run, const std::string& work_name) {
  TextWriter work = CreateWorkFile(run, work_name);
  std::string_view lines = run.squish_work_lines;
  while (!run.state.Aborted && !lines.empty()) {
    size_t end = lines.find('\n');
    if (!WriteWorkLine(run, work, lines.substr(0, end))) break;
    lines.remove_prefix(end + 1);
  }
  std::string().swap(run.squish_work_lines);  // the modes may need the memory
  work.Close();
}

void ParseEchoAreaEntry(std::string_view line, SquishArea& area) {
  area.Tag.clear();
  area.Path.clear();
  area.TypeFlag.clear();
  area.AddressToken.clear();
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
      area.Tag.assign(token);
      UpperAsciiInPlace(area.Tag);
      continue;
    }
    if (complete == 2) {
      area.Path.assign(token);  // paths keep their case on this host
      continue;
    }
    if (!type_flag_found && (complete == 3 || IsTypeFlag(token))) {
      type_flag_found = IsTypeFlag(token);
      area.TypeFlag.assign(token);
      UpperAsciiInPlace(area.TypeFlag);
    }
    if (!address_found && IsAddressFlag(token)) {
      address_found = true;
      area.AddressToken.assign(token);
      UpperAsciiInPlace(area.AddressToken);
    }
  }
}

void OpenSquishWorkFile(Run& run) {
  run.squish_work_file = OpenWorkFile(run, kSquishWorkName);
}

bool ReadSquishEntry(Run& run) {
  if (run.state.Aborted || run.squish_work_file.AtEnd()) return false;
  if (PollForEscape(run)) return false;
  ParseEchoAreaEntry(run.squish_work_file.ReadLineView(run.squish_line, kMaxLineLength), run.area);
  return true;
}

bool FindSquishArea(Run& run, const std::string& tag) {
  return run.lookups->FindSquishArea(run, tag);
}
