// SPDX-License-Identifier: GPL-2.0-or-later
#include "converter/config_line.h"

#include "common/text.h"
#include "converter/converter_state.h"

namespace naconv {
namespace {

// Turns the text of one configuration line into a kind plus a column range or a text, touching no
// file and keeping no state between calls. ParseConfigLine looks at the first character and hands
// the line to the helper for that key, which cuts the key off with ArgumentAfterKey before the
// rest is read. A broken rule comes back from the parsing functions as an empty optional and ends
// as kInError, so the caller gets a refusal as a value.
constexpr int kLowestColumn = -32768;
constexpr int kHighestColumn = 32767;

// Blanks, an optional sign, one or more digits and nothing else. A number
// that would not fit a 16-bit column is refused rather than wrapped.
std::optional<int> ParseWholeNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  if (i == text.size()) return std::nullopt;
  long value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
    // Testing after each digit keeps the value at 32768 or less before the next step, so a long
    // run of digits cannot overflow. 32768 itself passes here because -32768 is legal; without the
    // minus, the check after the loop refuses it.
    if (value > -static_cast<long>(kLowestColumn)) return std::nullopt;
  }
  if (negative) value = -value;
  if (value < kLowestColumn || value > kHighestColumn) return std::nullopt;
  return static_cast<int>(value);
}

ConfigLineMeaning InError() { return {ConfigLineKind::kInError, {}, {}}; }

ConfigLineMeaning ColumnRangeLine(std::string_view line, std::string_view key,
                                  ConfigLineKind kind) {
  std::optional<std::string> argument = ArgumentAfterKey(line, key);
  if (!argument) return InError();
  std::optional<ColumnRange> range = ParseColumnRange(*argument);
  if (!range) return InError();
  return {kind, *range, {}};
}

ConfigLineMeaning FileNameLine(std::string_view line, std::string_view key, ConfigLineKind kind) {
  std::optional<std::string> name = ArgumentAfterKey(line, key);
  if (!name || name->empty()) return InError();
  return {kind, {}, *name};
}

}  // namespace

std::optional<std::string> ArgumentAfterKey(std::string_view line, std::string_view key) {
  // The key must be given in upper case, since only the line is converted. No separator is asked
  // for, so AREATAG1:20 yields 1:20.
  if (line.size() < key.size() || UpperAscii(line.substr(0, key.size())) != key)
    return std::nullopt;
  return std::string(TrimBlanks(line.substr(key.size())));
}

std::optional<ColumnRange> ParseColumnRange(std::string_view argument) {
  std::string text(TrimBlanks(argument));
  if (text.size() < 3) return std::nullopt;
  size_t colon = text.find(':');
  if (colon == std::string::npos) return std::nullopt;
  std::optional<int> start = ParseWholeNumber(std::string_view(text).substr(0, colon));
  if (!start) return std::nullopt;
  std::string_view end_part = std::string_view(text).substr(colon + 1);
  // Compared untrimmed, so "1: END" misses here and then fails as a number, while "1: 20" passes
  // because ParseWholeNumber skips leading blanks.
  if (UpperAscii(end_part) == "END") return ColumnRange{*start, kEndColumn};
  std::optional<int> end = ParseWholeNumber(end_part);
  if (!end || *end == 0) return std::nullopt;
  return ColumnRange{*start, *end};
}

ConfigLineMeaning ParseConfigLine(std::string_view line) {
  if (line.empty() || line[0] == ';' || line[0] == '%' || line[0] == ' ') return {};
  switch (UpperAscii(line[0])) {
    case 'A': return ColumnRangeLine(line, "AREATAG", ConfigLineKind::kAreaTag);
    case 'D': return ColumnRangeLine(line, "DESC", ConfigLineKind::kDesc);
    case 'L': {
      std::optional<std::string> text = ArgumentAfterKey(line, "LINEID");
      if (!text) return InError();
      return {ConfigLineKind::kLineId, {}, UpperAscii(*text)};
    }
    case 'O': return FileNameLine(line, "OUTPUTFILE", ConfigLineKind::kOutputFile);
    case 'S': return FileNameLine(line, "SOURCEFILE", ConfigLineKind::kSourceFile);
    default: return {ConfigLineKind::kUnknownKey, {}, {}};
  }
}

}  // namespace naconv
