// SPDX-License-Identifier: GPL-2.0-or-later
// The modes there are. A new mode is a file of its own and a line here.
#include "synchroniser/modes/add_mode.h"
#include "synchroniser/modes/align_mode.h"
#include "synchroniser/modes/desc_mode.h"
#include "synchroniser/modes/kill_mode.h"
#include "synchroniser/modes/run_mode.h"

namespace tarnvel {

ModeList MakeModes() {
  ModeList modes;
  modes.push_back(std::make_unique<AddMode>());  // the mode without a switch comes first
  modes.push_back(std::make_unique<DescMode>());
  modes.push_back(std::make_unique<AlignMode>());
  modes.push_back(std::make_unique<KillMode>());
  return modes;
}

RunMode* FindMode(const ModeList& modes, std::string_view word) {
  for (const std::unique_ptr<RunMode>& mode : modes)
    if (!mode->Switch().empty() && mode->Switch() == word) return mode.get();
  return nullptr;
}

}  // namespace tarnvel
