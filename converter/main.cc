#include <string>
#include <vector>

#include "converter/driver.h"
#include "platform/host_platform.h"

int main(int argc, char** argv) {
  HostPlatform host;
  std::vector<std::string> arguments(argv + 1, argv + argc);
  int status = naconv::RunNaconv(host.Get(), arguments);
  host.Finish();
  return status;
}
