// SPDX-License-Identifier: GPL-2.0-or-later
#include "common/info_switches.h"
#include "converter/console.h"
#include "converter/driver.h"
#include "platform/host_platform.h"

int main(int argc, char** argv) {
  // A status from the version switch ends the program here, before RunOnHost or the converter run
  // starts.
  if (std::optional<int> status = AnswerVersionSwitch(argc, argv, "naconv", naconv::kNaconvVersion))
    return *status;
  return RunOnHost(argc, argv, naconv::RunNaconv);
}
