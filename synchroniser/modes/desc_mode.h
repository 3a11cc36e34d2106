// SPDX-License-Identifier: GPL-2.0-or-later
// Update-Description mode (-Desc): the area control file copied with the
// description of every echo area set to the one the echo lists or
// SQAFIX.CFG give its tag.
#pragma once

#include <optional>
#include <string_view>

#include "synchroniser/modes/rewrite_mode.h"

namespace tarnvel {

class DescMode final : public RewriteMode {
 public:
  std::string_view Switch() const override { return "-DESC"; }
  std::string_view UsageLine() const override {
    return "-Desc          : Enable Update-Description mode";
  }
  ModeInputs Inputs() const override;
  AreaFacts Asks() const override { return kStyleNamesNetOrLocalFact; }
  void EditArea(ControlArea& area, ModeRun& run) override;
};

}  // namespace tarnvel
