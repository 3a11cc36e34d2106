// SPDX-License-Identifier: GPL-2.0-or-later
#include "converter/console.h"

#include <string>

#include "common/file_error_report.h"
#include "common/stop.h"
#include "converter/converter_state.h"
#include "platform/platform.h"
#include "platform/screen.h"

namespace naconv {
namespace {

// Draws the converter's banner and writes the texts with which it ends a run. BoxRow gives the
// rows between the borders one common width, so the frame stays straight whatever the text. Both
// stopping functions write to the run's screen first and never return: the usage throws
// ProgramStop itself, the file report leaves that to the shared function in the global namespace.
constexpr size_t kBoxInside = 28;
const std::string kIndent(26, ' ');

// `lead` blanks, the text, and blanks up to the width of the box.
std::string BoxRow(size_t lead, std::string_view text) {
  std::string inside(lead, ' ');
  inside += text;
  // Cuts as well as pads: lead and text together must fit in 28 columns or the end is lost. The
  // warranty row takes 1 + 26 and gets one blank.
  inside.resize(kBoxInside, ' ');
  return kIndent + "\xB3" + inside + "\xB3";
}

}  // namespace

void ShowConverterBanner(Screen& screen) {
  screen.Clear();
  screen.WriteLine(kIndent + "\xDA" + std::string(kBoxInside, '\xC4') + "\xBF");
  screen.WriteLine(BoxRow(5, "Tarnvel Companion"));
  screen.WriteLine(BoxRow(4, "Text -> BACKBONE.NA"));
  screen.WriteLine(BoxRow(3, "file format converter"));
  screen.WriteLine(BoxRow(11, "V" + std::string(kNaconvVersion)));
  screen.WriteLine(BoxRow(0, ""));
  screen.WriteLine(BoxRow(1, "Free software, no warranty"));
  screen.WriteLine(kIndent + "\xC0" + std::string(kBoxInside, '\xC4') + "\xD9");
  screen.NewLine();
}

void ShowConverterUsageAndStop(ConverterRun& run, UsageReason reason) {
  Screen& screen = run.platform.screen;
  for (std::string_view line : {
           "This program creates a file the same format as BACKBONE.NA, using any",
           "text-file with an echo tag and description on the same line as it's source",
           "file. This file is fully compatible with Tarnvel.",
           "",
           "Usage :",
           "",
           "NACONV <config file>",
           "",
           "Read NACONV.CFG/NACONV.DOC for more info",
           "",
       })
    screen.WriteLine(line);
  // Callers rely on this never returning; RunNaconv turns it into the exit status.
  throw ProgramStop{ExitStatusOf(reason)};
}

void ReportFileErrorAndStop(ConverterRun& run, int dos_code, std::string_view path) {
  ::ReportFileErrorAndStop(run.platform.screen, dos_code, path, UnknownCodeLine::kOmit);
}

}  // namespace naconv
