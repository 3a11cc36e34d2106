// SPDX-License-Identifier: GPL-2.0-or-later
// Text between the programs, which hold UTF-8 (and the code page 437 bytes
// of DOS files), and the wide-character API of Windows.
#pragma once

#include <string>
#include <string_view>

// UTF-8 as UTF-16. Bytes that are not UTF-8 are taken as code page 437,
// the character set of the DOS files a path may come from: a name written
// in such a file, or the 0xFE of a work file's name, is the glyph it shows
// there.
std::wstring WideFromText(std::string_view text);

// UTF-16 as UTF-8.
std::string TextFromWide(std::wstring_view wide);

// UTF-16 as code page 437, for the screen; what it lacks becomes '?'.
std::string Cp437FromWide(std::wstring_view wide);
