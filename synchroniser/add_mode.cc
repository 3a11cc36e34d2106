// SPDX-License-Identifier: GPL-2.0-or-later
#include "synchroniser/add_mode.h"

#include "common/text.h"
#include "platform/screen.h"
#include "platform/text_file.h"
#include "synchroniser/description_lookup.h"
#include "synchroniser/escape_watch.h"
#include "synchroniser/existing_area.h"
#include "synchroniser/lookups.h"
#include "synchroniser/progress.h"
#include "synchroniser/run_limits.h"
#include "synchroniser/run_state.h"
#include "synchroniser/summary.h"

namespace tarnvel {
namespace {
// Keyword lines: seven blanks, the keyword padded to 24 columns.
constexpr std::string_view kAcsLine = "       Acs              Normal";
constexpr std::string_view kDescKey = "       Desc             ";
constexpr std::string_view kSqaFixKey = ";       SqaFix Desc             ";
constexpr std::string_view kPathKey = "       Path             ";
constexpr std::string_view kStyleKey = "       Style            ";
constexpr std::string_view kTagKey = "       Tag              ";
constexpr std::string_view kOriginKey = "       Origin           ";

// A keyword line to the file whole, and to the screen cut to `width`.
void WriteKeywordLine(TextWriter& out, Screen& screen, std::string_view keyword,
                      std::string_view value, size_t width) {
  out.Write(keyword);
  out.WriteLine(value);
  // The row is cleared first, or the end of a longer line from the block before would stay
  // visible. A keyword of 24 columns and a value cut to 55 make 79.
  screen.ClearToEndOfLine();
  screen.Write(keyword);
  screen.WriteLine(CutForDisplay(value, width));
}

}  // namespace

// Each dot becomes five characters: "A.B" gives "A_DOT_B". The cut to kMaxLineLength comes after
// this, so a tag within the limit can still lose its end.
std::string BlockName(std::string_view tag) {
  std::string name;
  for (char c : tag) {
    if (c == '.')
      name += "_DOT_";
    else
      name += c;
  }
  if (name.size() > kMaxLineLength) name.resize(kMaxLineLength);
  return name;
}

// PassThrough is tested first and so wins over the storage. Any storage other than Squish is given
// as *.MSG.
std::string StyleText(const TosserArea& area) {
  if (area.PassThrough) return "Pub Echo RealName PASSTHROUGH";
  if (area.Storage == AreaStorage::kSquish) return "Pub Echo RealName Squish";
  return "Pub Echo RealName *.MSG";
}

// Capitals are made before the test, so a small "p" is dropped like a "P", and so are hyphens:
// "2:20/4-p7" is shown as "2:20/47", twice, before the fixed words. An empty address gives dots in
// both places.
std::string OriginText(std::string_view address) {
  if (address.empty()) return ".  .  Your Origin Line";
  std::string shown;
  for (char c : address) {
    c = UpperAscii(c);
    if (c != '-' && c != 'P') shown += c;
  }
  return shown + "  " + shown + "  Your Origin Line";
}

// Fills screen rows 11 to 14: the heading, an empty row, the name and the Acs line. WriteBlockRest
// goes on at row 15, so a row added here would be overwritten there.
void WriteBlockOpening(const TosserArea& area, TextWriter& out, Screen& screen) {
  screen.MoveTo(1, 11);
  screen.ClearToEndOfLine();
  screen.WriteLine("Adding :");
  screen.NewLine();
  screen.ClearToEndOfLine();

  std::string name = BlockName(area.Tag);
  out.Write("MsgArea ");
  out.WriteLine(name);
  screen.Write("MsgArea ");
  screen.WriteLine(CutForDisplay(name, 70));

  out.WriteLine(kAcsLine);
  screen.ClearToEndOfLine();
  screen.WriteLine(kAcsLine);
}

void WriteBlockRest(const TosserArea& area, const NewAreaDescription& description,
                    TextWriter& out, Screen& screen) {
  // The cursor is placed anew, because the description is looked up between the two halves of the
  // block and that lookup is given the progress rows.
  screen.MoveTo(1, 15);
  WriteKeywordLine(out, screen, kDescKey, description.Description, 55);
  // This line goes to the file alone, so the rows on the screen are the same with or without it.
  if (description.SqaFixComment) {
    out.Write(kSqaFixKey);
    out.WriteLine(*description.SqaFixComment);
  }
  WriteKeywordLine(out, screen, kPathKey, area.Path, 55);

  std::string style = StyleText(area);
  out.Write(kStyleKey);
  out.WriteLine(style);
  screen.ClearToEndOfLine();
  screen.Write(kStyleKey);
  screen.Write(style);
  screen.WriteLine("  ");

  WriteKeywordLine(out, screen, kTagKey, area.Tag, 55);

  out.WriteLine("");
  screen.NewLine();
  screen.ClearToEndOfLine();

  WriteKeywordLine(out, screen, kOriginKey, OriginText(area.Address), 55);

  out.WriteLine("End MsgArea");
  screen.ClearToEndOfLine();
  screen.WriteLine("End MsgArea");

  // An empty line in the file keeps this block apart from the next.
  out.WriteLine("");
}

namespace {

void WriteNewAreaBlock(const TosserArea& area, ModeRun& run) {
  run.ProgressRows.Show();
  // The form is shown once it holds the whole block.
  ScreenGroup form(run.Console);
  // The file is written in sequence: the opening must go out before WriteBlockRest, though the
  // description is not known yet.
  WriteBlockOpening(area, run.OutputFile, run.Console);
  NewAreaDescription description = ResolveDescription(
      area.Tag, *run.Lookups.EchoLists, run.Lookups.SqaFix.get(), run.ProgressRows);
  run.Counters.BadEchoListTags += description.FaultyEchoListTags;
  WriteBlockRest(area, description, run.OutputFile, run.Console);
  // Counted once the block is written; WriteResult reports this number.
  ++run.Counters.AreasChanged;
}

}  // namespace

// The mode does not ask for a control file, yet the scan dereferences run.Lookups.ControlFile, so
// that lookup has to be set in either case.
ModeInputs AddMode::Inputs() const {
  ModeInputs inputs;
  inputs.NeedsControlFile = false;
  inputs.ReadsTosserConfig = true;
  inputs.ReadsDescriptions = true;
  return inputs;
}

void AddMode::ScanSquishAreas(ModeRun& run) {
  TosserConfig& tosser = *run.Tosser;
  // The keyboard is polled before each area is read. Once the walk begins
  // (ESC typed ahead stops it before anything is read), the description
  // lookups learn which areas it may add, and index those alone.
  for (bool first = true; !run.Escape.Aborted() && !tosser.AtEnd() && !run.Escape.Poll();
       first = false) {
    // Done once, after the first poll and before the first NextArea, while no area has been taken
    // from the configuration. `first` is cleared in the loop's header, so the `continue` below
    // clears it too. The callback may be unset.
    if (first && run.Lookups.ExpectOnlyTags)
      run.Lookups.ExpectOnlyTags(MissingTags(tosser, *run.Lookups.ControlFile));
    TosserArea area = tosser.NextArea();
    // Netmail and the tosser's own areas are no echo areas; an area
    // without a path has no message base to give a block.
    if (area.Kind != AreaKind::kEcho || area.Path.empty()) continue;
    switch (CheckExistingArea(area, run.State.IgnorePassThrough, *run.Lookups.ControlFile,
                              run.ProgressRows)) {
      case AreaCheck::kMissing: WriteNewAreaBlock(area, run); break;
      // Only counted: nothing is written to the file for such an area.
      case AreaCheck::kPassThroughSkipped: ++run.Counters.PassThroughSkipped; break;
      case AreaCheck::kInControlFile: break;
    }
  }
}

void AddMode::WriteResult(Screen& screen, const RunCounters& counters,
                          std::string_view output_path) const {
  // With nothing added there is no report at all, even when passthrough areas were skipped; their
  // line appears only after one about added areas.
  if (counters.AreasChanged == 0) return;
  screen.WriteLine("Tarnvel added " + Counted(counters.AreasChanged, "area") + " to " +
                   std::string(output_path));
  if (counters.PassThroughSkipped > 0)
    screen.WriteLine("Tarnvel skipped " + Counted(counters.PassThroughSkipped, "passthrough area"));
}

}  // namespace tarnvel
