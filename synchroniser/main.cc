// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/host_platform.h"
#include "synchroniser/driver.h"

// Passes the command line to RunOnHost, whose callback runs RunTarnvel on the platform it
// receives.
int main(int argc, char** argv) {
  return RunOnHost(argc, argv, [](Platform& platform, const std::vector<std::string>& arguments) {
    return tarnvel::RunTarnvel(platform, arguments);
  });
}
