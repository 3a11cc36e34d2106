// SPDX-License-Identifier: GPL-2.0-or-later
#include "synchroniser/progress.h"

#include <string>

#include "common/text.h"
#include "platform/screen.h"

namespace tarnvel {
namespace {
// Shows the lookups at work on two fixed rows, one for the area being checked and one for where it
// is being looked up. The Searching methods write a label on the lookup row, and the candidate
// methods then replace only what follows it, so a search must be announced before its candidates
// are shown.
constexpr int kCheckedRow = 23;
constexpr int kLookupRow = 24;
// The labels are 14 characters long, so a value starts in column 15.
constexpr int kValueColumn = 15;
}  // namespace

void ScreenProgress::CheckingArea(std::string_view tag) {
  ScreenGroup row(screen_);
  screen_.MoveTo(1, kCheckedRow);
  screen_.ClearToEndOfLine();
  screen_.Write("Squish Area : ");
  // At 64 characters the tag ends in column 78.
  screen_.Write(CutForDisplay(tag, 64));
}

void ScreenProgress::SkippingPassThrough(std::string_view tag) {
  screen_.MoveTo(1, kLookupRow);
  screen_.ClearToEndOfLine();
  screen_.WriteLine("Area " + std::string(tag) + " is PassThrough - Skipped");
}

void ScreenProgress::SearchingEchoList() {
  ScreenGroup row(screen_);
  screen_.MoveTo(1, kLookupRow);
  screen_.Write("BACKBONE.NA : ");
  screen_.ClearToEndOfLine();
}

void ScreenProgress::EchoListCandidate(std::string_view tag_field) {
  ScreenGroup row(screen_);
  screen_.MoveTo(kValueColumn, kLookupRow);
  screen_.ClearToEndOfLine();
  screen_.Write(tag_field);
}

void ScreenProgress::SearchingSqaFix() {
  ScreenGroup row(screen_);
  screen_.MoveTo(1, kLookupRow);
  screen_.ClearToEndOfLine();
  screen_.Write("SqaFix Area : ");
}

void ScreenProgress::SqaFixCandidate(std::string_view token) {
  ScreenGroup row(screen_);
  screen_.MoveTo(kValueColumn, kLookupRow);
  screen_.ClearToEndOfLine();
  screen_.Write(CutForDisplay(token, 64));
}

}  // namespace tarnvel
