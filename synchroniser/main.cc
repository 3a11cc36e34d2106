#include <string>
#include <vector>

#include "platform/host_platform.h"
#include "synchroniser/driver.h"

int main(int argc, char** argv) {
  HostPlatform host;
  std::vector<std::string> arguments = host.Arguments(argc, argv);
  int status = tarnvel::RunTarnvel(host.Get(), arguments);
  host.Finish();
  return status;
}
