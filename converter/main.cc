#include <string>
#include <vector>

#include "converter/driver.h"
#include "platform/host_platform.h"

int main(int argc, char** argv) {
  HostPlatform host;
  std::vector<std::string> arguments = host.Arguments(argc, argv);
  int status = naconv::RunNaconv(host.Get(), arguments);
  host.Finish();
  return status;
}
