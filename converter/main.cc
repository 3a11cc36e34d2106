// SPDX-License-Identifier: GPL-2.0-or-later
#include "converter/driver.h"
#include "platform/host_platform.h"

// Runs the converter on the host platform with the command line.
int main(int argc, char** argv) { return RunOnHost(argc, argv, naconv::RunNaconv); }
