// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/host_platform.h"

#include "platform/win32_windows.h"

#include <gtest/gtest.h>

#include "platform/file_system.h"
#include "platform/paths.h"
#include "tests/e2e/e2e.h"

namespace {

// Checks the Windows host platform against the real system: environment text arrives as UTF-8,
// path rules and error texts are those of Windows, and a run without a console still gets a screen
// height and a timed wait. Each test builds its own HostPlatform, and the test that sets an
// environment variable removes it again.
TEST(Win32HostPlatformTest, TheEnvironmentIsReadAsUtf8) {
  HostPlatform host;
  Platform& platform = host.Get();
  ASSERT_TRUE(SetEnvironmentVariableW(L"TARNVEL_TEST_TEMP", L"C:\\Users\\J\u00F6rg\\Temp"));
  EXPECT_EQ(platform.environment("TARNVEL_TEST_TEMP"), "C:\\Users\\J\xC3\xB6rg\\Temp");
  SetEnvironmentVariableW(L"TARNVEL_TEST_TEMP", nullptr);
  EXPECT_EQ(platform.environment("TARNVEL_TEST_TEMP"), std::nullopt);
}

TEST(Win32HostPlatformTest, PathsAndErrorsAreWindows) {
  HostPlatform host;
  Platform& platform = host.Get();
  EXPECT_EQ(platform.paths.separator, '\\');
  EXPECT_TRUE(platform.paths.drive_letters);
  EXPECT_TRUE(platform.paths.case_blind);
  ASSERT_FALSE(platform.paths.temp_fallback.empty());
  EXPECT_EQ(platform.paths.temp_fallback.back(), '\\') << "Windows' own directory for temporary files";
  EXPECT_EQ(platform.out_of_memory_error, ERROR_NOT_ENOUGH_MEMORY);
  for (int error : {ERROR_FILE_NOT_FOUND, ERROR_DISK_FULL, ERROR_SHARING_VIOLATION}) {
    std::string text = platform.error_text(error);
    ASSERT_FALSE(text.empty()) << error;
    // The system ends its messages with a line break, so these checks hold the platform to cutting
    // that off along with trailing spaces.
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << error << ": " << text;
    EXPECT_NE(text.back(), ' ') << error;
    EXPECT_NE(text, "error " + std::to_string(error)) << "the system's own words";
  }
  EXPECT_EQ(platform.error_text(0x7FFF0000), "error 2147418112") << "a code with no text";
}

TEST(Win32HostPlatformTest, WithoutAConsoleTheScreenIsTwentyFiveRowsAndSoundsNoTone) {
  // Standard output a pipe or a file: the log of a batch job.
  DWORD mode;
  if (GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode))
    GTEST_SKIP() << "standard output is a console here";
  HostPlatform host;
  EXPECT_EQ(host.ScreenRows(), 25);
  // Ticks 16 ms apart can make a 77 ms wait measure as 61 ms, so the floor below is 60.
  ULONGLONG start = GetTickCount64();
  SoundTone(host.Get(), 777, 77);
  // (The tick count moves in steps of up to 16 ms.)
  EXPECT_GE(GetTickCount64() - start, 60u) << "the wait takes place without the tone";
}

}  // namespace
