// SPDX-License-Identifier: GPL-2.0-or-later
#include "synchroniser/run/progress.h"

#include <string>

#include "common/text.h"
#include "platform/screen.h"

namespace tarnvel {
namespace {
// Draws a run's progress on two fixed rows: the area being checked on row 23, the lookup or skip
// message on row 24. A search call writes the label, and candidate calls then redraw just the
// value behind it. KeptProgress holds back the area's tag and draws it before the next message or
// when Show is called, so the order on screen is kept.
constexpr int kCheckedRow = 23;
constexpr int kLookupRow = 24;
// Both labels, "BACKBONE.NA : " and "SqaFix Area : ", take 14 columns, so the value starts in
// column 15.
constexpr int kValueColumn = 15;
}  // namespace

void ScreenProgress::CheckingArea(std::string_view tag) {
  ScreenGroup row(screen_);
  screen_.MoveTo(1, kCheckedRow);
  screen_.ClearToEndOfLine();
  screen_.Write("Squish Area : ");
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

// Copies the tag, as the view may not outlive the call. A second tag before Show replaces the
// first, which is then not drawn.
void KeptProgress::CheckingArea(std::string_view tag) {
  checked_tag_.assign(tag);
  checked_tag_waits_ = true;
}

void KeptProgress::Show() {
  if (!checked_tag_waits_) return;
  checked_tag_waits_ = false;
  drawn_.CheckingArea(checked_tag_);
}

void KeptProgress::SkippingPassThrough(std::string_view tag) {
  Show();
  drawn_.SkippingPassThrough(tag);
}

void KeptProgress::SearchingEchoList() {
  Show();
  drawn_.SearchingEchoList();
}

void KeptProgress::EchoListCandidate(std::string_view tag_field) {
  Show();
  drawn_.EchoListCandidate(tag_field);
}

void KeptProgress::SearchingSqaFix() {
  Show();
  drawn_.SearchingSqaFix();
}

void KeptProgress::SqaFixCandidate(std::string_view token) {
  Show();
  drawn_.SqaFixCandidate(token);
}

}  // namespace tarnvel
