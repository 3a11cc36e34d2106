// SPDX-License-Identifier: GPL-2.0-or-later
#include "synchroniser/run/console.h"

#include <algorithm>
#include <string>
#include <vector>

#include "common/file_error_report.h"
#include "common/stop.h"
#include "platform/platform.h"
#include "platform/screen.h"

namespace tarnvel {
namespace {

// Columns between the two side borders. With the borders and the 21-column indent, each row of the
// box ends at column 61.
constexpr int kBoxInside = 38;
const std::string kIndent(21, ' ');

// Pads to exactly kBoxInside columns; an odd spare column goes to the right. 22 characters get (38
// - 22) / 2 = 8 spaces on each side, 23 get 7 and 8. The text must not exceed 38 characters,
// because the unsigned subtraction would wrap.
std::string Centred(std::string_view text) {
  size_t left = (kBoxInside - text.size()) / 2;
  std::string line(left, ' ');
  line += text;
  line.resize(kBoxInside, ' ');
  return line;
}

// Neither pads nor cuts, so the right border lines up only if `inside` is exactly kBoxInside long.
std::string BoxRow(std::string_view inside) {
  return kIndent + "\xB3" + std::string(inside) + "\xB3";
}

}  // namespace

void ShowBanner(Screen& screen) {
  ScreenGroup box(screen);
  screen.Clear();
  screen.WriteLine(kIndent + "\xDA" + std::string(kBoxInside, '\xC4') + "\xBF");
  // 12 + 10 + 4 + 12 = 38: the fixed padding fits a version of four characters, and another length
  // would shift the right border.
  screen.WriteLine(BoxRow(std::string(12, ' ') + "Tarnvel v " + std::string(kTarnvelVersion) +
                          std::string(12, ' ')));
  screen.WriteLine(BoxRow(std::string(kBoxInside, ' ')));
  screen.WriteLine(BoxRow(Centred("Echo area synchroniser")));
  screen.WriteLine(BoxRow(Centred("for the sysop of an echomail BBS")));
  screen.WriteLine(BoxRow(Centred("Free software, no warranty")));
  screen.WriteLine(kIndent + "\xC0" + std::string(kBoxInside, '\xC4') + "\xD9");
  screen.NewLine();
}

void ShowUsageAndStop(Screen& screen, const ModeList& modes, UsageReason reason,
                      std::string_view missing) {
  ShowBanner(screen);
  // Has to follow the banner, which clears the screen.
  if (!missing.empty()) screen.WriteLine(missing);
  for (std::string_view line :
       {"Tarnvel Usage :", "",
        "Usage is TARNVEL [option] [option] [option]... where the options are :", ""})
    screen.WriteLine(line);
  // The options in the order of their letters, the modes' switches among
  // them.
  std::vector<std::string_view> options = {
      "-B<path/file>  : The path to your BACKBONE.NA file(s)",
      "-M<path/file>  : The path and name of MSGAREA.CTL",
      "-O<path/file>  : Optional output file",
      "-Pass          : Enable Ignore PassThrough mode",
      "-R<path/file>  : Path and name of SQAFIX.CFG",
      "-T<path/file> : Path and name of SQUISH.CFG",
  };
  for (const std::unique_ptr<RunMode>& mode : modes)
    if (!mode->UsageLine().empty()) options.push_back(mode->UsageLine());
  // The modes' lines were appended at the end, so only this sort puts them among the fixed ones.
  // It compares bytes, which places capitals before small letters.
  std::sort(options.begin(), options.end());
  for (std::string_view line : options) screen.WriteLine(line);
  screen.NewLine();
  screen.WriteLine("See TARNVEL.DOC for more information.");
  // Thrown rather than exiting, so that RunTarnvel can remove the temporaries before it returns
  // this status.
  throw ProgramStop{ExitStatusOf(reason)};
}

// Hands over to the function of the same name in the global namespace, fixing only its last
// argument.
void ReportFileErrorAndStop(Screen& screen, int dos_code, std::string_view path) {
  ::ReportFileErrorAndStop(screen, dos_code, path, UnknownCodeLine::kShow);
}

// The memory a run holds is released as the stop unwinds it.
void ReleaseAndStop() { throw ProgramStop{kExitRefused}; }

void RefuseFileAndStop(Screen& screen, std::string_view what, std::string_view path,
                       std::string_view reason) {
  screen.NewLine();
  screen.WriteLine(std::string(what) + " : " + std::string(path));
  screen.NewLine();
  screen.WriteLine("Reason : " + std::string(reason));
  // Must come last: it throws, so nothing after it would run.
  ReleaseAndStop();
}

}  // namespace tarnvel
