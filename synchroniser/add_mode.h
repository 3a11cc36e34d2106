// SPDX-License-Identifier: GPL-2.0-or-later
// Add mode: a MsgArea block for every Squish area the area control file
// lacks.
#pragma once

#include <string>
#include <string_view>

#include "synchroniser/run_mode.h"
#include "synchroniser/tosser_config.h"

class Screen;
class TextWriter;

namespace tarnvel {

struct NewAreaDescription;

// The default mode: walks the tosser's areas in order and adds a block for
// each that the control file lacks. The output holds only the new blocks.
class AddMode final : public RunMode {
 public:
  std::string_view Switch() const override { return ""; }
  std::string_view UsageLine() const override { return ""; }
  ModeInputs Inputs() const override;
  bool ShowsProgress() const override { return true; }
  void Execute(ModeRun& run) override { ScanSquishAreas(run); }
  void WriteResult(Screen& screen, const RunCounters& counters,
                   std::string_view output_path) const override;

  // The add-mode walk, to the last area or to ESC.
  static void ScanSquishAreas(ModeRun& run);
};

std::string BlockName(std::string_view tag);
// The Style line's text: Squish or *.MSG by the area's storage, and
// PASSTHROUGH for an area that keeps nothing.
std::string StyleText(const TosserArea& area);
// The address twice and "Your Origin Line" (without an address, two full
// stops in its place); a "-" or "P" in the address is left out.
std::string OriginText(std::string_view address);

// The new block of an area, to the output file whole and to the screen
// form of rows 11 to 21: its first two lines, and then (once the lookups
// have found its description) the rest.
void WriteBlockOpening(const TosserArea& area, TextWriter& out, Screen& screen);
void WriteBlockRest(const TosserArea& area, const NewAreaDescription& description,
                    TextWriter& out, Screen& screen);

}  // namespace tarnvel
