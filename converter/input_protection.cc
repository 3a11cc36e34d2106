// SPDX-License-Identifier: GPL-2.0-or-later
#include "converter/input_protection.h"

#include <optional>
#include <string>
#include <vector>

#include "common/stop.h"
#include "common/text.h"
#include "converter/config_line.h"
#include "converter/converter_state.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "platform/platform.h"
#include "platform/screen.h"

namespace naconv {
namespace {

// Stops a run in which creating the output or the log would destroy a file the converter reads, or
// one would replace the other. The held configuration lines are parsed into NamedFile records and
// compared before anything is created; later checks compare the identities of files already
// opened, since a name can come to mean another file in between. A clash ends in Refuse, which
// prints the report and throws, so a check that returns has found no clash.
struct NamedFile {
  ConfigLineKind kind;
  ConverterCount line_no;
  std::string line;
  std::string name;
};

// The directory a path names its file in ("." for the current one).
std::string DirectoryOf(const PathStyle& paths, const std::string& path) {
  std::string directory = DirectoryPart(paths, path);
  return directory.empty() ? "." : directory;
}

// The same name, or two names of one file (links, other spellings). Two
// names of which neither exists yet are the same when they name one entry
// of one directory, so that "./NACONV.DAT" is caught before it is made.
bool SameFile(Platform& platform, const std::string& a, const std::string& b) {
  // Equal names need no lookup, so two mentions of a file that does not exist yet also match.
  if (a == b) return true;
  FileSystem& files = platform.files;
  std::optional<FileIdentity> first = files.Identify(a);
  std::optional<FileIdentity> second = files.Identify(b);
  // Once either file exists, identity alone decides: list.txt and a link to it match, while an
  // existing file and a missing one do not.
  if (first || second) return first && second && *first == *second;
  const PathStyle& paths = platform.paths;
  std::string_view name_a = LastName(paths, a), name_b = LastName(paths, b);
  // An empty last name, "." or ".." is no entry that could be created in the directory. Testing
  // name_a is enough, because name_b has just matched it.
  if (!SameName(paths, name_a, name_b) || name_a.empty() || name_a == "." || name_a == "..")
    return false;
  std::optional<FileIdentity> parent_a = files.Identify(DirectoryOf(paths, a));
  std::optional<FileIdentity> parent_b = files.Identify(DirectoryOf(paths, b));
  return parent_a && parent_b && *parent_a == *parent_b;
}

// Has no shortcut for equal names, unlike SameFile: a name that leads to no file matches nothing,
// not even itself.
bool SameExistingFile(FileSystem& files, const std::string& a, const std::string& b) {
  std::optional<FileIdentity> first = files.Identify(a);
  std::optional<FileIdentity> second = files.Identify(b);
  return first && second && *first == *second;
}

// Shaped like the configuration error report, with the reason added.
[[noreturn]] void Refuse(ConverterRun& run, const NamedFile* at, const std::string& reason) {
  Screen& screen = run.platform.screen;
  screen.NewLine();
  if (at != nullptr) {
    screen.WriteLine("Error in CFG file " + run.config_path + " line : " + Decimal(at->line_no));
    screen.NewLine();
    screen.WriteLine(at->line);
  } else {
    screen.WriteLine("Error in CFG file " + run.config_path);
  }
  screen.NewLine();
  screen.WriteLine(reason);
  screen.WriteLine("Check settings and read the manual for help!");
  SoundTone(run.platform, 777, 777);
  throw ProgramStop{kExitRefused};
}

// The OUTPUTFILE and SOURCEFILE lines, up to the line at which the reader
// stops (the held lines end there).
std::vector<NamedFile> NamedFiles(const ConverterRun& run) {
  std::vector<NamedFile> named;
  for (const ConverterRun::HeldLine& held : run.config_lines) {
    // A line is kept even where a later one replaces it, because an output takes effect when its
    // own line is read.
    ConfigLineMeaning meaning = ParseConfigLine(held.text);
    if (meaning.kind == ConfigLineKind::kOutputFile || meaning.kind == ConfigLineKind::kSourceFile)
      named.push_back({meaning.kind, held.number, held.text, meaning.argument});
  }
  return named;
}

bool Is(FileSystem& files, const std::string& path, const std::optional<FileIdentity>& opened) {
  std::optional<FileIdentity> identity = files.Identify(path);
  return opened && identity && *identity == *opened;
}

}  // namespace

void RefuseOpenedOutputThatIsAnInput(ConverterRun& run, const std::optional<FileIdentity>& opened) {
  FileSystem& files = run.platform.files;
  NamedFile here{ConfigLineKind::kOutputFile, run.state.ConfigLineNo, run.state.ConfigLine, ""};
  if (Is(files, run.config_path, opened))
    Refuse(run, &here, "This OUTPUTFILE is the configuration file: creating it would empty it.");
  for (const NamedFile& source : NamedFiles(run))
    if (source.kind == ConfigLineKind::kSourceFile && Is(files, source.name, opened))
      Refuse(run, &here,
             "This OUTPUTFILE is the SOURCEFILE of line " + Decimal(source.line_no) +
                 ": creating it would empty it.");
}

void RefuseOpenedLogThatIsInUse(ConverterRun& run, const std::optional<FileIdentity>& opened) {
  FileSystem& files = run.platform.files;
  if (Is(files, run.config_path, opened))
    Refuse(run, nullptr, "The configuration file is NACONV.DAT: creating the log would empty it.");
  if (Is(files, run.source_path, opened))
    Refuse(run, nullptr, "The SOURCEFILE is NACONV.DAT: creating the log would empty it.");
  // The output is asked for its own identity instead of being looked up by path, and there may be
  // no output at all.
  if (opened && run.output && *opened == run.output->Identity())
    Refuse(run, nullptr, "The OUTPUTFILE is NACONV.DAT: the log of skipped lines would replace it.");
}

void RefuseConfigurationThatEmptiesAnInput(ConverterRun& run) {
  Platform& platform = run.platform;
  if (SameFile(platform, run.config_path, kLogName))
    Refuse(run, nullptr, "The configuration file is NACONV.DAT: creating the log would empty it.");

  std::vector<NamedFile> named = NamedFiles(run);
  for (const NamedFile& file : named) {
    if (file.kind == ConfigLineKind::kSourceFile) {
      if (SameFile(platform, file.name, kLogName))
        Refuse(run, &file, "This SOURCEFILE is NACONV.DAT: creating the log would empty it.");
      // A source is only read, so it may be the configuration itself; clashes with an output are
      // found from the output's side below.
      continue;
    }
    if (SameFile(platform, file.name, run.config_path))
      Refuse(run, &file, "This OUTPUTFILE is the configuration file: creating it would empty it.");
    if (SameFile(platform, file.name, kLogName))
      Refuse(run, &file, "This OUTPUTFILE is NACONV.DAT: the log of skipped lines would replace it.");
    for (const NamedFile& source : named)
      if (source.kind == ConfigLineKind::kSourceFile && SameFile(platform, file.name, source.name))
        Refuse(run, &file,
               "This OUTPUTFILE is the SOURCEFILE of line " + Decimal(source.line_no) +
                   ": creating it would empty it.");
  }
}

void RefuseFilesInUseTwice(ConverterRun& run) {
  FileSystem& files = run.platform.files;
  // These are the paths the run holds once the configuration has been read, so no single line is
  // blamed. A log that does not exist yet matches nothing and passes.
  if (SameExistingFile(files, run.output_path, run.source_path))
    Refuse(run, nullptr, "The OUTPUTFILE and the SOURCEFILE are the same file.");
  if (SameExistingFile(files, run.output_path, kLogName))
    Refuse(run, nullptr, "The OUTPUTFILE is NACONV.DAT: the log of skipped lines would replace it.");
  if (SameExistingFile(files, run.source_path, kLogName))
    Refuse(run, nullptr, "The SOURCEFILE is NACONV.DAT: creating the log would empty it.");
}

}  // namespace naconv
