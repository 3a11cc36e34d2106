#include "synchroniser/kill_mode.h"

#include "synchroniser/align_mode.h"
#include "synchroniser/area_scanner.h"
#include "synchroniser/modes.h"
#include "synchroniser/rewrite_scan.h"
#include "synchroniser/run_state.h"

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

void TestKillBlockLine(AreaBlock& block, size_t row, const TestCopy& line) {
  NotePathLine(block, row, line);
  if (!block.Protected && ProtectsBlock(line)) block.Protected = true;
}

void EndKillBlock(Run& run, AreaBlock& block) {
  bool found = false;
  // Without a tag nothing says that the tosser dropped the area (a local
  // area written without Local, a block still being set up): it stays, as
  // a protected block does.
  if (!block.Protected && !block.Tag.empty()) {
    found = FindSquishArea(run, block.Tag);
    if (!found) {
      ++run.state.AreasChanged;  // removed: nothing of it is written
      return;
    }
  }
  if (!block.OldPath.empty())
    EmitRows(run, block, 0, block.RowCount);
  else
    EmitWithPathGroup(run, block, found ? run.area.Path : std::string());
}

constexpr RewriteMode kKillMode{TestKillBlockLine, EndKillBlock};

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

void KillAreas(Run& run) { RunRewriteScan(run, kKillMode); }
