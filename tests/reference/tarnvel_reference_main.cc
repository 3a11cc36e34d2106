// tarnvel with the straightforward lookups: the yardstick of the timings.
#include <string>
#include <vector>

#include "platform/host_platform.h"
#include "synchroniser/driver.h"
#include "tests/reference/reference_lookups.h"

int main(int argc, char** argv) {
  HostPlatform host;
  std::vector<std::string> arguments = host.Arguments(argc, argv);
  int status = tarnvel::RunTarnvel(host.Get(), arguments, tarnvel::ReferenceLookups());
  host.Finish();
  return status;
}
