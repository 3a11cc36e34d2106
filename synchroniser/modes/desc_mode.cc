// SPDX-License-Identifier: GPL-2.0-or-later
#include "synchroniser/modes/desc_mode.h"

#include "synchroniser/model/control_file.h"
#include "synchroniser/model/lookups.h"

namespace tarnvel {

ModeInputs DescMode::Inputs() const {
  ModeInputs inputs;
  inputs.ReadsDescriptions = true;
  inputs.NeedsDescriptions = true;
  return inputs;
}

void DescMode::EditArea(ControlArea& area, ModeRun& run) {
  // Netmail and local areas are in no echo list.
  if (area.StyleNamesNetOrLocal()) return;
  EchoListAnswer answer = run.Lookups.EchoLists->Find(area.Tag(), run.ProgressRows);
  run.Counters.BadEchoListTags += answer.FaultyTags;
  std::optional<std::string_view> listed = answer.Description;
  std::optional<std::string_view> quoted;
  if (run.Lookups.SqaFix) quoted = run.Lookups.SqaFix->Find(area.Tag(), run.ProgressRows);
  if (!listed && !quoted) {
    if (area.AddWarning(AreaWarning::kNoDescription)) ++run.Counters.WarningsGiven;
    return;
  }
  // The echo lists' description wins; SQAFIX.CFG's then goes beside it.
  std::optional<std::string_view> beside;
  if (listed && quoted) beside = quoted;
  if (area.SetDescription(listed ? *listed : *quoted, beside)) ++run.Counters.AreasChanged;
}

}  // namespace tarnvel
