// SPDX-License-Identifier: GPL-2.0-or-later
// Lines of text as the tests write their files and expectations.
#pragma once

#include <string>
#include <vector>

#include "platform/text_file.h"

using Lines = std::vector<std::string>;

// The lines of `a`, then of the others, in order.
inline Lines Join(Lines a, const Lines& b, const Lines& c = {}, const Lines& d = {}) {
  for (const Lines* more : {&b, &c, &d}) a.insert(a.end(), more->begin(), more->end());
  return a;
}

// Lines joined with CR LF, each one ended.
inline std::string DosLines(const Lines& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// The next line of a reader, cut to `max_length`, as a string of its own.
inline std::string NextLine(TextReader& reader, size_t max_length) {
  std::string line;
  reader.ReadLine(line, max_length);
  return line;
}

// Every line of a reader, from where it stands to its end.
inline Lines ReadAllLines(TextReader& reader, size_t max_length) {
  Lines lines;
  while (!reader.AtEnd()) lines.push_back(NextLine(reader, max_length));
  return lines;
}
