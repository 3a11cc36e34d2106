// SPDX-License-Identifier: GPL-2.0-or-later
// The Unix board's area file on any bytes: read or refused at a line of
// it, never a crash; what is read is written back byte for byte, in one
// piece or in ranges of lines; edits driven by the input (values taken
// from its bytes, areas removed, comments and areas added) give a file that
// reads back with those edits and every other area as it was. The main
// file's reader and the path rules run on the same bytes: a path written
// for the area file names the place the path named.
#include <algorithm>
#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "synchroniser/formats/ng_area_file.h"

namespace {

using tarnvel::NgArea;
using tarnvel::NgAreaFile;
using tarnvel::NgAreaKey;

struct Expected {
  bool removed = false;
  NgArea area;
};

void CheckPaths(std::string_view path, std::string_view base) {
  std::optional<std::string> sys_path(base);
  std::string lexical = tarnvel::LexicalNgPath(path);
  FUZZ_CHECK(tarnvel::LexicalNgPath(lexical) == lexical, "the lexical form is its own");
  std::string written = tarnvel::NgPathToWrite(path, sys_path);
  FUZZ_CHECK(tarnvel::SameNgPath(written, path, sys_path), "a written path names the same place");
  FUZZ_CHECK(tarnvel::NgPathToWrite(path, std::nullopt) == path, "no sys_path, no change");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint8_t choices = data[0];
  const uint8_t split = data[1];
  std::string bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
  std::vector<std::string_view> lines = SplitLines(bytes);
  CheckPaths(lines[0], lines.size() > 1 ? lines[1] : "/bbs");

  tarnvel::NgReadError error;
  (void)tarnvel::ReadNgMainFile(bytes, error);
  std::optional<NgAreaFile> file = NgAreaFile::Read(bytes, error);
  if (!file) {
    size_t line_count = static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1;
    FUZZ_CHECK(error.LineNumber >= 1 && error.LineNumber <= line_count, "refused at a line of it");
    FUZZ_CHECK(!error.Reason.empty(), "refused with a reason");
    return 0;
  }
  FUZZ_CHECK(file->Bytes() == bytes, "written back byte for byte");
  std::string pieces;
  auto collect = [&pieces](std::string_view text, std::string_view end) {
    pieces += text;
    pieces += end;
  };
  size_t middle = file->LineCount() == 0 ? 0 : split % (file->LineCount() + 1);
  file->EmitLines(0, middle, collect);
  file->EmitLines(middle, file->LineCount(), collect);
  FUZZ_CHECK(pieces == bytes, "written back in two ranges of lines");

  // Edits: a value taken from the input's bytes, each area in turn getting
  // what the choice bits say.
  std::string value = bytes.substr(split % (bytes.size() + 1), choices % 40);
  std::string_view kept = std::string_view(value).substr(0, value.find('\0'));
  std::vector<Expected> expected;
  for (size_t i = 0; i < file->Areas().size(); ++i) {
    Expected area{false, file->Areas()[i]};
    unsigned bits = (choices >> (i % 4 * 2)) & 3;
    if (bits == 1 && file->SetAreaString(i, NgAreaKey::kDescription, value))
      area.area.Strings[static_cast<size_t>(NgAreaKey::kDescription)] = kept;
    if (bits == 2 && file->SetAreaString(i, NgAreaKey::kPath, value)) {
      area.area.Strings[static_cast<size_t>(NgAreaKey::kPath)] = kept;
      std::string comment = "#WARNING: " + std::string(kept.substr(0, kept.find_first_of("\r\n")));
      FUZZ_CHECK(file->InsertCommentsAfterArea(i, {"", comment}), "a comment line is taken");
    }
    if (bits == 3) {
      file->RemoveArea(i);
      area.removed = true;
    }
    expected.push_back(std::move(area));
  }
  tarnvel::NgNewArea added;
  added.Tag = value;
  added.Description = value;
  added.SqaFixDescription = value;
  added.Style = {value, "Squish"};
  bool appended = (choices & 0x80) != 0 && file->AppendArea(added);

  std::string edited = file->Bytes();
  std::optional<NgAreaFile> back = NgAreaFile::Read(edited, error);
  FUZZ_CHECK(back, "the edited file reads: line " + std::to_string(error.LineNumber) + " " +
                       error.Reason);
  size_t at = 0;
  for (const Expected& area : expected) {
    if (area.removed) continue;
    FUZZ_CHECK(at < back->Areas().size(), "every area kept is there");
    const NgArea& read = back->Areas()[at++];
    FUZZ_CHECK(read.Strings == area.area.Strings, "the strings as set or as they were");
    FUZZ_CHECK(read.Style == area.area.Style, "the style as it was");
    FUZZ_CHECK(read.RenumMax == area.area.RenumMax && read.RenumDays == area.area.RenumDays,
               "the numbers as they were");
  }
  if (appended) {
    FUZZ_CHECK(at < back->Areas().size(), "the new area is there");
    const NgArea& read = back->Areas()[at++];
    FUZZ_CHECK(read.Get(NgAreaKey::kTag) == kept && read.Get(NgAreaKey::kDescription) == kept,
               "the new area's values");
    FUZZ_CHECK(read.Style == std::vector<std::string>({std::string(kept), "Squish"}),
               "the new area's style");
  }
  FUZZ_CHECK(at == back->Areas().size(), "no other area");
  return 0;
}
