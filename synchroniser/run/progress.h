// SPDX-License-Identifier: GPL-2.0-or-later
// The two progress rows of add mode: row 23 names the Squish area being
// looked at, row 24 where its description is being looked for (or that it
// is skipped). The lookups and the add-mode walk say what they are doing
// here; a run that shows no progress passes NoProgress, which costs
// nothing.
#pragma once

#include <string>
#include <string_view>

class Screen;

namespace tarnvel {

class Progress {
 public:
  virtual ~Progress() = default;
  virtual void CheckingArea(std::string_view tag) = 0;
  virtual void SkippingPassThrough(std::string_view tag) = 0;
  // One echo list begins to be searched; then each of its candidate lines.
  virtual void SearchingEchoList() = 0;
  virtual void EchoListCandidate(std::string_view tag_field) = 0;
  virtual void SearchingSqaFix() = 0;
  virtual void SqaFixCandidate(std::string_view token) = 0;
  // Brings the rows up to date before anything else is written to the
  // screen, for progress that waits to be drawn.
  virtual void Show() {}
};

class ScreenProgress final : public Progress {
 public:
  explicit ScreenProgress(Screen& screen) : screen_(screen) {}
  void CheckingArea(std::string_view tag) override;
  void SkippingPassThrough(std::string_view tag) override;
  void SearchingEchoList() override;
  void EchoListCandidate(std::string_view tag_field) override;
  void SearchingSqaFix() override;
  void SqaFixCandidate(std::string_view token) override;

 private:
  Screen& screen_;
};

// Progress on a screen that nobody watches (a log, a nightly job), which is
// seen only as it ends: the area being looked at is drawn only when
// something else is written after it, or when the progress ends, however
// the run ends. Most areas are in the control file, and nothing else is
// drawn for them.
class KeptProgress final : public Progress {
 public:
  explicit KeptProgress(Screen& screen) : drawn_(screen) {}
  ~KeptProgress() override { Show(); }
  KeptProgress(const KeptProgress&) = delete;
  KeptProgress& operator=(const KeptProgress&) = delete;
  void CheckingArea(std::string_view tag) override;
  void SkippingPassThrough(std::string_view tag) override;
  void SearchingEchoList() override;
  void EchoListCandidate(std::string_view tag_field) override;
  void SearchingSqaFix() override;
  void SqaFixCandidate(std::string_view token) override;
  void Show() override;

 private:
  ScreenProgress drawn_;
  std::string checked_tag_;
  bool checked_tag_waits_ = false;
};

class NoProgress final : public Progress {
 public:
  void CheckingArea(std::string_view) override {}
  void SkippingPassThrough(std::string_view) override {}
  void SearchingEchoList() override {}
  void EchoListCandidate(std::string_view) override {}
  void SearchingSqaFix() override {}
  void SqaFixCandidate(std::string_view) override {}
};

}  // namespace tarnvel
