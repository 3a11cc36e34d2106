// SPDX-License-Identifier: GPL-2.0-or-later
#include "common/stop.h"

#include "common/text.h"
#include "platform/platform.h"
#include "platform/screen.h"

// Prints a fatal I/O error below the cursor: first its number, operation and path, then the
// platform's text for that number in brackets.
void WriteFatalIoReport(Platform& platform, const FatalIoError& error) {
  Screen& screen = platform.screen;
  screen.NewLine();
  screen.WriteLine("Fatal I/O error " + Decimal(error.error) + " " + error.operation + " " +
                   error.path);
  screen.WriteLine("(" + platform.error_text(error.error) + ")");
}
