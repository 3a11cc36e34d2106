// SPDX-License-Identifier: GPL-2.0-or-later
// The output file of a rewrite mode and its echo: each line to the file,
// then to the screen, in the echo window (rows 11 to the last).
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

class Screen;
class TextWriter;

namespace tarnvel {

inline constexpr int kEchoWindowTop = 11;

using LineGroup = std::span<const std::string_view>;

// A screen that nobody watches (a log, a nightly job) is seen only as it
// ends: there the echo keeps the lines that the window would still show,
// and writes them when it ends, however it ends (after a fatal error, the
// report follows them). The window must be set first.
class EchoedOutput {
 public:
  EchoedOutput(TextWriter& file, Screen& screen);
  ~EchoedOutput();
  EchoedOutput(const EchoedOutput&) = delete;
  EchoedOutput& operator=(const EchoedOutput&) = delete;
  // A line of the file, to the output and the screen.
  void Emit(std::string_view line);
  // Lines the program adds (warnings, a path): all of them to the output
  // file, then the same lines to the screen.
  void WriteAddedLines(LineGroup lines);

 private:
  void Echo(std::string_view line);

  TextWriter& file_;
  Screen& screen_;
  // Unless the screen is shown: the last lines echoed, a ring of twice the
  // window's rows, so that they fill the window as all of them would.
  std::vector<std::string> kept_;
  size_t echoed_ = 0;
};

}  // namespace tarnvel
