#include "common/stop.h"

#include <cstring>

#include "common/text.h"
#include "platform/screen.h"

void WriteFatalIoReport(Screen& screen, const FatalIoError& error) {
  screen.NewLine();
  screen.WriteLine("Fatal I/O error " + Decimal(error.error) + " " + error.operation + " " +
                   error.path);
  screen.WriteLine(std::string("(") + std::strerror(error.error) + ")");
}
