// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/text_file.h"

#include <cerrno>

#include <gtest/gtest.h>

#include "platform/fakes.h"
#include "tests/lines.h"
#include "platform/fatal_io_error.h"

namespace {

// Checks the splitting of text into lines, the search for line stops and the buffered writer, all
// on files held in memory. Several reader tests repeat the same bytes with buffers from one byte
// up to more than the file, because a line that lies whole in the buffer and one pieced together
// over refills take different paths. AllLines and AllLineViews gather the lines as copies and as
// views for that comparison. Failures are planted just before the call that should meet them, so
// the order of steps in those tests matters.
std::vector<std::string> AllLines(MemoryFileSystem& fs, const std::string& path, size_t max,
                                  size_t buffer = kTextBuffer) {
  TextReader reader(fs.OpenForReading(path, nullptr), path, buffer);
  return ReadAllLines(reader, max);
}

// One text and the lines it must give. The name becomes part of the test's name, so it has to be
// unique in the suite and made of plain letters or digits.
struct LineCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> lines;
};

// Test names carry the case's name, not its bytes.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class TextReaderLines : public testing::TestWithParam<LineCase> {};

// Copies each view into the result before the next read, which may overwrite the buffer or the
// scratch string that the view points into.
std::vector<std::string> AllLineViews(MemoryFileSystem& fs, const std::string& path, size_t max,
                                      size_t buffer) {
  TextReader reader(fs.OpenForReading(path, nullptr), path, buffer);
  std::vector<std::string> lines;
  std::string scratch;
  while (!reader.AtEnd()) lines.emplace_back(reader.ReadLineView(scratch, max));
  return lines;
}

TEST_P(TextReaderLines, SplitsAsDosTextOnThisHost) {
  MemoryFileSystem fs;
  fs.AddFile("f", GetParam().bytes);
  EXPECT_EQ(AllLines(fs, "f", 255), GetParam().lines);
  // With buffers so small that line ends straddle refills, and as views.
  for (size_t buffer : {1, 2, 3, 5, 4096}) {
    EXPECT_EQ(AllLines(fs, "f", 255, buffer), GetParam().lines) << buffer;
    EXPECT_EQ(AllLineViews(fs, "f", 255, buffer), GetParam().lines) << buffer;
  }
}

// Only a CR directly followed by an LF makes one end, so LF CR gives an empty line between two
// ends. An end at the very end of the text starts no further line. The literals are split after
// \x1A because a hex escape would swallow the letters a, c and d that follow, and the NUL case
// states its length because a plain literal would stop at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextReaderLines,
    testing::Values(
        LineCase{"Empty", "", {}},
        LineCase{"CrLf", "a\r\nb\r\n", {"a", "b"}},
        LineCase{"LoneLf", "a\nb\n", {"a", "b"}},
        LineCase{"LoneCr", "a\rb\r", {"a", "b"}},
        LineCase{"LfCrIsTwoEnds", "a\n\rb", {"a", "", "b"}},
        LineCase{"NoFinalLineEnd", "a\r\nlast", {"a", "last"}},
        LineCase{"EmptyLines", "\r\n\r\nx\r\n", {"", "", "x"}},
        LineCase{"CtrlZEndsText", "a\r\n\x1A" "after\r\n", {"a"}},
        LineCase{"CtrlZInsideALine", "ab\x1A" "cd\r\n", {"ab"}},
        LineCase{"NulIsACharacter", std::string("a\0b\n", 4), {std::string("a\0b", 3)}}),
    [](const testing::TestParamInfo<LineCase>& info) { return info.param.name; });

// The searches look at sixteen or eight bytes at a time: a stop in every
// place of a block, behind every kind of byte that is close to a stop
// without being one.
TEST(FindLineStopTest, FindsTheFirstStopWhereverItStands) {
  // Neighbours of the three stops, the stops with their high bit set (8D, 8A, 9A), and some other
  // values. The length is given because the list holds a NUL.
  const std::string near_misses("\t\x0B\x0C\x0E\x19\x1B\x1C\x8D\x8A\x9A\xFF\x00 ", 13);
  // With SSE2, FindLineStop leaves fewer than 16 bytes to the search by words, so that one is also
  // run alone over the whole text.
  for (auto find : {FindLineStop, FindLineStopByWords}) {
    for (char filler : near_misses) {
      for (char stop : {'\r', '\n', '\x1A'}) {
        // Up to 37, so that the later stop at 39 still lies inside the 40 bytes. These are two
        // blocks of sixteen and one word, or five words.
        for (size_t at = 0; at < 38; ++at) {
          std::string text(40, filler);
          text[at] = stop;
          text[at + 2] = '\r';  // a later stop must not win
          EXPECT_EQ(find(text.data(), text.data() + text.size()) - text.data(),
                    static_cast<ptrdiff_t>(at))
              << int{static_cast<unsigned char>(filler)} << " " << int{stop} << " " << at;
        }
      }
      // Lengths at and around the block sizes: 41 is two blocks of sixteen, one word and a single
      // byte.
      for (size_t size : {0, 7, 8, 15, 16, 17, 41}) {
        std::string none(size, filler);
        EXPECT_EQ(find(none.data(), none.data() + size), none.data() + size) << size;
      }
    }
  }
}

TEST(TextReaderTest, EachLineTellsHowItEnded) {
  // In the second text a CR joins only an LF right behind it, which gives LF, CR LF, CR, CR LF.
  // The third is cut at 4 characters and must still report the end that follows the skipped rest.
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"a\r\nb\nc\rd", {"\r\n", "\n", "\r", ""}},
      {"\n\r\n\r\r\n", {"\n", "\r\n", "\r", "\r\n"}},
      {"long line\r\nx\x1A\r\n", {"\r\n", ""}},
      {"", {}},
  };
  for (const auto& [bytes, ends] : cases) {
    MemoryFileSystem fs;
    fs.AddFile("f", bytes);
    // Line ends that straddle refills, lines read as copies and as views.
    for (size_t buffer : {1, 2, 3, 4096}) {
      for (bool views : {false, true}) {
        TextReader reader(fs.OpenForReading("f", nullptr), "f", buffer);
        std::vector<std::string> seen;
        std::string scratch;
        while (!reader.AtEnd()) {
          if (views)
            reader.ReadLineView(scratch, 4);
          else
            reader.ReadLine(scratch, 4);
          seen.emplace_back(reader.LastLineEnd());
        }
        EXPECT_EQ(seen, ends) << testing::PrintToString(bytes) << " buffer " << buffer;
      }
    }
  }
}

TEST(TextReaderTest, TheFirstLineEndIsFoundAndTheReadingStartsAgain) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"one\ntwo\r\n", "\n"},
      {"one\rtwo\n", "\r"},
      {"one\r\ntwo\n", "\r\n"},
      {std::string(300, 'x') + "\n", "\n"},
      {"no line end", ""},
      {"one\x1A\r\n", ""},
      {"", ""},
  };
  for (const auto& [bytes, end] : cases) {
    MemoryFileSystem fs;
    fs.AddFile("f", bytes);
    TextReader reader(fs.OpenForReading("f", nullptr), "f", 7);
    // Moves the reader off the start, so that FirstLineEnd has to rewind before it looks.
    NextLine(reader, 255);
    EXPECT_EQ(reader.FirstLineEnd(), end) << testing::PrintToString(bytes);
    // Without a stop find_first_of gives npos, which the minimum brings down to the size of the
    // text; 255 is the limit of the read.
    EXPECT_EQ(NextLine(reader, 255), bytes.substr(0, std::min({bytes.find_first_of("\r\n\x1A"),
                                                              bytes.size(), size_t{255}})));
  }
  EXPECT_EQ(TextReader().FirstLineEnd(), "");
}

TEST(TextReaderTest, CutsLongLinesAndSkipsTheirRest) {
  MemoryFileSystem fs;
  fs.AddFile("f", std::string(300, 'x') + "\r\nnext\r\n");
  // With 7 the long line is pieced together over many refills; with 4096 it is cut straight from
  // the buffer.
  for (size_t buffer : {7, 4096}) {
    for (const auto& lines : {AllLines(fs, "f", 255, buffer), AllLineViews(fs, "f", 255, buffer)}) {
      ASSERT_EQ(lines.size(), 2u);
      EXPECT_EQ(lines[0], std::string(255, 'x'));
      EXPECT_EQ(lines[1], "next");
    }
  }
}

TEST(TextReaderTest, ReadingAtTheEndGivesAnEmptyLineAndRewindStartsAgain) {
  MemoryFileSystem fs;
  fs.AddFile("f", "one\r\n");
  TextReader reader(fs.OpenForReading("f", nullptr), "f");
  EXPECT_EQ(NextLine(reader, 255), "one");
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_EQ(NextLine(reader, 255), "");
  reader.Rewind();
  // Rewind has to clear the remembered end of file too, or Fill would go on refusing to read.
  EXPECT_FALSE(reader.AtEnd());
  EXPECT_EQ(NextLine(reader, 255), "one");
}

TEST(TextReaderTest, AReaderWithoutAFileIsAtItsEnd) {
  TextReader reader;
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_EQ(NextLine(reader, 255), "");
  reader.Rewind();
  reader.Close();
}

TEST(TextReaderTest, FailuresAreFatal) {
  MemoryFileSystem fs;
  fs.AddFile("f", "one\r\n");
  TextReader reader(fs.OpenForReading("f", nullptr), "f");
  // The constructor reads nothing, so the first read is the one AtEnd makes.
  fs.FailAt(MemoryFileSystem::Operation::kRead, 1, EIO);
  try {
    reader.AtEnd();
    FAIL() << "no error";
  } catch (const FatalIoError& error) {
    EXPECT_EQ(error.error, EIO);
    EXPECT_EQ(error.path, "f");
  }
  // The failed read leaves the handle in place, so Rewind and Close still reach it and report
  // their own failures.
  fs.FailAt(MemoryFileSystem::Operation::kRewind, 1, EBADF);
  EXPECT_THROW(reader.Rewind(), FatalIoError);
  fs.FailAt(MemoryFileSystem::Operation::kClose, 1, EIO);
  EXPECT_THROW(reader.Close(), FatalIoError);
}

TEST(TextWriterTest, EndsEveryLineWithCrLfAndSurvivesShortWrites) {
  MemoryFileSystem fs;
  // Fewer bytes than the writer's buffer holds, so that flushing a full buffer takes more than one
  // write.
  fs.LimitWrites(3);
  TextWriter writer(fs.CreateForWriting("out", nullptr), "out", 4);
  writer.WriteLine("first line");
  writer.Write("a");
  writer.WriteLine("");
  writer.WriteLine("");
  writer.Close();
  EXPECT_EQ(fs.Contents("out"), "first line\r\na\r\n\r\n");
}

TEST(TextWriterTest, LinesEndAsTheWriterIsTold) {
  for (std::string_view end : {"\n", "\r", "\r\n"}) {
    MemoryFileSystem fs;
    // Smaller than "first", so that the text goes through WriteThrough.
    TextWriter writer(fs.CreateForWriting("out", nullptr), "out", 3);
    writer.SetLineEnd(end);
    writer.WriteLine("first");
    writer.WriteLine("");
    writer.Close();
    EXPECT_EQ(fs.Contents("out"), "first" + std::string(end) + std::string(end));
  }
}

TEST(TextWriterTest, AWriterWithoutAFileFailsInsteadOfLosingText) {
  TextWriter writer;
  // A default writer has a capacity of 0, so this text goes to WriteThrough, which throws.
  EXPECT_THROW(writer.WriteLine("lost"), FatalIoError);
}

TEST(TextWriterTest, WriteAndCloseFailuresAreFatal) {
  MemoryFileSystem fs;
  TextWriter writer(fs.CreateForWriting("out", nullptr), "out");
  writer.WriteLine("x");
  // The line still lies in the buffer, so the failure meets the Flush below and not the WriteLine
  // above.
  fs.FailAt(MemoryFileSystem::Operation::kWrite, 1, ENOSPC);
  try {
    writer.Flush();
    FAIL() << "no error";
  } catch (const FatalIoError& error) {
    EXPECT_EQ(error.error, ENOSPC);
    EXPECT_EQ(error.operation, "writing");
  }
  // Nothing is written to this one, so its Close has nothing to flush and fails at closing the
  // handle.
  TextWriter closing(fs.CreateForWriting("other", nullptr), "other");
  fs.FailAt(MemoryFileSystem::Operation::kClose, 1, EIO);
  EXPECT_THROW(closing.Close(), FatalIoError);
}

}  // namespace
