// The records of one run of the synchroniser.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/text_file.h"

#include "synchroniser/lookups.h"

struct Platform;

enum class RunMode { Add, Desc, Align, Kill };

// Counters are wide: a hub with tens of thousands of areas must not wrap.
using Counter = int64_t;

inline constexpr size_t kMaxEchoLists = 4;
inline constexpr size_t kMaxLineLength = 255;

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
  bool Aborted = false;
  Counter AreasChanged = 0;
  Counter PassThroughSkipped = 0;
  Counter WarningsGiven = 0;
  Counter BadEchoListTags = 0;
};

// The area in hand.
struct SquishArea {
  std::string Tag;
  std::string Path;
  std::string TypeFlag;
  std::string AddressToken;
  std::string Description;
  std::string SqaFixDescription;
  bool SqaFixDescriptionFound = false;
};

// A run: its state, the area in hand, and the files it holds.
struct Run {
  explicit Run(Platform& platform)
      : platform(platform), own_lookups(MakeIndexedLookups()), lookups(own_lookups.get()) {}

  Platform& platform;
  // How the per-area lookups are answered: the program's own indexes unless
  // a test or the reference build says otherwise.
  std::unique_ptr<AreaLookups> own_lookups;
  AreaLookups* lookups;
  RunState state;
  SquishArea area;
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
  // The Squish work file's lines, read with SQUISH.CFG on the command line
  // and held until the extraction writes them.
  std::string squish_work_lines;
  TextReader squish_work_file;
  std::string squish_line;  // the entry last read from it

  // The run's private directory inside WorkDir, which holds the work files.
  std::unique_ptr<WorkDirectory> work_dir;
};
