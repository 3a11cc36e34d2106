#include "synchroniser/area_scanner.h"

#include "common/stop.h"
#include "common/text.h"
#include "platform/file_system.h"
#include "platform/keyboard.h"
#include "platform/platform.h"
#include "synchroniser/lookups.h"
#include "synchroniser/run_state.h"

namespace {
constexpr std::string_view kKeyword = "ECHOAREA";
}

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

void ExtractEchoAreaLines(Run& run, const std::string& source_path, const std::string& work_path) {
  // Named for removal first, so that no moment is left in which an
  // interrupt would leave the new file behind; nothing else lives in the
  // run's own directory.
  run.platform.cleanup.RemoveOnInterrupt(work_path, false);
  FileFailure failure;
  auto work_handle = run.platform.files.CreateExclusive(work_path, &failure);
  if (!work_handle) ThrowFatalIoError(failure.error, "creating", work_path);
  TextWriter work(std::move(work_handle), work_path, kTextBuffer);

  if (!run.state.Aborted) {
    TextReader source = OpenHeldTextFile(run.platform.files, source_path);
    std::string scratch;
    while (!source.AtEnd()) {
      std::string_view line = source.ReadLineView(scratch, kMaxLineLength);
      std::string_view rest;
      if (line.empty() || !ExtractEchoAreaLine(line, &rest)) continue;
      if (PollForEscape(run)) break;
      work.WriteLine(rest);
    }
    source.Close();
  }
  work.Close();
}

void ParseEchoAreaEntry(std::string_view line, SquishArea& area) {
  area.Tag.clear();
  area.Path.clear();
  area.TypeFlag.clear();
  area.AddressToken.clear();
  int complete = 0;
  size_t position = 0;
  while (position < line.size()) {
    while (position < line.size() && IsSpaceOrTab(line[position])) ++position;
    size_t start = position;
    while (position < line.size() && !IsSpaceOrTab(line[position])) ++position;
    if (start == position) break;
    // The end of the line completes the last token, as a blank would.
    std::string_view token = line.substr(start, position - start);
    ++complete;
    if (complete == 1) {
      area.Tag.assign(token);
      UpperAsciiInPlace(area.Tag);
    } else if (complete == 2) {
      area.Path.assign(token);  // paths keep their case on this host
    } else if (complete == 3) {
      area.TypeFlag.assign(token);
      UpperAsciiInPlace(area.TypeFlag);
    } else if (token.size() >= 2 && token[0] == '-' && UpperAscii(token[1]) == 'P') {
      area.AddressToken.assign(token);
      UpperAsciiInPlace(area.AddressToken);
      break;
    }
  }
}

void OpenSquishWorkFile(Run& run) {
  run.squish_work_file = OpenHeldTextFile(run.platform.files, run.squish_work_path);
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
