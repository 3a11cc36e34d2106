// SPDX-License-Identifier: GPL-2.0-or-later
// What the reading and writing tests expect of lines, files and edited
// files is what the BBS's own loader read from the same bytes, run by hand
// on each; where this reader refuses what the loader takes, the test says
// so. Where tables stand and how paths compare are this program's rules.
#include "synchroniser/formats/ng_area_file.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tarnvel {
namespace {

using namespace std::string_literals;

// A helper that returns a value cannot use ASSERT_TRUE, which needs a void function, so a refused
// file is reported with EXPECT_TRUE and an empty NgAreaFile is returned in its place. The test
// then runs on with no areas, which is why tests that index Areas() mostly assert its size first.
NgAreaFile ReadOrFail(const std::string& bytes) {
  NgReadError error;
  std::optional<NgAreaFile> file = NgAreaFile::Read(bytes, error);
  EXPECT_TRUE(file) << "line " << error.LineNumber << ": " << error.Reason;
  return file ? std::move(*file) : NgAreaFile();
}

// The line the loader refuses, 0 when it reads the file.
size_t RefusedLine(const std::string& bytes) {
  NgReadError error;
  // Refusals count lines from 1, so 0 is free to stand for a file that was read.
  if (NgAreaFile::Read(bytes, error)) return 0;
  EXPECT_FALSE(error.Reason.empty());
  return error.LineNumber;
}

// Sets the kind and the one member that goes with it. The other members keep their defaults, and
// because the value test compares all of them, a reading that leaves stray text, a number or words
// behind fails as well.
NgValue String(std::string text) {
  NgValue value;
  value.Kind = NgValueKind::kString;
  value.Text = std::move(text);
  return value;
}
NgValue Integer(int32_t number) {
  NgValue value;
  value.Kind = NgValueKind::kInteger;
  value.Number = number;
  return value;
}
NgValue Words(std::vector<std::string> words) {
  NgValue value;
  value.Kind = NgValueKind::kStringArray;
  value.Words = std::move(words);
  return value;
}

// One line together with the key and value it must give. The key is compared as the reader returns
// it, so a key written in quotes is expected with its quotes.
struct ValueCase {
  std::string line;
  std::string key;
  NgValue value;
};

TEST(ReadNgLineTest, ReadsValuesAsTheLoaderDoes) {
  const ValueCase cases[] = {
      {R"(name = "a")", "name", String("a")},
      {R"(  tag="FIDO.SYSOP"   # joined in 1994)", "tag", String("FIDO.SYSOP")},
      {R"(description = "a\\b\"c\nd\re\tf\x41\x4g\u00e9\q")", "description",
       String("a\\b\"c\nd\re\tfAx4gu00e9q")},
      {R"(name = "ab\x00cd")", "name", String("ab")},
      // A lone backslash at the end: the loader stores a NUL there.
      {R"(name = "abc\)", "name", String("abc")},
      {R"(name = "abc # not a comment   )", "name", String("abc # not a comment")},
      {R"(name = "abc" junk "more")", "name", String("abc")},
      {R"("name" = "x")", "\"name\"", String("x")},
      {"description = \"Caf\x82 \xb0\xb1\xb2 \xff\"", "description",
       String("Caf\x82 \xb0\xb1\xb2 \xff")},
      // A lone CR and a Ctrl-Z are bytes of the line; what follows a value
      // is not read.
      {"name = \"a\"\rtag = \"T\"", "name", String("a")},
      {"tag = \"T\"\x1a", "tag", String("T")},
      // The loader sees a line up to its first NUL.
      {"name = \"ab\0cd\""s, "name", String("ab")},
      {"tag = \"T\"" + std::string(5000, ' '), "tag", String("T")},
      {"description = \"" + std::string(4079, 'd') + "\"", "description",
       String(std::string(4079, 'd'))},
      // Integers as strtol reads them into a 64-bit long, of which an int
      // is kept.
      {"renum_max = 12abc", "renum_max", Integer(12)},
      {"renum_max = +5", "renum_max", Integer(5)},
      {"renum_max = 99999999999", "renum_max", Integer(1215752191)},
      {"renum_max = 99999999999999999999", "renum_max", Integer(-1)},
      {"renum_max = -99999999999999999999", "renum_max", Integer(0)},
      {"renum_max = 0x10", "renum_max", Integer(0)},
      {"renum_max=-7 # days", "renum_max", Integer(-7)},
      // Arrays on one line, closed or not.
      {R"(style = ["Squish", "Echo"])", "style", Words({"Squish", "Echo"})},
      {R"(style = ["Squish", "Echo")", "style", Words({"Squish", "Echo"})},
      {R"(style = ["a" "b", "c"] tail)", "style", Words({"a", "b", "c"})},
      {R"(style=["Pub","Echo"]#x)", "style", Words({"Pub", "Echo"})},
      {"style = []", "style", Words({})},
  };
  for (const ValueCase& c : cases) {
    NgLineReading reading = ReadNgLine(c.line);
    // A wrong kind ends the test here, with the reader's reason in the message, since the name and
    // value of such a reading would mean nothing.
    ASSERT_EQ(reading.Kind, NgLineKind::kKeyValue) << c.line << ": " << reading.Reason;
    EXPECT_EQ(reading.Name, c.key) << c.line;
    EXPECT_EQ(reading.Value.Kind, c.value.Kind) << c.line;
    EXPECT_EQ(reading.Value.Text, c.value.Text) << c.line;
    EXPECT_EQ(reading.Value.Number, c.value.Number) << c.line;
    EXPECT_EQ(reading.Value.Words, c.value.Words) << c.line;
  }
}

// Length matters even for comments. A # with 4094 more bytes is 4095 long and fits; 5000 # signs
// are longer, but what lies past the limit again starts with #, so it is still a comment. Values
// that no area key uses, such as inline tables and arrays left open, must still read as key lines,
// or a file that the loader takes would be refused because of them.
TEST(ReadNgLineTest, TellsTheKindOfEveryOtherLine) {
  const std::pair<std::string, NgLineKind> cases[] = {
      {"", NgLineKind::kBlank},
      {" \t\v\f\r", NgLineKind::kBlank},
      {"\0garbage"s, NgLineKind::kBlank},
      {"# a comment", NgLineKind::kComment},
      {"   # [[area]]", NgLineKind::kComment},
      {"#" + std::string(4094, 'x'), NgLineKind::kComment},
      {std::string(5000, '#'), NgLineKind::kComment},
      {"[[area]]", NgLineKind::kAreaHeader},
      {" [[ area ]] # the next one", NgLineKind::kAreaHeader},
      {"[[division]]", NgLineKind::kDivisionHeader},
      {"[[areas]]", NgLineKind::kOtherHeader},
      {"[x.y]", NgLineKind::kOtherHeader},
      {"[]", NgLineKind::kOtherHeader},
      {"x = true-x", NgLineKind::kKeyValue},
      {"x = {a = 1, b = [1, 2], c = {d = \"e\"}}", NgLineKind::kKeyValue},
      {"x = [{a = 1}, {b = \"c\"}]", NgLineKind::kKeyValue},
      {"x = [1, -2", NgLineKind::kKeyValue},
  };
  for (const auto& [line, kind] : cases)
    EXPECT_EQ(ReadNgLine(line).Kind, kind) << line << ": " << ReadNgLine(line).Reason;
}

// The last two cases are 4096 bytes long, one more than the longest that fits: the description has
// 15 bytes before its text, 4080 of text and a closing quote. What spills over, an x or a lone
// quote, does not read as a line. Quoted keys are refused inside an inline table, although they
// are taken at the start of a line, and an array directly inside an array is refused, although
// tables inside arrays are taken.
TEST(ReadNgLineTest, RefusesWhatTheLoaderRefuses) {
  const std::string cases[] = {
      "name = 'x'",
      R"("Echo"])",  // the second line of an array split over two
      "just words",
      "= 5",
      "name =",
      "foo = bar",
      "x = truex",
      "[[area]]x",
      "[[area]",
      "[x",
      "[a..b]",
      R"(style = ["a", b])",
      "x = [[1]]",
      "x = {\"a\" = 1}",
      "x = {a 1}",
      "\x1a",
      "#" + std::string(4095, 'x'),
      "description = \"" + std::string(4080, 'd') + "\"",
  };
  for (const std::string& line : cases) {
    NgLineReading reading = ReadNgLine(line);
    EXPECT_EQ(reading.Kind, NgLineKind::kUnreadable) << line;
    EXPECT_FALSE(reading.Reason.empty()) << line;
  }
}

// Where the loader's reading depends on its memory, or it would read one
// line as two, the reader refuses what the loader may take.
TEST(ReadNgLineTest, RefusesWhatTheLoaderReadsByChance) {
  // A closing backslash is accepted in a plain string but refused here, inside an array or an
  // inline table. In the third case the description fills exactly 4095 bytes, 15 + 4079 + 1, so
  // the rest would count as a tag line of its own; the same length followed by blanks or a comment
  // is accepted.
  const std::string cases[] = {
      R"(style = ["a\)",
      R"(x = {a = "b\)",
      "description = \"" + std::string(4079, 'd') + "\"tag = \"SNEAK\"",
  };
  for (const std::string& line : cases) EXPECT_EQ(ReadNgLine(line).Kind, NgLineKind::kUnreadable);
}

// The span is half open and takes in the quotes, so an edit can put a newly quoted string there
// and leave the spacing and the comment alone. In the first line it runs from 11 to 16. A string
// left open ends before the trailing blanks.
TEST(ReadNgLineTest, GivesTheValueSpanThatAnEditReplaces) {
  std::string line = R"(   tag  =  "old" # kept)";
  NgLineReading reading = ReadNgLine(line);
  EXPECT_EQ(line.substr(reading.ValueBegin, reading.ValueEnd - reading.ValueBegin), R"("old")");
  line = R"(name = "open to the end   )";
  reading = ReadNgLine(line);
  EXPECT_EQ(line.substr(reading.ValueBegin, reading.ValueEnd - reading.ValueBegin),
            R"("open to the end)");
}

TEST(ReadNgLineTest, ParsesAFullLineOfNestedTablesWithoutRunningOutOfStack) {
  // Each pass adds one more level in three bytes, so a full line nests more than 1300 tables deep.
  // A parser that recursed heavily for each brace could exhaust the stack here.
  std::string line = "x = ";
  while (line.size() + 3 <= kNgLineLimit) line += "{a=";
  EXPECT_EQ(ReadNgLine(line).Kind, NgLineKind::kUnreadable);  // the last has no value
  line = "x = ";
  while (line.size() + 4 <= kNgLineLimit - 1) line += "{a=";
  // The loop above stops early enough to leave room for this digit. It gives the innermost table a
  // value, and the braces that are still open do not make the line unreadable.
  line += "1";
  EXPECT_EQ(ReadNgLine(line).Kind, NgLineKind::kKeyValue);
}

const std::string kBoard =
    "# Message areas of the example board\n"
    "\n"
    "[[division]]\n"
    "name = \"Fido\"\n"
    "key = \"fido\"\n"
    "level = 10\n"
    "\n"
    "# Netmail\n"
    "# (routed by the tosser)\n"
    "[[area]]\n"
    "name = \"NETMAIL\"\n"
    "path = \"msg/netmail\"\n"
    "style = [\"Pvt\", \"Net\", \"Squish\"]\n"
    "\n"
    "[[area]]\n"
    "name     = \"SYSOPS_DOT_CHAT\"\n"
    "# desc = \"old\"\n"
    "division = \"fido\"\n"
    "renum_max = 500\n"
    "tag      = \"SYSOPS.CHAT\"   # since 1994\n"
    "# a note after the keys\n"
    "\n"
    "# --- local areas ---\n"
    "\n"
    "[[area]]\n";

// Line numbers in a Place and in KeyLine count from 0, unlike those in NgReadError, which count
// from 1.
TEST(NgAreaFileTest, ReadsTheAreasAndWhereTheyStand) {
  NgAreaFile file = ReadOrFail(kBoard);
  ASSERT_EQ(file.Divisions().size(), 1u);
  EXPECT_EQ(file.Divisions()[0].Key, "fido");
  EXPECT_EQ(file.Divisions()[0].Level, 10);
  ASSERT_EQ(file.Areas().size(), 3u);

  const NgArea& netmail = file.Areas()[0];
  EXPECT_EQ(netmail.Get(NgAreaKey::kName), "NETMAIL");
  // The extra parentheses keep the commas in the braces from splitting the macro's arguments.
  EXPECT_EQ(netmail.Style, (std::vector<std::string>{"Pvt", "Net", "Squish"}));
  EXPECT_FALSE(netmail.Has(NgAreaKey::kTag));
  EXPECT_EQ(netmail.Place.FirstLine, 7u);  // its two comment lines
  EXPECT_EQ(netmail.Place.HeaderLine, 9u);
  EXPECT_EQ(netmail.Place.LastLine, 12u);
  EXPECT_EQ(netmail.Place.NextTableLine, 14u);

  const NgArea& sysops = file.Areas()[1];
  EXPECT_EQ(sysops.Get(NgAreaKey::kTag), "SYSOPS.CHAT");
  EXPECT_EQ(sysops.Get(NgAreaKey::kDivision), "fido");
  EXPECT_EQ(sysops.RenumMax, 500);
  EXPECT_EQ(sysops.KeyLine[static_cast<size_t>(NgAreaKey::kTag)], 19u);
  EXPECT_EQ(sysops.Place.FirstLine, 14u);  // a blank line above: no own comments
  // This is the line of the last key, not of the note below it. A key added later goes between the
  // two.
  EXPECT_EQ(sysops.Place.LastLine, 19u);
  EXPECT_EQ(sysops.Place.NextTableLine, 24u);

  const NgArea& empty = file.Areas()[2];
  EXPECT_EQ(empty.Place.LastLine, 24u);
  EXPECT_EQ(empty.Place.NextTableLine, 25u);
}

// A key given twice counts with its last value, and only that value's type is judged, so tag = 5
// does no harm once a string follows. Key names are compared exactly: "tag" in quotes and Tag are
// both different keys from tag.
TEST(NgAreaFileTest, ReadsTheTablesAsTheLoaderDoes) {
  struct FileCase {
    std::string bytes;
    std::string tag;  // of the first area
  };
  const FileCase cases[] = {
      {"[[area]]\ntag = \"A\"\ntag = \"B\"\n", "B"},
      // A key after [] or after another table is not the area's.
      {"[[area]]\ntag = \"A\"\n[]\ntag = \"ROOT\"\n", "A"},
      {"[[area]]\ntag = \"A\"\n[extra]\ntag = \"X\"\n", "A"},
      {"[[area]]\n\"tag\" = \"Q\"\ntag = \"A\"\nTag = \"C\"\n", "A"},
      // A wrong type that a later key puts right.
      {"[[area]]\ntag = 5\ntag = \"A\"\n", "A"},
      // An inline table of the top level, then the table it is.
      {"x = {a = 1}\n[x]\nb = 2\n[[area]]\ntag = \"A\"\n", "A"},
      {"[[area]]\r\ntag = \"A\"\r\n", "A"},
      {"[[area]]\ntag = \"A\"", "A"},
  };
  for (const FileCase& c : cases) {
    NgAreaFile file = ReadOrFail(c.bytes);
    ASSERT_EQ(file.Areas().size(), 1u) << c.bytes;
    EXPECT_EQ(file.Areas()[0].Get(NgAreaKey::kTag), c.tag) << c.bytes;
  }
}

TEST(NgAreaFileTest, RefusesTheTablesTheLoaderRefusesAtTheirLine) {
  const std::pair<std::string, size_t> cases[] = {
      {"[[area]]\nname = true\n", 2},
      {"[[area]]\ntag = \"A\"\nrenum_max = \"5\"\n", 3},
      {"[[area]]\nstyle = \"Squish\"\n", 2},
      {"[[area]]\nstyle = [1, 2]\n", 2},
      {"[[division]]\nlevel = \"x\"\n", 2},
      {"[area]\nname = \"x\"\n", 1},
      {"[[area]]\nname = \"a\"\n[area.x]\n", 3},
      {"[area.x]\n[[area]]\n", 2},
      {"area = 5\n", 1},
      // Areas as inline tables: the loader takes them; this reader does not.
      {"area = [{name = \"inl\", tag = \"I\"}]\n[[area]]\n", 1},
      {"[[area]]\n[]\ndivision = \"x\"\n", 3},
      {"x = 1\n[x]\n", 2},
      {"x = {a = 1}\n[x.a]\n", 2},
      {"[[area]]\nstyle = [\"Squish\",\n  \"Echo\"]\n", 3},
      {"[[area]]\ntag = \"T\"\n\x1a", 3},
  };
  for (const auto& [bytes, line] : cases) EXPECT_EQ(RefusedLine(bytes), line) << bytes;
}

// Areas are addressed by their index and not by their tag, so an edit of index 1 must leave the
// first area with the same tag as it was.
TEST(NgAreaFileTest, KeepsEveryAreaOfATagGivenTwice) {
  NgAreaFile file = ReadOrFail("[[area]]\ntag = \"DUP\"\ndescription = \"one\"\n"
                               "[[area]]\ntag = \"DUP\"\ndescription = \"two\"\n");
  ASSERT_EQ(file.Areas().size(), 2u);
  ASSERT_TRUE(file.SetAreaString(1, NgAreaKey::kDescription, "second"));
  EXPECT_EQ(file.Bytes(), "[[area]]\ntag = \"DUP\"\ndescription = \"one\"\n"
                          "[[area]]\ntag = \"DUP\"\ndescription = \"second\"\n");
}

// Line ends are kept for each line as read, as is a missing one at the end of the file. The lone
// CR in the last case belongs to its line; treating it as a line end would split the line into two
// keys.
TEST(NgAreaFileTest, WritesBackWhatItReadByteForByte) {
  const std::string files[] = {
      kBoard,
      "",
      "[[area]]\r\ntag = \"A\"\r\n\r\n# \xb0\xb1 CP437\r\n",
      "[[area]]\ntag = \"A\" # no line end at the end",
      "[[area]]\ntag = \"T\"\x1a\n\n\n",
      "[[area]]\nname = \"a\"\rnot = \"a line\"\n",
  };
  for (const std::string& bytes : files) EXPECT_EQ(ReadOrFail(bytes).Bytes(), bytes);
}

TEST(NgAreaFileTest, SetsAStringInPlaceKeepingTheRestOfItsLine) {
  NgAreaFile file = ReadOrFail(kBoard);
  // The quotes and the closing backslash in this value must be escaped. Left bare, the first quote
  // would end the string early when the file is read again.
  ASSERT_TRUE(file.SetAreaString(1, NgAreaKey::kTag, "SYSOPS \"CHAT\"\\"));
  ASSERT_TRUE(file.SetAreaString(1, NgAreaKey::kName, "\x82t\xe9"));
  std::string expected = kBoard;
  // The counts 28 and 24 are the lengths of the old key, padding and quoted value. Replacing just
  // those bytes leaves the line end and the comment after the tag in the expected text.
  expected.replace(expected.find("name     = \"SYSOPS_DOT_CHAT\""), 28,
                   "name     = \"\x82t\xe9\"");
  expected.replace(expected.find("tag      = \"SYSOPS.CHAT\""), 24,
                   "tag      = \"SYSOPS \\\"CHAT\\\"\\\\\"");
  EXPECT_EQ(file.Bytes(), expected);
  // Comparing bytes shows where the edit went; reading them again shows that the escaped text and
  // the bytes above 127 come back as the values that were set.
  NgAreaFile again = ReadOrFail(file.Bytes());
  EXPECT_EQ(again.Areas()[1].Get(NgAreaKey::kTag), "SYSOPS \"CHAT\"\\");
  EXPECT_EQ(again.Areas()[1].Get(NgAreaKey::kName), "\x82t\xe9");
}

// Editing the first path would change the file without changing what is read from it, because the
// second one counts.
TEST(NgAreaFileTest, SetsTheKeyTheLoaderReadsOfTwo) {
  NgAreaFile file = ReadOrFail("[[area]]\npath = \"first\"\npath = \"second\" # wins\n");
  ASSERT_TRUE(file.SetAreaString(0, NgAreaKey::kPath, "/new"));
  EXPECT_EQ(file.Bytes(), "[[area]]\npath = \"first\"\npath = \"/new\" # wins\n");
}

TEST(NgAreaFileTest, AddsAMissingKeyAfterTheTablesLastKeyLaidOutAsIt) {
  NgAreaFile file = ReadOrFail(kBoard);
  ASSERT_TRUE(file.SetAreaString(1, NgAreaKey::kPath, "/msg/first"));
  // A second set must find the line added by the first and replace its value; otherwise the table
  // would hold two path lines.
  ASSERT_TRUE(file.SetAreaString(1, NgAreaKey::kPath, "/msg/sysops"));  // the line added, set again
  ASSERT_TRUE(file.SetAreaString(1, NgAreaKey::kDescription, "Sysops"));
  ASSERT_TRUE(file.SetAreaString(2, NgAreaKey::kPath, "msg/local"));  // a table without keys
  std::string expected = kBoard;
  // The new keys follow the tag line in the order they were added, above the note. They copy its
  // padding, which puts the equals sign in column 9, counted from 0; description has 11 letters,
  // too long for that, and gets a single space. The tag's own comment is not copied.
  expected.insert(expected.find("# a note after the keys"),
                  "path     = \"/msg/sysops\"\n"
                  "description = \"Sysops\"\n");
  expected += "path = \"msg/local\"\n";
  EXPECT_EQ(file.Bytes(), expected);

  // The layout copied includes the indent and the tabs around the equals sign. The last line had
  // no line end, so it receives the CR LF used above it before the new line is written.
  NgAreaFile tabbed = ReadOrFail("[[area]]\r\n\ttag\t=\t\"A\"");
  ASSERT_TRUE(tabbed.SetAreaString(0, NgAreaKey::kPath, "p"));
  EXPECT_EQ(tabbed.Bytes(), "[[area]]\r\n\ttag\t=\t\"A\"\r\n\tpath\t=\t\"p\"\r\n");
}

// Inserted lines come after the keys added to the same area, since a comment between them would
// split the table's keys. Empty strings are accepted and give blank lines.
TEST(NgAreaFileTest, InsertsCommentsAfterATableAndItsAddedKeys) {
  NgAreaFile file = ReadOrFail(kBoard);
  ASSERT_TRUE(file.SetAreaString(0, NgAreaKey::kTag, "NET"));
  ASSERT_TRUE(file.InsertCommentsAfterArea(0, {"", "#WARNING: one", "#two", ""}));
  std::string expected = kBoard;
  std::string style = "style = [\"Pvt\", \"Net\", \"Squish\"]\n";
  expected.insert(expected.find(style) + style.size(), "tag = \"NET\"\n\n#WARNING: one\n#two\n\n");
  EXPECT_EQ(file.Bytes(), expected);
}

TEST(NgAreaFileTest, RefusesCommentsThatTheLoaderWouldReadAsSomething) {
  NgAreaFile file = ReadOrFail(kBoard);
  const std::vector<std::string> refused[] = {
      {"#ok", "not a comment"}, {"#a\nb = 1"}, {"#a\rb"}, {"#\0"s}, {"#" + std::string(4095, 'x')}};
  // A list is taken whole or not at all: the first one begins with a valid comment, yet nothing of
  // it may appear in the file. The other lists hold a line feed, a CR, a NUL and a line of 4096
  // bytes.
  for (const auto& comments : refused) EXPECT_FALSE(file.InsertCommentsAfterArea(1, comments));
  EXPECT_EQ(file.Bytes(), kBoard);
}

TEST(NgAreaFileTest, RemovesATableWithItsOwnCommentsAndWhatWasAddedToIt) {
  NgAreaFile file = ReadOrFail(kBoard);
  ASSERT_TRUE(file.SetAreaString(0, NgAreaKey::kDescription, "gone with it"));
  ASSERT_TRUE(file.InsertCommentsAfterArea(0, {"#gone too"}));
  // Removing an area does not renumber the others: after index 0 is gone, index 1 still means the
  // SYSOPS_DOT_CHAT area.
  file.RemoveArea(0);
  file.RemoveArea(1);
  std::string expected = kBoard;
  // The + 1 takes in the line end of the style line and leaves the blank line after it. Searching
  // for name with its padding finds the second area, because the first writes name with one space.
  expected.erase(expected.find("# Netmail"), expected.find("\n\n[[area]]\nname     ") -
                                                  expected.find("# Netmail") + 1);
  expected.erase(expected.find("[[area]]\nname     "),
                 expected.find("# a note after") - expected.find("[[area]]\nname     "));
  EXPECT_EQ(file.Bytes(), expected);
  EXPECT_EQ(ReadOrFail(file.Bytes()).Areas().size(), 1u);
}

// The missing line end is supplied when something is written after that line, in the style the
// file uses. Removing the last area leaves the line before it with the end it already had.
TEST(NgAreaFileTest, GivesTheLastLineAnEndWhenLinesFollowIt) {
  NgAreaFile file = ReadOrFail("[[area]]\r\ntag = \"A\"");
  ASSERT_TRUE(file.InsertCommentsAfterArea(0, {"#w"}));
  EXPECT_EQ(file.Bytes(), "[[area]]\r\ntag = \"A\"\r\n#w\r\n");
  NgAreaFile removed = ReadOrFail("[[area]]\ntag = \"A\"\n[[area]]\ntag = \"B\"");
  removed.RemoveArea(1);
  EXPECT_EQ(removed.Bytes(), "[[area]]\ntag = \"A\"\n");
}

TEST(NgAreaFileTest, RefusesAnEditThatMakesALineLongerThanTheLoaderReads) {
  NgAreaFile file = ReadOrFail(kBoard);
  // The length that counts is that of the whole edited line. The key and padding take 11 bytes and
  // the quoted value 4082, which would fit at 4093, but the comment kept after it adds 15 and
  // makes 4108.
  EXPECT_FALSE(file.SetAreaString(1, NgAreaKey::kTag, std::string(4080, 'T')));
  // This key is not in the table yet, so the same limit is tested on an added line. A refused edit
  // returns false and must leave the bytes unchanged.
  EXPECT_FALSE(file.SetAreaString(1, NgAreaKey::kOwner, std::string(4090, 'O')));
  EXPECT_EQ(file.Bytes(), kBoard);
}

TEST(NgAreaFileTest, EmitsARangeOfLinesWithTheirEdits) {
  NgAreaFile file = ReadOrFail(kBoard);
  ASSERT_TRUE(file.SetAreaString(0, NgAreaKey::kPath, "/p"));
  std::string emitted;
  const NgTablePlace& place = file.Areas()[0].Place;
  file.EmitLines(place.FirstLine, place.LastLine + 1,
                 [&emitted](std::string_view text, std::string_view end) {
                   emitted += std::string(text) + "|" + std::string(end);
                 });
  EXPECT_EQ(emitted,
            "# Netmail|\n# (routed by the tosser)|\n[[area]]|\nname = \"NETMAIL\"|\n"
            "path = \"/p\"|\nstyle = [\"Pvt\", \"Net\", \"Squish\"]|\n");
}

// Only the backslash, the quote, LF, CR and tab are escaped in these cases; other control bytes
// and those above 127 are written as they are. The backslash has to be doubled, or the \x41 in the
// third case would be read back as A. The text is cut at a NUL because a line is read no further
// than that.
TEST(NgQuotedTest, WritesWhatTheLoaderReadsBackByteForByte) {
  const std::pair<std::string, std::string> cases[] = {
      {"Sysops talking shop", R"("Sysops talking shop")"},
      {R"(say "hi")", R"("say \"hi\"")"},
      {R"(C:\MSG\x41)", R"("C:\\MSG\\x41")"},
      {"a\nb\rc\td", R"("a\nb\rc\td")"},
      {"# not a comment", R"("# not a comment")"},
      {"Caf\x82 \xb0\xb1\xb2 \xff", "\"Caf\x82 \xb0\xb1\xb2 \xff\""},
      {"\x1a\v\f", "\"\x1a\v\f\""},
      {"cut\0here"s, R"("cut")"},
  };
  for (const auto& [value, written] : cases) {
    EXPECT_EQ(NgQuoted(value), written);
    NgLineReading reading = ReadNgLine("description = " + NgQuoted(value));
    // When there is no NUL, find gives npos and substr returns the whole value.
    EXPECT_EQ(reading.Value.Text, value.substr(0, value.find('\0'))) << written;
  }
}

TEST(NgNewAreaLinesTest, WritesEveryKeyInTheOrderOfTheBbsWriter) {
  NgNewArea area;
  area.Name = "FIDO_DOT_SYSOP";
  area.Description = "Sysops \"here\"";
  area.SqaFixDescription = "From the manager";
  area.Acs = "Normal";
  area.Tag = "FIDO.SYSOP";
  area.Path = "msg/sysop";
  area.Origin = ".  .  Your Origin Line";
  area.Style = {"Pub", "Echo", "RealName", "Squish"};
  // The list starts with an empty line that sets the area apart from what stands before it.
  // Strings that are not set are still written as empty ones, and the SqaFix description is
  // written as a comment, so it cannot replace the description above it when the file is read.
  const std::vector<std::string> expected = {
      "",
      "[[area]]",
      R"(name = "FIDO_DOT_SYSOP")",
      R"(description = "Sysops \"here\"")",
      R"(# SqaFix description = "From the manager")",
      R"(acs = "Normal")",
      R"(menu = "")",
      R"(division = "")",
      R"(tag = "FIDO.SYSOP")",
      R"(path = "msg/sysop")",
      R"(owner = "")",
      R"(origin = ".  .  Your Origin Line")",
      R"(attach_path = "")",
      R"(barricade = "")",
      R"(color_support = "")",
      R"(style = ["Pub", "Echo", "RealName", "Squish"])",
      "renum_max = 0",
      "renum_days = 0",
  };
  EXPECT_EQ(NgNewAreaLines(area), expected);

  // A file built from nothing has no line whose end could be copied, so the constructor is given
  // the one to use. The checks below confirm that the 18 lines expected above are all there is and
  // that they end in CR LF.
  NgAreaFile file("\r\n");
  ASSERT_TRUE(file.AppendArea(area));
  NgAreaFile read = ReadOrFail(file.Bytes());
  ASSERT_EQ(read.Areas().size(), 1u);
  EXPECT_EQ(read.Areas()[0].Get(NgAreaKey::kDescription), "Sysops \"here\"");
  EXPECT_EQ(read.Areas()[0].Style, area.Style);
  EXPECT_EQ(read.LineCount(), expected.size());
  EXPECT_EQ(read.End(0), "\r\n");
}

TEST(NgNewAreaLinesTest, AppendsAfterAFileWithoutAFinalLineEnd) {
  NgAreaFile file = ReadOrFail("[[area]]\ntag = \"A\"");
  NgNewArea area;
  area.Tag = "B";
  ASSERT_TRUE(file.AppendArea(area));
  std::string bytes = file.Bytes();
  // The 21 bytes are 18 for the two old lines, one for the line end supplied to the second, one
  // for the blank line and one for the opening bracket.
  EXPECT_EQ(bytes.substr(0, 21), "[[area]]\ntag = \"A\"\n\n[");
  NgAreaFile read = ReadOrFail(bytes);
  ASSERT_EQ(read.Areas().size(), 2u);
  EXPECT_EQ(read.Areas()[1].Get(NgAreaKey::kTag), "B");
}

// A missing sys_path is not an error: the file reads and SysPath stays empty. The last top-level
// value counts, and an empty header returns to the top level after another table.
TEST(ReadNgMainFileTest, TakesTheTopLevelSysPath) {
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"config_version = 1\nsys_path = \"/var/max\"\n", "/var/max"},
      {"sys_path = \"/a\"\nsys_path = \"/b\" # later\n", "/b"},
      {"[paths]\nsys_path = \"/not/top\"\n", std::nullopt},
      {"[paths]\n[]\nsys_path = \"/top/again\"\n", "/top/again"},
      {"# no sys_path\n[[area]]\narea = 1\n", std::nullopt},
  };
  for (const auto& [bytes, sys_path] : cases) {
    NgReadError error;
    std::optional<NgMainFile> main = ReadNgMainFile(bytes, error);
    ASSERT_TRUE(main) << bytes << error.Reason;
    EXPECT_EQ(main->SysPath, sys_path) << bytes;
  }
  NgReadError error;
  EXPECT_FALSE(ReadNgMainFile("\nsys_path = 5\n", error));
  EXPECT_EQ(error.LineNumber, 2u);
  EXPECT_FALSE(ReadNgMainFile("sys_path = '/x'\n", error));
  EXPECT_EQ(error.LineNumber, 1u);
}

TEST(NgPathTest, ResolvesComparesAndWritesAreaPathsLexically) {
  // The closing slash is deliberate: joining must not double it, and stripping the prefix must
  // work with it.
  const std::optional<std::string> sys = "/var/max/";
  const std::optional<std::string> none;
  EXPECT_TRUE(IsAbsoluteNgPath("/msg"));
  EXPECT_TRUE(IsAbsoluteNgPath("\\msg"));
  EXPECT_TRUE(IsAbsoluteNgPath("c:msg"));
  EXPECT_FALSE(IsAbsoluteNgPath("msg/c:"));
  EXPECT_FALSE(IsAbsoluteNgPath(""));

  // Steps above the root are dropped, while those above a relative start are kept as "..". The
  // leading "./" in the last two results stops a relative path from turning into one that begins
  // with a drive, as c:x/y would.
  const std::pair<std::string, std::string> lexical[] = {
      {"/var//max/./msg/", "/var/max/msg"}, {"/../x", "/x"},  {"a/../../b", "../b"},
      {"./", "."},                          {"/", "/"},       {"C:/msg/../x", "C:/x"},
      {".//c:x/./y", "./c:x/y"},            {"a/../c:", "./c:"},
  };
  for (const auto& [path, normal] : lexical) EXPECT_EQ(LexicalNgPath(path), normal) << path;

  EXPECT_EQ(ResolveNgPath("msg/echo", sys), "/var/max/msg/echo");
  EXPECT_EQ(ResolveNgPath("/other/echo", sys), "/other/echo");
  EXPECT_EQ(ResolveNgPath("msg/echo", none), "msg/echo");
  // Both paths are resolved against sys_path and normalised before they are compared. Case counts,
  // and without a sys_path a relative path does not match an absolute one.
  EXPECT_TRUE(SameNgPath("msg/echo", "/var/max/msg/./echo/", sys));
  EXPECT_TRUE(SameNgPath("../max/msg", "/var/max/msg", sys));
  EXPECT_FALSE(SameNgPath("msg/Echo", "/var/max/msg/echo", sys));
  EXPECT_FALSE(SameNgPath("msg/echo", "/var/max/msg/echo", none));

  // The prefix is removed only where it ends at a whole path component, so /var/maximus is not
  // taken to be below /var/max. A path equal to sys_path stays absolute, since nothing would be
  // left to write.
  EXPECT_EQ(NgPathToWrite("/var/max/msg/echo", sys), "msg/echo");
  EXPECT_EQ(NgPathToWrite("/var/max//msg/../echo", sys), "echo");
  EXPECT_EQ(NgPathToWrite("/var/maximus/echo", sys), "/var/maximus/echo");
  EXPECT_EQ(NgPathToWrite("/var/max", sys), "/var/max");
  EXPECT_EQ(NgPathToWrite("/var/max/msg/echo", none), "/var/max/msg/echo");
  EXPECT_EQ(NgPathToWrite("/spool/echo", std::optional<std::string>("/")), "spool/echo");
  // The BBS puts no "/" after a sys_path that ends in "\": "echo" would be
  // "/max\echo".
  EXPECT_EQ(NgPathToWrite("/max\\/echo", std::optional<std::string>("/max\\")), "/max\\/echo");
  EXPECT_EQ(LexicalNgPath("\\msg/../x"), "\\msg/../x");
}

}  // namespace
}  // namespace tarnvel
