// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/paths.h"

#include <gtest/gtest.h>

namespace {

// Checks the path functions under the POSIX and the Windows style side by side, with the expected
// text written out for each input. The two styles are made once, shared by the tests and never
// changed. Backslash, colon and case carry meaning in one style only, so some inputs appear under
// both with different answers.
const PathStyle kPosix = PosixPathStyle();
const PathStyle kWindows = WindowsPathStyle("C:\\WINDOWS\\TEMP\\");

// One path and the two halves it must be cut into; in each row the directory followed by the name
// spells the path again.
struct Split {
  const PathStyle* style;
  const char* path;
  const char* directory;
  const char* name;
};

TEST(PathsTest, TheDirectoryPartEndsAtTheLastSeparatorOrADrivesColon) {
  const Split cases[] = {
      {&kPosix, "/max/MSGAREA.CTL", "/max/", "MSGAREA.CTL"},
      {&kPosix, "msg/areas.ctl", "msg/", "areas.ctl"},
      {&kPosix, "MSGAREA.CTL", "", "MSGAREA.CTL"},
      {&kPosix, "/MSGAREA.CTL", "/", "MSGAREA.CTL"},
      {&kPosix, "/max/", "/max/", ""},
      // On POSIX a backslash and a colon are characters of a name.
      {&kPosix, "C:\\MAX\\MSGAREA.CTL", "", "C:\\MAX\\MSGAREA.CTL"},
      {&kPosix, "C:MSGAREA.CTL", "", "C:MSGAREA.CTL"},
      {&kWindows, "C:\\MAX\\MSGAREA.CTL", "C:\\MAX\\", "MSGAREA.CTL"},
      {&kWindows, "c:/max/msgarea.ctl", "c:/max/", "msgarea.ctl"},
      {&kWindows, "C:\\MAX/MSG\\MSGAREA.CTL", "C:\\MAX/MSG\\", "MSGAREA.CTL"},
      {&kWindows, "C:MSGAREA.CTL", "C:", "MSGAREA.CTL"},
      {&kWindows, "C:\\MSGAREA.CTL", "C:\\", "MSGAREA.CTL"},
      {&kWindows, "\\MAX\\MSGAREA.CTL", "\\MAX\\", "MSGAREA.CTL"},
      {&kWindows, "\\\\BBS\\MAX\\MSGAREA.CTL", "\\\\BBS\\MAX\\", "MSGAREA.CTL"},
      {&kWindows, "MSGAREA.CTL", "", "MSGAREA.CTL"},
      // Only a letter and a colon at the start are a drive.
      {&kWindows, "1:MSGAREA.CTL", "", "1:MSGAREA.CTL"},
      {&kWindows, "NAME:STREAM", "", "NAME:STREAM"},
  };
  // The path goes into the message because a failing row has no other label.
  for (const Split& c : cases) {
    EXPECT_EQ(DirectoryPart(*c.style, c.path), c.directory) << c.path;
    EXPECT_EQ(LastName(*c.style, c.path), c.name) << c.path;
  }
}

TEST(PathsTest, JoiningAddsOneSeparatorWhereTheDirectoryHasNone) {
  const struct {
    const PathStyle* style;
    const char* directory;
    const char* joined;
  } cases[] = {
      {&kPosix, "/tmp/tarnvel.1", "/tmp/tarnvel.1/t.t"},
      {&kPosix, "/tmp/", "/tmp/t.t"},
      {&kPosix, "", "t.t"},
      {&kWindows, "C:\\TEMP\\tarnvel.1", "C:\\TEMP\\tarnvel.1\\t.t"},
      {&kWindows, "C:\\TEMP\\", "C:\\TEMP\\t.t"},
      {&kWindows, "C:/TEMP/", "C:/TEMP/t.t"},
      {&kWindows, "C:", "C:t.t"},
      {&kWindows, "", "t.t"},
  };
  // The name is the same in each row, so the end of the directory decides the result. "C:" must
  // gain nothing: "C:\t.t" would lie in the drive's root, not in its current directory.
  for (const auto& c : cases) EXPECT_EQ(JoinPath(*c.style, c.directory, "t.t"), c.joined);
}

TEST(PathsTest, ADirectoryEndsInASeparator) {
  EXPECT_EQ(AsDirectory(kPosix, "/work"), "/work/");
  EXPECT_EQ(AsDirectory(kPosix, "/work/"), "/work/");
  // The style alone picks the separator that is added, whatever the path already contains.
  EXPECT_EQ(AsDirectory(kPosix, "C:\\TEMP"), "C:\\TEMP/");
  EXPECT_EQ(AsDirectory(kWindows, "C:\\NOSUCH"), "C:\\NOSUCH\\");
  EXPECT_EQ(AsDirectory(kWindows, "C:\\TEMP\\"), "C:\\TEMP\\");
  // A slash ends a directory under the Windows style too, so no backslash follows it.
  EXPECT_EQ(AsDirectory(kWindows, "C:/TEMP/"), "C:/TEMP/");
  EXPECT_EQ(AsDirectory(kWindows, "\\\\BBS\\TEMP"), "\\\\BBS\\TEMP\\");
}

TEST(PathsTest, NamesAreCaseBlindOnlyWhereTheHostSaysSo) {
  EXPECT_TRUE(SameName(kPosix, "NACONV.DAT", "NACONV.DAT"));
  EXPECT_FALSE(SameName(kPosix, "naconv.dat", "NACONV.DAT"));
  EXPECT_TRUE(SameName(kWindows, "naconv.dat", "NACONV.DAT"));
  // Names of different length are told apart before a letter is compared; the trailing space below
  // counts as a character.
  EXPECT_FALSE(SameName(kWindows, "NACONV.DA", "NACONV.DAT"));
  EXPECT_FALSE(SameName(kWindows, "NACONV.DAT ", "NACONV.DAT"));
  // Only a to z fold: code page 437's accented letters are other letters.
  EXPECT_FALSE(SameName(kWindows, "\x82T\x82", "\x90T\x90"));
}

}  // namespace
