// SPDX-License-Identifier: GPL-2.0-or-later
#include "common/info_switches.h"
#include "platform/host_platform.h"
#include "synchroniser/run/console.h"
#include "synchroniser/run/driver.h"

// Answers a version switch and returns its status; with no such switch, hands RunOnHost the
// arguments and a callback that calls RunTarnvel.
int main(int argc, char** argv) {
  if (std::optional<int> status =
          AnswerVersionSwitch(argc, argv, "tarnvel", tarnvel::kTarnvelVersion))
    return *status;
  return RunOnHost(argc, argv, [](Platform& platform, const std::vector<std::string>& arguments) {
    return tarnvel::RunTarnvel(platform, arguments);
  });
}
