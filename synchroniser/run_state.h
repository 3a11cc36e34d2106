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
#include "synchroniser/tosser_config.h"

#include "platform/platform.h"

enum class RunMode { Add, Desc, Align, Kill };

struct RunState {
  RunMode Mode = RunMode::Add;
  bool IgnorePassThrough = false;
  std::vector<std::string> EchoListPaths;  // at most kMaxEchoLists, kept whole
  int EchoListCount = 0;
  bool EchoListGiven = false;
  bool HaveSqaFix = false;
  bool NoControlFile = false;
  std::string ControlFilePath;
  std::string SquishCfgPath;
  std::string SqaFixCfgPath;
  std::string OutputPath;
  std::string WorkDir;
  int ScreenRows = 25;
  RunCounters Counters;
};

// A run: its state, and the files it holds.
struct Run {
  explicit Run(Platform& platform)
      : platform(platform), lookup_maker(&IndexedLookups()), escape(platform.keyboard) {}

  Platform& platform;
  // How the per-area lookups are answered: the program's own indexes unless
  // a test or the reference build says otherwise.
  const LookupMaker* lookup_maker;
  RunState state;
  EscapeWatch escape;
  // The rows of the area block that a rewrite mode holds.
  std::vector<std::string> BlockLines;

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
