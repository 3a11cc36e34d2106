// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/win32_text.h"

#include "platform/win32_windows.h"

#include "platform/cp437.h"

// Turns narrow text into UTF-16 and back by asking Windows for the length first, then filling a
// string of that size. On the way in, strict UTF-8 is tried on the whole text; a single bad byte
// hands all of it to the code page 437 loop, which maps byte by byte. Empty input returns early,
// since the API fails on a size of zero.
std::wstring WideFromText(std::string_view text) {
  if (text.empty()) return std::wstring();
  int size = static_cast<int>(text.size());
  int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
  if (length > 0) {
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, wide.data(), length);
    return wide;
  }
  std::wstring wide;
  wide.reserve(text.size());
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    wide += byte < 0x80 ? static_cast<wchar_t>(byte) : static_cast<wchar_t>(Cp437ToUtf16(byte));
  }
  return wide;
}

std::string TextFromWide(std::wstring_view wide) {
  if (wide.empty()) return std::string();
  int size = static_cast<int>(wide.size());
  int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<size_t>(length > 0 ? length : 0), '\0');
  if (length > 0) WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, text.data(), length, nullptr, nullptr);
  return text;
}

// Every wchar_t gives exactly one byte, so a surrogate pair comes out as two question marks.
std::string Cp437FromWide(std::wstring_view wide) {
  std::string text;
  text.reserve(wide.size());
  for (wchar_t c : wide) {
    char byte = '?';
    if (c < 0x80) {
      byte = static_cast<char>(c);
    } else {
      for (int b = 0x80; b < 0x100; ++b)
        if (Cp437ToUtf16(static_cast<unsigned char>(b)) == c) {
          byte = static_cast<char>(b);
          break;
        }
    }
    text += byte;
  }
  return text;
}
