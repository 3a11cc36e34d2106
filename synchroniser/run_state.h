// The records of one run of the synchroniser.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/text_file.h"
#include "synchroniser/counters.h"
#include "synchroniser/escape_watch.h"
#include "synchroniser/lookups.h"
#include "synchroniser/run_limits.h"
#include "synchroniser/run_mode.h"
#include "synchroniser/tosser_config.h"

#include "platform/platform.h"

class RunMode;

// The run as the command line sets it up.
struct RunState {
  RunMode* Mode = nullptr;
  bool IgnorePassThrough = false;
  std::vector<std::string> EchoListPaths;  // at most kMaxEchoLists, kept whole
  bool NoControlFile = false;
  std::string ControlFilePath;
  std::string SquishCfgPath;
  std::string SqaFixCfgPath;  // empty when none was given
  std::string OutputPath;
  std::string WorkDir;

  bool HaveSqaFix() const { return !SqaFixCfgPath.empty(); }
};

// A run: its state, and the files it holds.
struct Run {
  explicit Run(Platform& platform)
      : platform(platform),
        lookup_maker(&IndexedLookups()),
        modes(MakeModes()),
        escape(platform.keyboard) {
    state.Mode = modes.front().get();
  }

  Platform& platform;
  // How the per-area lookups are answered: the program's own indexes unless
  // a test or the reference build says otherwise.
  const LookupMaker* lookup_maker;
  ModeList modes;
  RunState state;
  RunCounters counters;
  EscapeWatch escape;

  TextReader control_file;
  TextWriter output_file;
  // The file the output name led to when it was opened: only that file, and
  // only a regular one, may be erased again.
  std::optional<FileIdentity> output_identity;
  // Every file named on the command line as an input, and every file
  // SQUISH.CFG brings in: the output may be none of them.
  std::vector<std::string> inputs;
  std::unique_ptr<TosserConfig> tosser;

  // The run's private directory inside WorkDir, which holds the work files.
  std::unique_ptr<WorkDirectory> work_dir;
  RunLookups lookups;
};
