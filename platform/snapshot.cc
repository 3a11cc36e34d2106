// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/snapshot.h"

#include <algorithm>

#include "platform/cp437.h"
#include "platform/screen.h"

// Steps back over the empty rows at the end before building the text, so a blank screen gives an
// empty string.
std::string SnapshotText(const Screen& screen) {
  int last = std::min(screen.Rows(), kPlainScreenRows);
  while (last > 0 && screen.RowText(last).empty()) --last;
  std::string text;
  for (int row = 1; row <= last; ++row) {
    text += Cp437ToUtf8(screen.RowText(row));
    text += '\n';
  }
  return text;
}
