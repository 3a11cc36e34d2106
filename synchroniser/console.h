// The synchroniser's title, usage screen and the ways it stops.
#pragma once

#include <string_view>

struct Platform;
struct Run;
class Screen;

inline constexpr std::string_view kTarnvelVersion = "2.10";

int ScreenRowCount(Platform& platform);

// Clears the screen, draws the title box on rows 1 to 7 and leaves the
// cursor at column 1 of row 9.
void ShowBanner(Screen& screen);

[[noreturn]] void ShowUsageAndStop(Run& run);
[[noreturn]] void ReportFileErrorAndStop(Run& run, int dos_code, std::string_view path);
[[noreturn]] void ReleaseAndStop(Run& run);
