// SPDX-License-Identifier: GPL-2.0-or-later
// What the command line sets up for a run: its settings, and the files it
// holds from then on.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/text_file.h"
#include "synchroniser/model/control_file.h"
#include "synchroniser/model/tosser_config.h"

namespace tarnvel {

class RunMode;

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
  // A control file in the Unix board's format (areas.toml), and the
  // sys_path its main file gives, if it does.
  bool NgAreaFile = false;
  std::optional<std::string> NgSysPath;

  bool HaveSqaFix() const { return !SqaFixCfgPath.empty(); }
};

struct RunFiles {
  // In its format; empty, in memory, when the run has no control file.
  std::unique_ptr<ControlFile> Control;
  // What the output gets of the control file when it is put in place.
  std::optional<PermissionBits> ControlFilePermissions;
  // The output being made, and what writes it.
  std::unique_ptr<NewOutput> Output;
  TextWriter OutputFile;
  // Every file named on the command line as an input, and every file
  // SQUISH.CFG brings in: the output may be none of them.
  std::vector<std::string> Inputs;
  // Null in a mode that does not read SQUISH.CFG.
  std::unique_ptr<TosserConfig> Tosser;
};

}  // namespace tarnvel
