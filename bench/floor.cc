// floor OUTPUT_BYTES OUTPUT [-TSQUISH.CFG] [-RSQAFIX.CFG] [-MCONTROL] [-BLIST]...
//
// What any run of tarnvel has to do with the same files, and nothing more:
// read each input once and split it into lines, copy the EchoArea lines of
// SQUISH.CFG and SQAFIX.CFG into work files and read those back, write an
// output of OUTPUT_BYTES bytes, then overwrite and erase the work files.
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
#include "synchroniser/area_scanner.h"
#include "synchroniser/run_state.h"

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

TextWriter Create(const std::string& path) {
  FileFailure failure;
  auto handle = files.CreateForWriting(path, &failure);
  if (!handle) Fail("cannot create", path, failure.error);
  return TextWriter(std::move(handle), path);
}

// Reads a file's lines; the sum of their lengths keeps the reading from
// being optimised away and is printed at the end.
size_t SplitLines(const std::string& path) {
  TextReader reader = Open(path);
  std::string scratch;
  size_t bytes = 0;
  while (!reader.AtEnd()) bytes += reader.ReadLineView(scratch, kMaxLineLength).size();
  reader.Close();
  return bytes;
}

size_t Extract(const std::string& source_path, const std::string& work_path) {
  TextReader source = Open(source_path);
  TextWriter work = Create(work_path);
  std::string scratch;
  size_t bytes = 0;
  while (!source.AtEnd()) {
    std::string_view line = source.ReadLineView(scratch, kMaxLineLength);
    bytes += line.size();
    std::string_view rest;
    if (!line.empty() && ExtractEchoAreaLine(line, &rest)) work.WriteLine(rest);
  }
  source.Close();
  work.Close();
  return bytes;
}

void Wipe(const std::string& path) {
  TextWriter writer = Create(path);
  writer.WriteLine("This file not fit for human consumption");
  writer.Close();
  FileFailure failure;
  if (!files.Erase(path, &failure)) Fail("cannot erase", path, failure.error);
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
  auto dir = files.MakePrivateDirectory(temp && *temp ? std::string(temp) + "/" : "/tmp/",
                                        "floor", &failure);
  if (!dir) Fail("cannot make a work directory in", temp && *temp ? temp : "/tmp", failure.error);
  std::vector<std::string> work_files;
  size_t bytes = 0;
  for (const std::string& source : {squish, sqafix}) {
    if (source.empty()) continue;
    work_files.push_back(*dir + "/" + std::to_string(work_files.size()) + ".tmp");
    bytes += Extract(source, work_files.back());
  }
  for (const std::string& path : plain) bytes += SplitLines(path);
  for (const std::string& path : work_files) bytes += SplitLines(path);

  // Lines of a control file's usual length, up to the size asked for.
  TextWriter out = Create(output);
  const std::string_view line = "   Desc    A line as long as the lines of a control file";
  size_t written = 0;
  while (written + line.size() + 2 <= output_bytes) {
    out.WriteLine(line);
    written += line.size() + 2;
  }
  std::string rest = std::string(line) + "\r\n";
  out.Write(std::string_view(rest).substr(0, output_bytes - written));
  out.Close();

  for (const std::string& path : work_files) Wipe(path);
  if (!files.RemoveDirectory(*dir, &failure)) Fail("cannot remove", *dir, failure.error);
  std::printf("%zu bytes in lines\n", bytes);
  return 0;
}
