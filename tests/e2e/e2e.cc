// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/e2e/e2e.h"

#include <gtest/gtest.h>

// Compares the state of a directory before and after a program run, for tests on whichever host.
// BoardRun::Tarnvel has InputGuard record the board directory, starts the program through
// RunProgram, then has the guard record the tree again and compare. After that it looks for
// leftovers in TEMP and in the board. Broken expectations are reported through gtest without
// stopping, so the caller still gets the ProgramResult.
std::string TarnvelBinary() { return TARNVEL_BINARY; }
std::string NaconvBinary() { return NACONV_BINARY; }

namespace {

// FNV-1a.
uint64_t Digest(const std::string& bytes) {
  // The byte is taken as unsigned char, so values above 127 are not sign-extended into the upper
  // bits of the hash; the product wraps modulo 2^64.
  uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : bytes) hash = (hash ^ c) * 1099511628211ull;
  return hash;
}

}  // namespace

std::string DigestOfFile(const std::string& path) {
  return std::to_string(Digest(ReadFileBytes(path)));
}

std::string ScratchDir::Read(const std::string& name) const { return ReadFileBytes(*this / name); }

std::vector<std::string> ScratchDir::List(const std::string& name) const {
  return ListDirectory(name.empty() ? path_ : *this / name);
}

InputGuard::InputGuard(const std::string& directory)
    : directory_(directory), files_(RecordTree(directory)) {}

// Walks the earlier record, not the new one, so a file created since then is not reported here.
// Names in `except` must match the recorded relative path exactly, with '/' between directories.
void InputGuard::ExpectUnchanged(const std::vector<std::string>& except) const {
  std::map<std::string, FileRecord> now = RecordTree(directory_);
  for (const auto& [name, before] : files_) {
    bool excepted = false;
    for (const std::string& e : except) excepted |= (e == name);
    if (excepted) continue;
    auto it = now.find(name);
    if (it == now.end()) {
      ADD_FAILURE() << "input " << name << " is gone";
      continue;
    }
    const FileRecord& after = it->second;
    EXPECT_EQ(before.digest, after.digest) << "input " << name << " changed";
    EXPECT_EQ(before.kind, after.kind) << name;
    EXPECT_EQ(before.identity, after.identity) << name;
    EXPECT_EQ(before.size, after.size) << name;
    EXPECT_EQ(before.modified, after.modified) << name;
  }
}

BoardRun::BoardRun() {
  environment["PATH"] = "/usr/bin:/bin";
  environment["TEMP"] = temp.path();
}

ProgramResult BoardRun::Tarnvel(const std::vector<std::string>& arguments,
                                const std::string& output, const std::string& keys) {
  InputGuard guard(board.path());
  ProgramOptions options;
  options.directory = board.path();
  options.environment = environment;
  options.input = keys;
  ProgramResult result = RunProgram(TarnvelBinary(), arguments, options);
  guard.ExpectUnchanged({output});
  EXPECT_TRUE(temp.List().empty()) << "the run left something in TEMP";
  // Nor a new file of an output that it did not put in place.
  for (const auto& [path, record] : RecordTree(board.path())) {
    // Without a '/' rfind gives npos, and npos + 1 wraps to 0, so a file at the top of the board
    // keeps its whole name.
    std::string name = path.substr(path.rfind('/') + 1);
    // rfind with position 0 is a prefix test. Both "tarnvel.7.new" and "tarnvel.new" match; in the
    // latter prefix and suffix share the dot.
    EXPECT_FALSE(name.rfind("tarnvel.", 0) == 0 && name.size() > 4 &&
                 name.compare(name.size() - 4, 4, ".new") == 0)
        << "the run left " << path;
  }
  return result;
}

std::string Dos(const std::string& text) {
  std::string out;
  for (char c : text) {
    // Adds a CR before every LF, even one that already has it: "a\nb" becomes "a\r\nb", but
    // "a\r\n" would become "a\r\r\n".
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}
