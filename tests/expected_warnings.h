// SPDX-License-Identifier: GPL-2.0-or-later
// The warning groups the rewrite modes write, as a sysop finds them in the
// output: what the tests expect, written out apart from the program's own
// texts.
#pragma once

#include <string>
#include <vector>

inline const std::vector<std::string> kDescWarning = {
    "",
    ";WARNING: The above area does NOT have a 'TAG <areatag>' line, or the line may",
    ";be incorrect. Tarnvel may not correctly process this area as a result!",
    ";Please fix this! (SEE DOCUMENTATION)",
    "",
};

inline const std::vector<std::string> kAlignWarning = {
    "",
    ";WARNING: The above area does NOT have a 'TAG <areatag>' line, or the line is",
    ";incorrect. Tarnvel cannot correctly process this area as a result!",
    ";Please fix this!",
    "",
};

inline const std::vector<std::string> kNoPathWarning = {
    "",
    ";WARNING: This area does NOT have a path statement and Tarnvel could not get",
    ";the path from SQUISH.CFG!!!",
    "",
};

inline std::vector<std::string> AddedPathWarning(const std::string& path) {
  return {"",
          "Path     " + path,
          "",
          ";WARNING: This area did not have a PATH in the original file. Tarnvel has",
          ";added the path from SQUISH. Please check!",
          ""};
}

// The same groups in the Unix board's area file, after a table.
inline const std::vector<std::string> kNgDescWarning = {
    "",
    "#WARNING: The above area does NOT have a 'TAG <areatag>' line, or the line may",
    "#be incorrect. Tarnvel may not correctly process this area as a result!",
    "#Please fix this! (SEE DOCUMENTATION)",
    "",
};

inline const std::vector<std::string> kNgAlignWarning = {
    "",
    "#WARNING: The above area does NOT have a 'TAG <areatag>' line, or the line is",
    "#incorrect. Tarnvel cannot correctly process this area as a result!",
    "#Please fix this!",
    "",
};

inline const std::vector<std::string> kNgNoPathWarning = {
    "",
    "#WARNING: This area does NOT have a path statement and Tarnvel could not get",
    "#the path from SQUISH.CFG!!!",
    "",
};

// After the table's added path key.
inline const std::vector<std::string> kNgPathAddedWarning = {
    "",
    "#WARNING: This area did not have a PATH in the original file. Tarnvel has",
    "#added the path from SQUISH. Please check!",
    "",
};
