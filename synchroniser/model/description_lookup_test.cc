// SPDX-License-Identifier: GPL-2.0-or-later
#include "synchroniser/model/description_lookup.h"

#include <deque>
#include <string>

#include <gtest/gtest.h>

#include "synchroniser/model/lookups.h"
#include "synchroniser/run/progress.h"
#include "synchroniser/run/work_files.h"
#include "tests/lines.h"
#include "tests/reference/lookup_kinds.h"
#include "tests/reference/plain_lines.h"
#include "tests/support/fake_board.h"

namespace tarnvel {
namespace {

std::string Pad(const std::string& tag, size_t width = 20) {
  return tag + std::string(width > tag.size() ? width - tag.size() : 0, ' ');
}

class ResolveDescriptionTest : public LookupsFixture {
 protected:
  void SetUp() override {
    board.files.AddFile("list", DosLines({Pad("LISTED") + "From the list", Pad("EMPTY"),
                                          Pad("BOTH") + "List text"}));
    sqafix_lines = "LISTED /l \"SqaFix listed\"\r\nEMPTY /e \"SqaFix for empty\"\r\n"
                   "ONLYSQ /o \"SqaFix only\"\r\nBLANKSQ /b \"\"\r\n";
  }
  // With the echo list, SQAFIX.CFG, both or neither.
  RunLookups& With(bool list, bool sqafix) {
    if (list) echo_list_paths = {"list"};
    if (sqafix) UseSqaFixWorkFile(sqafix_lines);
    return MakeLookups();
  }
  // A description may be the tag itself, so each tag asked for is kept.
  NewAreaDescription Resolve(std::string tag) {
    // A deque leaves its earlier strings where they are as it grows, so a description that views a
    // tag stays valid after further calls.
    const std::string& kept = asked_tags.emplace_back(std::move(tag));
    // Without SQAFIX.CFG the pointer is null, which ResolveDescription takes as nothing to ask.
    return ResolveDescription(kept, *lookups.EchoLists, lookups.SqaFix.get(), progress);
  }
  std::string sqafix_lines;
  std::deque<std::string> asked_tags;
};

INSTANTIATE_FOR_BOTH_LOOKUPS(ResolveDescriptionTest);

TEST_P(ResolveDescriptionTest, TheListThenSqaFixThenTheTag) {
  With(true, true);
  struct Case {
    std::string tag, description;
    std::optional<std::string_view> comment;
  };
  // EMPTY is listed without a text, so SQAFIX.CFG supplies the description and the comment alike.
  // BLANKSQ has only an empty quoted text and falls through to its tag. BOTH stands in the list
  // alone and therefore gets no comment.
  const Case cases[] = {
      {"LISTED", "From the list", "SqaFix listed"},
      {"EMPTY", "SqaFix for empty", "SqaFix for empty"},
      {"ONLYSQ", "SqaFix only", std::nullopt},
      {"BLANKSQ", "BLANKSQ", std::nullopt},
      {"BOTH", "List text", std::nullopt},
      {"NONE", "NONE", std::nullopt},
  };
  for (const Case& c : cases) {
    NewAreaDescription resolved = Resolve(c.tag);
    EXPECT_EQ(resolved.Description, c.description) << c.tag;
    EXPECT_EQ(resolved.SqaFixComment, c.comment) << c.tag;
  }
}

TEST_P(ResolveDescriptionTest, WithoutSqaFixOnlyTheListsAreAsked) {
  With(true, false);
  NewAreaDescription resolved = Resolve("ONLYSQ");
  EXPECT_EQ(resolved.Description, "ONLYSQ");
  EXPECT_FALSE(resolved.SqaFixComment);
  // The row still holds the echo list's label, so no SqaFix lookup has drawn over it.
  EXPECT_EQ(board.screen.RowText(24), "BACKBONE.NA :");
}

TEST_P(ResolveDescriptionTest, WithoutListsSqaFixAloneIsAskedAndShown) {
  With(false, true);
  NewAreaDescription resolved = Resolve("LISTED");
  EXPECT_EQ(resolved.Description, "SqaFix listed");
  EXPECT_FALSE(resolved.SqaFixComment) << "the comment needs an echo list's description too";
  EXPECT_EQ(board.screen.RowText(24), "SqaFix Area : LISTED");
}

TEST_P(ResolveDescriptionTest, WithNeitherSourceTheTagIsTheDescription) {
  With(false, false);
  NewAreaDescription resolved = Resolve("FIDO.SYSOP");
  EXPECT_EQ(resolved.Description, "FIDO.SYSOP");
  EXPECT_EQ(board.Snapshot(), "") << "nothing looked up, nothing shown";
  EXPECT_EQ(board.keyboard.Polls(), 0);
}

TEST_P(ResolveDescriptionTest, FaultyListTagsAreHandedBackToCount) {
  // Padded to 19, each tag is one column short: the 20th character is already the F of the
  // description, with blanks before it.
  board.files.AddFile("short", DosLines({Pad("FOO", 19) + "Foo area", Pad("FIDO", 19) + "Fido"}));
  echo_list_paths = {"short"};
  MakeLookups();
  // One lookup reports both faulty lines, the one for FIDO as well as the one for the tag asked
  // for.
  EXPECT_EQ(Resolve("FOO").FaultyEchoListTags, 2);
}

}  // namespace
}  // namespace tarnvel
