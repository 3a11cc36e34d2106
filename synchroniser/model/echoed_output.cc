// SPDX-License-Identifier: GPL-2.0-or-later
#include "synchroniser/model/echoed_output.h"

#include "platform/screen.h"
#include "platform/text_file.h"

namespace tarnvel {

EchoedOutput::EchoedOutput(TextWriter& file, Screen& screen) : file_(file), screen_(screen) {
  if (!screen.Shown())
    kept_.resize(2 * static_cast<size_t>(screen.WindowBottom() - screen.WindowTop() + 1));
}

EchoedOutput::~EchoedOutput() {
  if (kept_.empty()) return;
  size_t ring = kept_.size();
  // Every line takes a row at least: when more lines came than the ring
  // holds, the window had scrolled its earlier rows away, and these fill
  // it from a clear one as they did.
  if (echoed_ > ring) screen_.Clear();
  for (size_t i = echoed_ > ring ? echoed_ - ring : 0; i < echoed_; ++i)
    screen_.WriteLine(kept_[i % ring]);
}

void EchoedOutput::Echo(std::string_view line) {
  if (kept_.empty())
    screen_.WriteLine(line);
  else
    kept_[echoed_++ % kept_.size()].assign(line);
}

void EchoedOutput::Emit(std::string_view line) {
  file_.WriteLine(line);
  Echo(line);
}

void EchoedOutput::WriteAddedLines(LineGroup lines) {
  for (std::string_view line : lines) file_.WriteLine(line);
  for (std::string_view line : lines) Echo(line);
}

}  // namespace tarnvel
