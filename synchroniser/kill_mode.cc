#include "synchroniser/kill_mode.h"

#include "synchroniser/align_mode.h"
#include "synchroniser/area_scanner.h"
#include "synchroniser/modes.h"
#include "synchroniser/rewrite_scan.h"
#include "synchroniser/run_state.h"

namespace {

constexpr size_t npos = std::string_view::npos;

// A semicolon after STYLE and before the word: "Style Squish Echo ;Local".
bool CommentNamesAfterStyle(std::string_view test_copy, std::string_view word, bool or_no_comment) {
  size_t style = test_copy.find("STYLE");
  size_t at = test_copy.find(word);
  if (style == npos || at == npos) return false;
  size_t semicolon = test_copy.find(';');
  if (semicolon == npos) return or_no_comment;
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

void TestKillBlockLine(AreaBlock& block, size_t row, std::string_view test_copy) {
  NotePathLine(block, row, test_copy);
  if (ProtectsBlock(test_copy)) block.Protected = true;
}

void EndKillBlock(Run& run, AreaBlock& block) {
  bool found = false;
  if (!block.Protected) {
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
  return CommentNamesAfterStyle(test_copy, "LOCAL", false) ||
         CommentNamesAfterStyle(test_copy, "NET", true) || StyleNamesNetOrLocal(test_copy) ||
         IsLocalMarker(test_copy);
}

void KillAreas(Run& run) { RunRewriteScan(run, kKillMode); }
