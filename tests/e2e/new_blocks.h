// SPDX-License-Identifier: GPL-2.0-or-later
// Blocks as the end-to-end tests expect them: the blocks add mode writes
// for new areas (without echo lists: the description is the tag), and a
// block that the rewrite modes gave a Path line.
#pragma once

#include <string>

#include "tests/e2e/e2e.h"

namespace new_blocks {

// The Origin line's text without an address.
inline const std::string kNoAddress = ".  .";

inline std::string NewBlock(const std::string& name, const std::string& tag,
                            const std::string& path, const std::string& style,
                            const std::string& origin) {
  return Dos("MsgArea " + name + "\n" +
             "       Acs              Normal\n" +
             "       Desc             " + tag + "\n" +
             "       Path             " + path + "\n" +
             "       Style            Pub Echo RealName " + style + "\n" +
             "       Tag              " + tag + "\n" +
             "\n" +
             "       Origin           " + origin + "  Your Origin Line\n" +
             "End MsgArea\n" +
             "\n");
}

// A block's lines up to its end line (LF line ends), then the Path line
// added from SQUISH.CFG with its warning, and the end line.
inline std::string WithAddedPath(const std::string& head, const std::string& path) {
  return head +
         "\n"
         "Path     " + path + "\n"
         "\n"
         ";WARNING: This area did not have a PATH in the original file. Tarnvel has\n"
         ";added the path from SQUISH. Please check!\n"
         "\n"
         "End MsgArea\n";
}

}  // namespace new_blocks
