// SPDX-License-Identifier: GPL-2.0-or-later
// The converter's main program: the order of a whole run.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct Platform;

namespace naconv {

// Runs the converter with these arguments; returns the exit status.
int RunNaconv(Platform& platform, const std::vector<std::string>& arguments);

// Whether a source line, its leading blanks removed, is one to convert:
// every line when the identifier is shorter than two characters, else only
// a line that begins with it (letters compared in upper case).
bool PassesLineIdFilter(std::string_view line, std::string_view line_id);

}  // namespace naconv
