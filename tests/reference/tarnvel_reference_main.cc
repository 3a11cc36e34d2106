// SPDX-License-Identifier: GPL-2.0-or-later
// tarnvel with the straightforward lookups: the yardstick of the timings.
#include "platform/host_platform.h"
#include "synchroniser/run/driver.h"
#include "tests/reference/reference_lookups.h"

int main(int argc, char** argv) {
  return RunOnHost(argc, argv, [](Platform& platform, const std::vector<std::string>& arguments) {
    return tarnvel::RunTarnvel(platform, arguments, tarnvel::ReferenceLookups());
  });
}
