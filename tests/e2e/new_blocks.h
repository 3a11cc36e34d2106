// SPDX-License-Identifier: GPL-2.0-or-later
// The blocks add mode writes for new areas, as the end-to-end tests expect
// them (without echo lists: the description is the tag).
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

}  // namespace new_blocks
