// SPDX-License-Identifier: GPL-2.0-or-later
// The modes there are. A new mode is a file of its own and a line here.
#include "synchroniser/add_mode.h"
#include "synchroniser/align_mode.h"
#include "synchroniser/desc_mode.h"
#include "synchroniser/kill_mode.h"
#include "synchroniser/run_mode.h"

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
