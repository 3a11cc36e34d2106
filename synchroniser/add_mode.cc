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

void WriteNewAreaBlock(Run& run) {
  Screen& screen = run.platform.screen;
  TextWriter& out = run.output_file;
  SquishArea& area = run.area;

  screen.MoveTo(1, 11);
  screen.ClearToEndOfLine();
  screen.WriteLine("Adding :");
  screen.NewLine();
  screen.ClearToEndOfLine();

  std::string name = BlockName(area.Tag);
  out.WriteLine("MsgArea " + name);
  screen.WriteLine("MsgArea " + CutForDisplay(name, 70));

  out.WriteLine(kAcsLine);
  screen.ClearToEndOfLine();
  screen.WriteLine(kAcsLine);

  bool in_echo_list = ResolveDescription(run);

  out.WriteLine(std::string(kDescKey) + area.Description);
  screen.MoveTo(1, 15);
  screen.ClearToEndOfLine();
  screen.WriteLine(std::string(kDescKey) + CutForDisplay(area.Description, 55));

  if (in_echo_list && area.SqaFixDescriptionFound)
    out.WriteLine(std::string(kSqaFixKey) + area.SqaFixDescription);

  out.WriteLine(std::string(kPathKey) + area.Path);
  screen.ClearToEndOfLine();
  screen.WriteLine(std::string(kPathKey) + CutForDisplay(area.Path, 55));

  std::string style = StyleText(area.TypeFlag);
  out.WriteLine(std::string(kStyleKey) + style);
  screen.ClearToEndOfLine();
  screen.WriteLine(std::string(kStyleKey) + style + "  ");

  out.WriteLine(std::string(kTagKey) + area.Tag);
  screen.ClearToEndOfLine();
  screen.WriteLine(std::string(kTagKey) + CutForDisplay(area.Tag, 55));

  out.WriteLine("");
  screen.NewLine();
  screen.ClearToEndOfLine();

  std::string origin = OriginText(area.AddressToken);
  out.WriteLine(std::string(kOriginKey) + origin);
  screen.ClearToEndOfLine();
  screen.WriteLine(std::string(kOriginKey) + CutForDisplay(origin, 55));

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
