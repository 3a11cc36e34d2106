// SPDX-License-Identifier: GPL-2.0-or-later
// The converter's configuration reader and line conversion: single
// configuration lines through the line parser, and whole runs on a
// configuration and a source as the fuzzer makes them.
//
// Input: the configuration, then the source, apart by kFileSeparator. The
// configuration names its files as it likes; list.txt and out.na exist.
#include <string>

#include "converter/config_line.h"
#include "converter/driver.h"
#include "converter/line_conversion.h"
#include "fuzz/fuzz_input.h"
#include "platform/fakes.h"

namespace naconv {
namespace {

void CheckConfigLine(std::string_view line) {
  ConfigLineMeaning meaning = ParseConfigLine(line);
  if (meaning.kind == ConfigLineKind::kAreaTag || meaning.kind == ConfigLineKind::kDesc)
    FUZZ_CHECK(meaning.range.End != 0, "an end column of 0 is refused");
  if (std::optional<ColumnRange> range = ParseColumnRange(line)) {
    FUZZ_CHECK(range->Start >= -32768 && range->Start <= 32767, "start in range");
    FUZZ_CHECK(range->End != 0, "end column");
    std::string_view cut = CutColumns(line, range->Start, range->End);
    FUZZ_CHECK(cut.size() <= 255 && cut.size() <= line.size(), "columns cut");
    FUZZ_CHECK(line.find(cut) != std::string_view::npos, "columns are a part of the line");
  }
}

}  // namespace
}  // namespace naconv

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> files =
      SplitFiles(std::string_view(reinterpret_cast<const char*>(data), size), 2);
  for (std::string_view line : SplitLines(files[0])) naconv::CheckConfigLine(line);

  FakePlatform fake;
  fake.files.AddFile("NACONV.CFG", files[0]);
  fake.files.AddFile("list.txt", files[1]);
  int status = naconv::RunNaconv(fake.platform, {"NACONV.CFG"});
  std::string screen = fake.Snapshot();
  FUZZ_CHECK(fake.files.Contents("NACONV.CFG") == files[0], "the configuration changed");
  // A configuration line shown in an error report may hold any text, so
  // only the end of the screen tells a completed run.
  const std::string completed = "\nNACONV run completed!\n";
  if (screen.size() >= completed.size() &&
      screen.compare(screen.size() - completed.size(), completed.size(), completed) == 0) {
    FUZZ_CHECK(status == 0, screen);
    bool skipped = screen.find(" line(s) to process and\nskipped ") != std::string::npos;
    FUZZ_CHECK(fake.files.Exists("NACONV.DAT") == skipped, "the log stays exactly after skips");
  } else {
    FUZZ_CHECK(status == 1, screen);
    // A refused run costs no file and leaves none of its own.
    FUZZ_CHECK(fake.files.Files() == (std::vector<std::string>{"NACONV.CFG", "list.txt"}),
               "a file left after a refused run:\n" + screen);
  }
  return 0;
}
