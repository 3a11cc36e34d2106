#include "synchroniser/add_mode.h"

#include "common/text.h"
#include "platform/platform.h"
#include "platform/screen.h"
#include "synchroniser/area_scanner.h"
#include "synchroniser/description_lookup.h"
#include "synchroniser/existing_area.h"
#include "synchroniser/modes.h"
#include "synchroniser/run_state.h"

namespace {
// Keyword lines: seven blanks, the keyword padded to 24 columns.
constexpr std::string_view kAcsLine = "       Acs              Normal";
constexpr std::string_view kDescKey = "       Desc             ";
constexpr std::string_view kSqaFixKey = ";       SqaFix Desc             ";
constexpr std::string_view kPathKey = "       Path             ";
constexpr std::string_view kStyleKey = "       Style            ";
constexpr std::string_view kTagKey = "       Tag              ";
constexpr std::string_view kOriginKey = "       Origin           ";
}  // namespace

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

std::string StyleText(std::string_view type_flag) {
  std::string_view start = type_flag.substr(0, 2);
  if (start == "-$") return "Pub Echo RealName Squish";
  if (start == "-0") return "Pub Echo RealName PASSTHROUGH";
  return "Pub Echo RealName *.MSG";
}

std::string OriginText(std::string_view address_token) {
  if (address_token.empty()) return ".  .  Your Origin Line";
  std::string address;
  for (char c : address_token)
    if (c != '-' && c != 'P') address += c;
  return address + "  " + address + "  Your Origin Line";
}

namespace {

// A keyword line to the file whole, and to the screen cut to `width`.
void WriteKeywordLine(Run& run, std::string_view keyword, std::string_view value,
                      size_t width) {
  run.output_file.Write(keyword);
  run.output_file.WriteLine(value);
  Screen& screen = run.platform.screen;
  screen.ClearToEndOfLine();
  screen.Write(keyword);
  screen.WriteLine(CutForDisplay(value, width));
}

}  // namespace

void WriteNewAreaBlock(Run& run) {
  Screen& screen = run.platform.screen;
  TextWriter& out = run.output_file;
  SquishArea& area = run.area;
  // The form is shown once it holds the whole block.
  ScreenGroup form(screen);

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

  bool in_echo_list = ResolveDescription(run);

  screen.MoveTo(1, 15);
  WriteKeywordLine(run, kDescKey, area.Description, 55);

  if (in_echo_list && area.SqaFixDescriptionFound) {
    out.Write(kSqaFixKey);
    out.WriteLine(area.SqaFixDescription);
  }

  WriteKeywordLine(run, kPathKey, area.Path, 55);

  std::string style = StyleText(area.TypeFlag);
  out.Write(kStyleKey);
  out.WriteLine(style);
  screen.ClearToEndOfLine();
  screen.Write(kStyleKey);
  screen.Write(style);
  screen.WriteLine("  ");

  WriteKeywordLine(run, kTagKey, area.Tag, 55);

  out.WriteLine("");
  screen.NewLine();
  screen.ClearToEndOfLine();

  WriteKeywordLine(run, kOriginKey, OriginText(area.AddressToken), 55);

  out.WriteLine("End MsgArea");
  screen.ClearToEndOfLine();
  screen.WriteLine("End MsgArea");

  out.WriteLine("");
  ++run.state.AreasChanged;
}

void ScanSquishAreas(Run& run) {
  while (ReadSquishEntry(run)) {
    if (run.area.Path.empty()) continue;
    if (!CheckExistingArea(run)) WriteNewAreaBlock(run);
  }
}
