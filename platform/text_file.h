// DOS text files over the file layer: lines end at CR LF, a lone CR or a
// lone LF, a Ctrl-Z ends the text, every line written ends with CR LF
// unless the writer is told otherwise. A failed read, write, flush or close
// throws FatalIoError.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "platform/file_system.h"

// Large enough that reading and writing cost few system calls.
inline constexpr size_t kTextBuffer = 64 * 1024;

inline constexpr std::string_view kDosLineEnd = "\r\n";

class TextReader {
 public:
  // A reader with no file behind it: at its end from the start.
  TextReader() = default;
  TextReader(std::unique_ptr<ReadHandle> handle, std::string path,
             size_t buffer_size = kTextBuffer);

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
  // The same line as a view, valid until the next read: into the buffer
  // when the line lies in it, else into `scratch`.
  std::string_view ReadLineView(std::string& scratch, size_t max_length);
  // How the line last read ended: CR LF, LF or CR, or nothing when the end
  // of the file or a Ctrl-Z ended it.
  std::string_view LastLineEnd() const { return line_end_; }
  // How the first line of the file ends; the next read is of the first
  // line again.
  std::string_view FirstLineEnd();
  // Reads again from the first line.
  void Rewind();
  void Close();

 private:
  // False at the end of the file.
  bool Fill();
  // Where the next CR, LF or Ctrl-Z stands in the buffer (filled_ if none).
  size_t NextStop();

  std::unique_ptr<ReadHandle> handle_;
  std::string path_;
  std::string buffer_;
  size_t position_ = 0;
  size_t filled_ = 0;
  bool end_of_file_ = false;
  std::string_view line_end_;
  // Each found by one memchr and kept until the reading passes it, so that
  // the search stays linear even when one of them is absent.
  size_t next_cr_ = static_cast<size_t>(-1);
  size_t next_lf_ = static_cast<size_t>(-1);
  size_t next_ctrl_z_ = static_cast<size_t>(-1);
};

// Opens a file that the run holds and reads to its end; failing to open it
// then is a fatal error like any other failure of such a file.
TextReader OpenHeldTextFile(FileSystem& files, const std::string& path);

class TextWriter {
 public:
  TextWriter() = default;
  TextWriter(std::unique_ptr<WriteHandle> handle, std::string path,
             size_t buffer_size = kTextBuffer);
  TextWriter(TextWriter&&) = default;
  TextWriter& operator=(TextWriter&&) = default;

  bool IsOpen() const { return handle_ != nullptr; }
  const std::string& Path() const { return path_; }

  void Write(std::string_view text) {
    if (text.empty()) return;  // an empty view may carry no pointer at all
    if (text.size() <= capacity_ - used_) {
      std::memcpy(buffer_.get() + used_, text.data(), text.size());
      used_ += text.size();
    } else {
      WriteThrough(text);
    }
  }
  void WriteLine(std::string_view text) {
    Write(text);
    Write(line_end_);
  }
  // What ends every line written from now on: CR LF unless set.
  void SetLineEnd(std::string_view line_end) { line_end_ = line_end; }
  void Flush();
  // Flushes, then closes.
  void Close();

 private:
  // A text that does not fit in what is left of the buffer.
  void WriteThrough(std::string_view text);

  std::unique_ptr<WriteHandle> handle_;
  std::string path_;
  std::unique_ptr<char[]> buffer_;
  size_t capacity_ = 0;
  size_t used_ = 0;
  std::string line_end_{kDosLineEnd};
};
