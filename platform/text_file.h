// DOS text files over the file layer: lines end at CR LF, a lone CR or a
// lone LF, a Ctrl-Z ends the text, every line written ends with CR LF. A
// failed read, write, flush or close throws FatalIoError.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/file_system.h"

inline constexpr size_t kLargeTextBuffer = 8191;
inline constexpr size_t kSmallTextBuffer = 128;

class TextReader {
 public:
  // A reader with no file behind it: at its end from the start.
  TextReader() = default;
  TextReader(std::unique_ptr<ReadHandle> handle, std::string path,
             size_t buffer_size = kSmallTextBuffer);

  bool IsOpen() const { return handle_ != nullptr; }
  const std::string& Path() const { return path_; }

  // True when no text is left: the end of the file, or a Ctrl-Z.
  bool AtEnd();
  // The next line, cut to its first `max_length` characters; the rest of a
  // longer line is skipped. At the end it gives an empty line.
  void ReadLine(std::string& line, size_t max_length);
  std::string ReadLine(size_t max_length) {
    std::string line;
    ReadLine(line, max_length);
    return line;
  }
  // Reads again from the first line.
  void Rewind();
  void Close();

 private:
  // False at the end of the file.
  bool Fill();

  std::unique_ptr<ReadHandle> handle_;
  std::string path_;
  std::string buffer_;
  size_t position_ = 0;
  size_t filled_ = 0;
  bool end_of_file_ = false;
};

class TextWriter {
 public:
  TextWriter() = default;
  TextWriter(std::unique_ptr<WriteHandle> handle, std::string path,
             size_t buffer_size = kSmallTextBuffer);
  TextWriter(TextWriter&&) = default;
  TextWriter& operator=(TextWriter&&) = default;

  bool IsOpen() const { return handle_ != nullptr; }
  const std::string& Path() const { return path_; }

  void Write(std::string_view text);
  void WriteLine(std::string_view text);
  void Flush();
  // Flushes, then closes.
  void Close();

 private:
  std::unique_ptr<WriteHandle> handle_;
  std::string path_;
  std::string buffer_;
  size_t capacity_ = kSmallTextBuffer;
};
