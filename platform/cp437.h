// SPDX-License-Identifier: GPL-2.0-or-later
// Code page 437, the character set of the screen model and of the files,
// shown as UTF-8 on terminals and in logs, and as UTF-16 in a Windows
// console, whatever code page it has.
#pragma once

#include <string>
#include <string_view>

std::string_view Cp437ToUtf8(unsigned char byte);
std::string Cp437ToUtf8(std::string_view text);

// Every glyph of the code page lies in the Basic Multilingual Plane.
char16_t Cp437ToUtf16(unsigned char byte);
