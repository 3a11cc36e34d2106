// SPDX-License-Identifier: GPL-2.0-or-later
#include "synchroniser/kill_mode.h"

#include "synchroniser/lookups.h"

namespace tarnvel {
namespace {

constexpr size_t npos = std::string_view::npos;

// Whether the line holds STYLE and `word`, and its first semicolon stands
// after the first STYLE and before the first `word`; a line without any
// semicolon gives `without_semicolon`. The words count anywhere, also
// inside other words.
bool SemicolonBetweenStyleAnd(std::string_view test_copy, std::string_view word,
                              bool without_semicolon) {
  size_t style = test_copy.find("STYLE");
  size_t at = test_copy.find(word);
  if (style == npos || at == npos) return false;
  size_t semicolon = test_copy.find(';');
  if (semicolon == npos) return without_semicolon;
  return semicolon > style && semicolon < at;
}

// "Style Squish Local", "Style Squish Net ;netmail": STYLE followed by NET
// or LOCAL, and not commented out.
bool StyleNamesNetOrLocal(std::string_view test_copy) {
  size_t style = test_copy.find("STYLE");
  if (style == npos) return false;
  if (test_copy.substr(0, style).find(';') != npos) return false;
  std::string_view after = test_copy.substr(style + 5);
  return after.find("NET") != npos || after.find("LOCAL") != npos;
}

// A ";LOCAL" marker line: nothing but a semicolon and blanks before LOCAL.
bool IsLocalMarker(std::string_view test_copy) {
  size_t local = test_copy.find("LOCAL");
  if (local == npos) return false;
  std::string before;
  AppendNonBlanks(before, test_copy.substr(0, local));
  return before == ";";
}

}  // namespace

bool ProtectsBlock(std::string_view test_copy) {
  // Every rule needs STYLE or LOCAL on the line, and most lines have neither.
  if (test_copy.find("STYLE") == npos && test_copy.find("LOCAL") == npos) return false;
  // "Style Squish Echo ;Local".
  bool local_rule = SemicolonBetweenStyleAnd(test_copy, "LOCAL", false);
  // "Style Squish Net", "Style Squish Echo ;Net", and "Desc Internet
  // lifestyle" as well.
  bool net_rule = SemicolonBetweenStyleAnd(test_copy, "NET", true);
  // The two rules miss the plainest local area, "Style Squish Local", and a
  // Style line with a comment after it. Neither kind of area has an
  // EchoArea line, so removing one always loses an area of the sysop's.
  return local_rule || net_rule || StyleNamesNetOrLocal(test_copy) || IsLocalMarker(test_copy);
}

void KillMode::StartBlock() {
  path_lines_.Clear();
  protected_ = false;
}

void KillMode::TestBlockLine(size_t row, const TestCopy& line) {
  path_lines_.Note(row, line);
  if (!protected_ && ProtectsBlock(line.Text())) protected_ = true;
}

void KillMode::EndBlock(AreaBlock& block, EchoedOutput& out, ModeRun& run) {
  std::optional<TosserArea> area;
  // Without a tag nothing says that the tosser dropped the area (a local
  // area written without Local, a block still being set up): it stays, as
  // a protected block does.
  if (!protected_ && !block.Tag.empty()) {
    area = run.Lookups.Tosser->Find(block.Tag);
    if (!area) {
      ++run.Counters.AreasChanged;  // removed: nothing of it is written
      return;
    }
  }
  if (!path_lines_.OldPath.empty())
    out.EmitBlock(block);
  else
    EmitWithPathGroup(block, area ? area->Path : std::string_view(), out, run.Counters);
}

}  // namespace tarnvel
