// SPDX-License-Identifier: GPL-2.0-or-later
// A whole synchroniser run on files in memory, once with the program's
// indexed lookups and once with the straightforward ones, and the checks
// every run must pass: the same result both ways, inputs unchanged, no
// work file left, an output exactly when the summary names one.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "platform/fakes.h"
#include "synchroniser/model/lookups.h"
#include "synchroniser/run/driver.h"
#include "tests/reference/reference_lookups.h"
#include "tests/support/differential_boards.h"

namespace tarnvel {

inline BoardOutcome RunBoardOnce(const std::map<std::string, std::string>& inputs,
                                 const std::vector<std::string>& arguments, int escape_poll,
                                 const LookupMaker& lookups) {
  FakePlatform fake;
  for (const auto& [name, bytes] : inputs) fake.files.AddFile(name, bytes);
  if (escape_poll > 0) fake.keyboard.KeyAtPoll(escape_poll, Keyboard::kEscape);
  BoardOutcome outcome;
  outcome.status = RunTarnvel(fake.platform, arguments, lookups);
  outcome.output_exists = fake.files.Exists("OUT");
  outcome.output = fake.files.Contents("OUT");
  outcome.screen = fake.Snapshot();
  outcome.polls = fake.keyboard.Polls();

  // Done, or refused (an Include that is not there, say) before a summary.
  FUZZ_CHECK(outcome.status == 0 || (outcome.status == 1 &&
                                     outcome.screen.find("Input Files :") == std::string::npos),
             outcome.screen);
  for (const auto& [name, bytes] : inputs)
    FUZZ_CHECK(fake.files.Contents(name) == bytes, name + " changed");
  FUZZ_CHECK(fake.files.Files().size() == inputs.size() + (outcome.output_exists ? 1 : 0),
             "a file left behind");
  FUZZ_CHECK(fake.files.Directories() == (std::vector<std::string>{"", "/tmp"}),
             "a directory left behind");
  bool claims_output = outcome.screen.find("Tarnvel added ") != std::string::npos ||
                       outcome.screen.find("Tarnvel altered ") != std::string::npos;
  // An output may be empty: Kill mode may drop every block there is.
  FUZZ_CHECK(claims_output == outcome.output_exists, outcome.screen);
  return outcome;
}

inline void CheckBoardRun(const std::map<std::string, std::string>& inputs,
                          const std::vector<std::string>& arguments, int escape_poll) {
  BoardOutcome a = RunBoardOnce(inputs, arguments, escape_poll, IndexedLookups());
  BoardOutcome b = RunBoardOnce(inputs, arguments, escape_poll, ReferenceLookups());
  FUZZ_CHECK(a.status == b.status, "status");
  FUZZ_CHECK(a.output_exists == b.output_exists, "output exists");
  FUZZ_CHECK(a.output == b.output, "indexed and straightforward outputs differ");
  FUZZ_CHECK(a.screen == b.screen, "indexed and straightforward screens differ:\n" + a.screen +
                                       "\n----\n" + b.screen);
  FUZZ_CHECK(a.polls == b.polls, "indexed and straightforward runs poll differently");
}

// The arguments for a mode chosen by the bits of `options`.
inline std::vector<std::string> BoardArguments(uint8_t options) {
  static const char* const kModes[] = {nullptr, "-Desc", "-Align", "-Kill"};
  std::vector<std::string> arguments = {"-MMSGAREA.CTL", "-TSQUISH.CFG", "-OOUT"};
  if (const char* mode = kModes[options & 3]) arguments.push_back(mode);
  if (options & 4) arguments.push_back("-Pass");
  if (options & 8) arguments.push_back("-RSQAFIX.CFG");
  if (options & 16) arguments.push_back("-BBACKBONE.NA");
  if (options & 32) arguments.push_back("-BBACKBONE2.NA");
  // Update-Description mode needs something to look descriptions up in.
  if ((options & 3) == 1 && !(options & 56)) arguments.push_back("-RSQAFIX.CFG");
  return arguments;
}

}  // namespace tarnvel
