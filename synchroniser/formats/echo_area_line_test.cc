// SPDX-License-Identifier: GPL-2.0-or-later
#include "synchroniser/formats/echo_area_line.h"

#include <string>

#include <gtest/gtest.h>

namespace tarnvel {
namespace {

// `work_line` is compared only for recognised lines, so the rejected cases leave it empty.
struct ExtractCase {
  std::string line;
  bool recognised;
  std::string work_line;
};

TEST(ExtractEchoAreaLineTest, RecognisesTheKeywordAndDropsItWithTheNextCharacter) {
  // Exactly one character goes with the keyword: three blanks after it leave two, and
  // "EchoAreaList FOO" loses its L and leaves "ist FOO". With nothing after the keyword the rest
  // is empty.
  const ExtractCase cases[] = {
      {"EchoArea FIDO.SYSOP D:\\MSG\\SYSOP -$ 1:234/5", true, "FIDO.SYSOP D:\\MSG\\SYSOP -$ 1:234/5"},
      {"   echo area   fido.sysop d:\\msg\\sysop", true, "  fido.sysop d:\\msg\\sysop"},
      {"\tE c h o A r e a\tTAG", true, "TAG"},
      {"ECHOAREA,TAG PATH", true, "TAG PATH"},
      {"EchoAreaList FOO", true, "ist FOO"},
      {"EchoArea", true, ""},
      {"EchoArea ", true, ""},
      {";EchoArea FOO BAR", false, ""},
      {"EchoAre", false, ""},
      {"NetArea NETMAIL /msg/net", false, ""},
      {"", false, ""},
  };
  for (const ExtractCase& c : cases) {
    // A view into `c.line`, left unset when the line is refused.
    std::string_view rest;
    EXPECT_EQ(ExtractEchoAreaLine(c.line, &rest), c.recognised) << c.line;
    if (c.recognised) {
      EXPECT_EQ(rest, c.work_line) << c.line;
    }
  }
}

}  // namespace
}  // namespace tarnvel
