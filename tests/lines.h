// Lines of text as the tests write their files and expectations.
#pragma once

#include <string>
#include <vector>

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
