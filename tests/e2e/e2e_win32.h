// SPDX-License-Identifier: GPL-2.0-or-later
// What the end-to-end tests need that only Windows has: where cmd.exe and
// the other programs of the system stand, and where the built programs do.
#pragma once

#include <string>

#include "tests/e2e/e2e.h"

std::string WindowsSystemDirectory();
// The directory of tarnvel.exe and naconv.exe, with backslashes.
std::string ProgramsDirectory();
