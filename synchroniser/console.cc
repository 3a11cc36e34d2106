/*
 * Draws the title box and the usage text, and ends the run. The usage and file error functions
 * write to the screen and then call ReleaseAndStop, which throws ProgramStop; the driver catches
 * it, removes leftover work files and returns its status. Control therefore never comes back to
 * the caller of any of the three.
 */
#include "synchroniser/console.h"

#include <string>

#include "common/file_error_report.h"
#include "common/stop.h"
#include "platform/platform.h"
#include "platform/screen.h"
#include "synchroniser/run_state.h"

namespace {

constexpr int kBoxInside = 38;
const std::string kIndent(21, ' ');

// Takes at most 38 characters, since the unsigned subtraction would wrap for more. A text of 22
// gets (38 - 22) / 2 = 8 blanks on the left and the resize adds 8 on the right; an odd blank goes
// to the right.
std::string Centred(std::string_view text) {
  size_t left = (kBoxInside - text.size()) / 2;
  std::string line(left, ' ');
  line += text;
  line.resize(kBoxInside, ' ');
  return line;
}

std::string BoxRow(std::string_view inside) {
  return kIndent + "\xB3" + std::string(inside) + "\xB3";
}

}  // namespace

int ScreenRowCount(Platform& platform) { return platform.screen.Rows(); }

void ShowBanner(Screen& screen) {
  ScreenGroup box(screen);
  screen.Clear();
  screen.WriteLine(kIndent + "\xDA" + std::string(kBoxInside, '\xC4') + "\xBF");
  // BoxRow does not pad, so the parts must add up to 38 themselves: 12 + 10 + 4 for "2.10" + 12. A
  // version of another length moves the right wall.
  screen.WriteLine(BoxRow(std::string(12, ' ') + "Tarnvel v " + std::string(kTarnvelVersion) +
                          std::string(12, ' ')));
  screen.WriteLine(BoxRow(std::string(kBoxInside, ' ')));
  screen.WriteLine(BoxRow(Centred("Echo area synchroniser")));
  screen.WriteLine(BoxRow(Centred("for the sysop of an echomail BBS")));
  screen.WriteLine(BoxRow(Centred("Free software, no warranty")));
  screen.WriteLine(kIndent + "\xC0" + std::string(kBoxInside, '\xC4') + "\xD9");
  screen.NewLine();
}

void ShowUsageAndStop(Run& run) {
  Screen& screen = run.platform.screen;
  ShowBanner(screen);
  for (std::string_view line : {
           "Tarnvel Usage :",
           "",
           "Usage is TARNVEL [option] [option] [option]... where the options are :",
           "",
           "-Align         : Enable Path-Align mode",
           "-B<path/file>  : The path to your BACKBONE.NA file(s)",
           "-Desc          : Enable Update-Description mode",
           "-Kill          : Remove areas from MSGAREA.CTL",
           "-M<path/file>  : The path and name of MSGAREA.CTL",
           "-O<path/file>  : Optional output file",
           "-Pass          : Enable Ignore PassThrough mode",
           "-R<path/file>  : Path and name of SQAFIX.CFG",
           "-T<path/file> : Path and name of SQUISH.CFG",
           "",
           "See TARNVEL.DOC for more information.",
       })
    screen.WriteLine(line);
  ReleaseAndStop(run);
}

void ReportFileErrorAndStop(Run& run, int dos_code, std::string_view path) {
  WriteFileErrorReport(run.platform.screen, dos_code, path, UnknownCodeLine::kShow);
  ReleaseAndStop(run);
}

// A finished run leaves this way too, and the status is 0 even after a file error.
void ReleaseAndStop(Run& run) {
  run.state.EchoListPaths.clear();
  run.state.EchoListPaths.shrink_to_fit();
  run.BlockLines.clear();
  run.BlockLines.shrink_to_fit();
  throw ProgramStop{0};
}
