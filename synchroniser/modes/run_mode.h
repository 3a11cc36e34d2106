// SPDX-License-Identifier: GPL-2.0-or-later
// A mode of the synchroniser: what one run does. Each mode is one object
// that owns everything of its own: the switch that selects it, the inputs
// it reads, whether it shows progress, the work itself and the line of the
// summary that tells what it did. The modes there are stand in
// mode_registry.cc.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "synchroniser/model/counters.h"

class Screen;
class TextWriter;

namespace tarnvel {

class ControlFile;
class EscapeWatch;
class Progress;
class TosserConfig;
struct RunLookups;
struct RunState;

// The inputs a mode reads, which the command line requires and the run
// prepares.
struct ModeInputs {
  // Without -M the run stops; add mode alone offers to go on without one.
  bool NeedsControlFile = true;
  // SQUISH.CFG (-T): read, and its areas put in a work file.
  bool ReadsTosserConfig = false;
  // The echo lists (-B) and SQAFIX.CFG (-R), whose EchoArea lines go into a
  // work file.
  bool ReadsDescriptions = false;
  // At least one of them must be given.
  bool NeedsDescriptions = false;
};

// What the driver hands a mode: the control file in its format and the
// output file as it opened them, the screen and the keyboard, the lookups
// over the inputs the mode reads, and the counters the summary reports.
struct ModeRun {
  const RunState& State;
  ControlFile& Control;
  TextWriter& OutputFile;
  Screen& Console;
  EscapeWatch& Escape;
  RunLookups& Lookups;
  TosserConfig* Tosser;  // null unless the mode reads SQUISH.CFG
  Progress& ProgressRows;
  RunCounters& Counters;
};

class RunMode {
 public:
  virtual ~RunMode() = default;
  // The argument that selects the mode, upper case ("-DESC"); empty for
  // the mode of a run without a mode switch.
  virtual std::string_view Switch() const = 0;
  // Its line of the usage text; empty for the mode without a switch.
  virtual std::string_view UsageLine() const = 0;
  virtual ModeInputs Inputs() const = 0;
  // Whether its lookups show what they look at on rows 23 and 24.
  virtual bool ShowsProgress() const = 0;
  // Does the mode's work. The output file is open and empty, the control
  // file open; a mode returns at once when the run is already aborted.
  virtual void Execute(ModeRun& run) = 0;
  // The summary's lines of what the run did, after the output file's name.
  virtual void WriteResult(Screen& screen, const RunCounters& counters,
                           std::string_view output_path) const = 0;
};

using ModeList = std::vector<std::unique_ptr<RunMode>>;

// Every mode, fresh for a run; the first is the mode of a run without a
// mode switch.
ModeList MakeModes();

// The mode that `word` (upper case) selects; null for a word that is no
// mode switch.
RunMode* FindMode(const ModeList& modes, std::string_view word);

}  // namespace tarnvel
