// SPDX-License-Identifier: GPL-2.0-or-later
// An EchoArea line of SQAFIX.CFG: the keyword, then the area's tag and the
// rest. (SQUISH.CFG has a reading of its own, squish_lines.h.)
#pragma once

#include <string_view>

namespace tarnvel {

// Whether the line is an EchoArea line: its first eight characters that
// are neither blank nor tab spell ECHOAREA in any case. If so, `rest` is
// the line less the keyword and the one character after it (the work-file
// line made from it).
bool ExtractEchoAreaLine(std::string_view line, std::string_view* rest);

}  // namespace tarnvel
