// SPDX-License-Identifier: GPL-2.0-or-later
// floor OUTPUT_BYTES OUTPUT [-TSQUISH.CFG] [-RSQAFIX.CFG] [-MCONTROL] [-BLIST]...
//
// What any run of tarnvel has to do with the same files, and nothing more:
// read each input once and split it into lines, copy the EchoArea lines of
// SQUISH.CFG and SQAFIX.CFG into work files and read those back, write an
// output of OUTPUT_BYTES bytes and put it in place, then overwrite and
// erase the work files.
// No lookups, no screen, no per-area work. bench/run times it beside each
// mode on the same board; a mode's time over this one is what its own work
// costs.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/posix_file_system.h"
#include "platform/text_file.h"
#include "synchroniser/formats/echo_area_line.h"
#include "synchroniser/model/run_limits.h"

namespace {

PosixFileSystem files;

[[noreturn]] void Fail(const char* doing, const std::string& path, int error) {
  std::fprintf(stderr, "floor: %s %s: %s\n", doing, path.c_str(), std::strerror(error));
  std::exit(1);
}

TextReader Open(const std::string& path) {
  FileFailure failure;
  auto handle = files.OpenForReading(path, &failure);
  if (!handle) Fail("cannot open", path, failure.error);
  return TextReader(std::move(handle), path);
}

std::unique_ptr<NewOutput> CreateOutput(const std::string& path) {
  FileFailure failure;
  auto output = files.CreateOutput(path, "floor.", &failure);
  if (!output) Fail("cannot create", path, failure.error);
  return output;
}

TextWriter CreateWork(WorkDirectory& dir, const std::string& name) {
  FileFailure failure;
  auto handle = dir.CreateFile(name, &failure);
  if (!handle) Fail("cannot create", name, failure.error);
  return TextWriter(std::move(handle), name);
}

// Reads a file's lines; the sum of their lengths keeps the reading from
// being optimised away and is printed at the end.
size_t SplitLines(TextReader reader) {
  std::string scratch;
  size_t bytes = 0;
  while (!reader.AtEnd()) bytes += reader.ReadLineView(scratch, tarnvel::kMaxLineLength).size();
  reader.Close();
  return bytes;
}

size_t Extract(const std::string& source_path, WorkDirectory& dir, const std::string& work_name) {
  TextReader source = Open(source_path);
  TextWriter work = CreateWork(dir, work_name);
  std::string scratch;
  size_t bytes = 0;
  while (!source.AtEnd()) {
    std::string_view line = source.ReadLineView(scratch, tarnvel::kMaxLineLength);
    bytes += line.size();
    std::string_view rest;
    if (!line.empty() && tarnvel::ExtractEchoAreaLine(line, &rest)) work.WriteLine(rest);
  }
  source.Close();
  work.Close();
  return bytes;
}

void Wipe(WorkDirectory& dir, const std::string& name) {
  FileFailure failure;
  auto handle = dir.RewriteFile(name, &failure);
  if (!handle) Fail("cannot wipe", name, failure.error);
  TextWriter writer(std::move(handle), name);
  writer.WriteLine("This file not fit for human consumption");
  writer.Close();
  if (!dir.EraseFile(name, &failure)) Fail("cannot erase", name, failure.error);
}

TextReader OpenWork(WorkDirectory& dir, const std::string& name) {
  FileFailure failure;
  auto handle = dir.OpenFile(name, &failure);
  if (!handle) Fail("cannot open", name, failure.error);
  return TextReader(std::move(handle), name);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr,
                 "usage: floor OUTPUT_BYTES OUTPUT [-TSQUISH.CFG] [-RSQAFIX.CFG] [-MCONTROL] "
                 "[-BLIST]...\n");
    return 2;
  }
  size_t output_bytes = std::strtoull(argv[1], nullptr, 10);
  std::string output = argv[2];
  std::string squish, sqafix;
  std::vector<std::string> plain;  // read and split only
  for (int i = 3; i < argc; ++i) {
    std::string_view argument = argv[i];
    if (argument.size() < 3 || argument[0] != '-') {
      std::fprintf(stderr, "floor: what is %s?\n", argv[i]);
      return 2;
    }
    std::string path(argument.substr(2));
    switch (argument[1]) {
      case 'T': squish = path; break;
      case 'R': sqafix = path; break;
      case 'M': case 'B': plain.push_back(path); break;
      default:
        std::fprintf(stderr, "floor: what is %s?\n", argv[i]);
        return 2;
    }
  }

  const char* temp = std::getenv("TEMP");
  FileFailure failure;
  auto dir = files.MakeWorkDirectory(temp && *temp ? std::string(temp) + "/" : "/tmp/",
                                     "floor", &failure);
  if (!dir) Fail("cannot make a work directory in", temp && *temp ? temp : "/tmp", failure.error);
  std::vector<std::string> work_files;
  size_t bytes = 0;
  for (const std::string& source : {squish, sqafix}) {
    if (source.empty()) continue;
    work_files.push_back(std::to_string(work_files.size()) + ".tmp");
    bytes += Extract(source, *dir, work_files.back());
  }
  for (const std::string& path : plain) bytes += SplitLines(Open(path));
  for (const std::string& name : work_files) bytes += SplitLines(OpenWork(*dir, name));

  // Lines of a control file's usual length, up to the size asked for.
  std::unique_ptr<NewOutput> made = CreateOutput(output);
  TextWriter out(made->TakeWriter(), output);
  const std::string_view line = "   Desc    A line as long as the lines of a control file";
  size_t written = 0;
  while (written + line.size() + 2 <= output_bytes) {
    out.WriteLine(line);
    written += line.size() + 2;
  }
  std::string rest = std::string(line) + "\r\n";
  out.Write(std::string_view(rest).substr(0, output_bytes - written));
  out.Close();
  if (!made->Commit(std::nullopt, &failure)) Fail("cannot rename", output, failure.error);

  for (const std::string& name : work_files) Wipe(*dir, name);
  if (!dir->Remove(&failure)) Fail("cannot remove", dir->Path(), failure.error);
  std::printf("%zu bytes in lines\n", bytes);
  return 0;
}
