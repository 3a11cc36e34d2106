// SPDX-License-Identifier: GPL-2.0-or-later
#include "synchroniser/formats/echo_list.h"

#include <string>

#include <gtest/gtest.h>

#include "tests/reference/plain_lines.h"

namespace tarnvel {
namespace {

// A tag already as long as `width` comes back unchanged; the comparison keeps the unsigned
// subtraction from wrapping round.
std::string Pad(const std::string& tag, size_t width = 20) {
  return tag + std::string(width > tag.size() ? width - tag.size() : 0, ' ');
}

TEST(SplitEchoListLineTest, TagFromColumnsOneToTwentyDescriptionRawAfter) {
  struct Case {
    std::string line, tag_field, description;
  };
  // The split is by column alone. Padding to 22 leaves two blanks at the front of the description,
  // and of 25 blanks the last five are description, while the tag field loses its leading blanks
  // and comes out empty.
  const Case cases[] = {
      {Pad("FIDO.SYSOP") + "Sysop chat", "FIDO.SYSOP          ", "Sysop chat"},
      {Pad("FIDO.SYSOP", 22) + "Sysop chat", "FIDO.SYSOP          ", "  Sysop chat"},
      {"   fido.sysop", "fido.sysop", ""},
      {Pad("X") + "Mixed Case  trailing  ", "X                   ", "Mixed Case  trailing  "},
      {"ABC DEF             desc", "ABC DEF             ", "desc"},
      {"", "", ""},
      {std::string(25, ' '), "", "     "},
  };
  for (const Case& c : cases) {
    EchoListLine split = SplitEchoListLine(c.line);
    EXPECT_EQ(split.TagField, c.tag_field) << c.line;
    EXPECT_EQ(split.Description, c.description) << c.line;
  }
}

TEST(EchoListLetterTest, TheFirstCharacterOfTheTagFieldUpperCased) {
  EXPECT_EQ(EchoListLetter("   fido"), 'F');
  // Index 19 is the last column of the tag field; one blank more, in the next check, puts the x in
  // the description.
  EXPECT_EQ(EchoListLetter(std::string(19, ' ') + "x"), 'X');
  EXPECT_EQ(EchoListLetter(std::string(20, ' ') + "x"), std::nullopt) << "a description only";
  EXPECT_EQ(EchoListLetter(""), std::nullopt);
  // Built by count, since a string made from the literal "\0" would be empty and test the case
  // above again.
  EXPECT_EQ(EchoListLetter(std::string(1, '\0')), '\0');
}

}  // namespace
}  // namespace tarnvel
