// SPDX-License-Identifier: GPL-2.0-or-later
// The DOS text line reader against a plain splitter written beside it:
// lines end at CR LF, a lone CR or a lone LF, a Ctrl-Z ends the text, a
// line is cut to its first max_length characters. Small buffers put every line end
// and every Ctrl-Z on a buffer boundary sooner or later. The writer's lines
// read back as they were written, whatever the size of its writes.
#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "platform/fakes.h"
#include "platform/text_file.h"

namespace {

std::vector<std::string> PlainLines(std::string_view bytes, size_t max_length) {
  std::vector<std::string> lines;
  size_t p = 0;
  while (p < bytes.size() && bytes[p] != '\x1A') {
    std::string line;
    while (p < bytes.size() && bytes[p] != '\r' && bytes[p] != '\n' && bytes[p] != '\x1A') {
      if (line.size() < max_length) line += bytes[p];
      ++p;
    }
    if (p < bytes.size() && bytes[p] == '\r') {
      ++p;
      if (p < bytes.size() && bytes[p] == '\n') ++p;
    } else if (p < bytes.size() && bytes[p] == '\n') {
      ++p;
    }
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> ReaderLines(TextReader& reader, size_t max_length) {
  std::vector<std::string> lines;
  std::string line;
  while (!reader.AtEnd()) {
    reader.ReadLine(line, max_length);
    lines.push_back(line);
  }
  reader.ReadLine(line, max_length);
  FUZZ_CHECK(line.empty(), "a read at the end gives an empty line");
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  size_t buffer_size = 1 + data[0] % 64;
  size_t max_length = data[1] == 0xFF ? 100000 : data[1];
  size_t write_limit = data[2] % 9;
  std::string_view bytes(reinterpret_cast<const char*>(data) + 3, size - 3);

  MemoryFileSystem files;
  files.AddFile("in", std::string(bytes));
  TextReader reader(files.OpenForReading("in", nullptr), "in", buffer_size);
  std::vector<std::string> expected = PlainLines(bytes, max_length);
  FUZZ_CHECK(ReaderLines(reader, max_length) == expected, "lines as the plain splitter gives them");
  reader.Rewind();
  FUZZ_CHECK(ReaderLines(reader, max_length) == expected, "the same lines after a rewind");
  reader.Close();

  // What the writer writes, the reader reads back.
  std::vector<std::string> written;
  for (std::string_view line : SplitLines(bytes)) {
    std::string plain;
    for (char c : line)
      if (c != '\x1A') plain += c;
    written.push_back(plain);
  }
  files.LimitWrites(write_limit);
  {
    TextWriter writer(files.CreateForWriting("out", nullptr), "out", buffer_size);
    for (const std::string& line : written) writer.WriteLine(line);
    writer.Close();
  }
  TextReader back(files.OpenForReading("out", nullptr), "out", buffer_size);
  FUZZ_CHECK(ReaderLines(back, 100000) == written, "written lines read back");
  return 0;
}
