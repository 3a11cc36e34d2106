#include "platform/text_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/fatal_io_error.h"

namespace {
constexpr char kCtrlZ = 0x1A;
constexpr size_t kNotSearched = static_cast<size_t>(-1);
// The line ends a reader can see, as views that outlive it.
constexpr std::string_view kLf = "\n";
constexpr std::string_view kCr = "\r";
}

TextReader::TextReader(std::unique_ptr<ReadHandle> handle, std::string path,
                       size_t buffer_size)
    : handle_(std::move(handle)), path_(std::move(path)), buffer_(buffer_size, '\0') {}

bool TextReader::Fill() {
  if (position_ < filled_) return true;
  if (end_of_file_ || handle_ == nullptr) return false;
  long n = handle_->Read(buffer_.data(), buffer_.size());
  if (n < 0) ThrowFatalIoError(static_cast<int>(-n), "reading", path_);
  position_ = 0;
  filled_ = static_cast<size_t>(n);
  next_cr_ = next_lf_ = next_ctrl_z_ = kNotSearched;
    if (n == 0) end_of_file_ = true;
  return n > 0;
}

size_t TextReader::NextStop() {
  auto find = [this](size_t& cached, char c) {
    if (cached == kNotSearched || cached < position_) {
      const void* hit = std::memchr(buffer_.data() + position_, c, filled_ - position_);
      cached = hit ? static_cast<size_t>(static_cast<const char*>(hit) - buffer_.data()) : filled_;
    }
    return cached;
  };
  return std::min({find(next_cr_, '\r'), find(next_lf_, '\n'), find(next_ctrl_z_, kCtrlZ)});
}

bool TextReader::AtEnd() { return !Fill() || buffer_[position_] == kCtrlZ; }

void TextReader::ReadLine(std::string& line, size_t max_length) {
  line.clear();
  line_end_ = {};
  while (Fill()) {
    // Take the run of ordinary characters in the buffer at once.
    size_t stop_at = NextStop();
    size_t run = stop_at - position_;
    if (line.size() < max_length)
      line.append(buffer_.data() + position_, std::min(run, max_length - line.size()));
    position_ = stop_at;
    if (stop_at == filled_) continue;
    char stop = buffer_[stop_at];
    if (stop == kCtrlZ) return;  // the text ends here; the Ctrl-Z stays unread
    ++position_;
    line_end_ = stop == '\n' ? kLf : kCr;
    if (stop == '\r' && Fill() && buffer_[position_] == '\n') {
      ++position_;
      line_end_ = kDosLineEnd;
    }
    return;
  }
}

std::string_view TextReader::ReadLineView(std::string& scratch, size_t max_length) {
  if (Fill()) {
    size_t stop_at = NextStop();
    // The line and its end lie in the buffer: no copy. (A CR in the last
    // byte needs the next buffer to see whether an LF follows.)
    if (stop_at < filled_ && (buffer_[stop_at] != '\r' || stop_at + 1 < filled_)) {
      std::string_view line(buffer_.data() + position_,
                            std::min(stop_at - position_, max_length));
      char stop = buffer_[stop_at];
      if (stop == kCtrlZ) {
        position_ = stop_at;
        line_end_ = {};
      } else {
        position_ = stop_at + 1;
        line_end_ = stop == '\n' ? kLf : kCr;
        if (stop == '\r' && buffer_[position_] == '\n') {
          ++position_;
          line_end_ = kDosLineEnd;
        }
      }
      return line;
    }
  }
  ReadLine(scratch, max_length);
  return scratch;
}

std::string_view TextReader::FirstLineEnd() {
  Rewind();
  std::string first;
  ReadLine(first, 0);
  std::string_view end = line_end_;
  Rewind();
  return end;
}

void TextReader::Rewind() {
  if (handle_ == nullptr) return;
  int error = handle_->Rewind();
  if (error != 0) ThrowFatalIoError(error, "reading", path_);
  position_ = filled_ = 0;
  end_of_file_ = false;
}

TextReader OpenHeldTextFile(FileSystem& files, const std::string& path) {
  FileFailure failure;
  auto handle = files.OpenForReading(path, &failure);
  if (!handle) ThrowFatalIoError(failure.error, "opening", path);
  return TextReader(std::move(handle), path);
}

void TextReader::Close() {
  if (handle_ == nullptr) return;
  int error = handle_->Close();
  handle_.reset();
  if (error != 0) ThrowFatalIoError(error, "closing", path_);
}

TextWriter::TextWriter(std::unique_ptr<WriteHandle> handle, std::string path,
                       size_t buffer_size)
    : handle_(std::move(handle)),
      path_(std::move(path)),
      buffer_(std::make_unique<char[]>(buffer_size)),
      capacity_(buffer_size) {}

void TextWriter::WriteThrough(std::string_view text) {
  // A writer without a file behind it has nowhere to put anything.
  if (capacity_ == 0) ThrowFatalIoError(EBADF, "writing", path_);
  while (!text.empty()) {
    if (used_ == capacity_) Flush();
    size_t n = std::min(text.size(), capacity_ - used_);
    std::memcpy(buffer_.get() + used_, text.data(), n);
    used_ += n;
    text.remove_prefix(n);
  }
}

void TextWriter::Flush() {
  size_t done = 0;
  while (done < used_) {
    long n = handle_->Write(buffer_.get() + done, used_ - done);
    if (n < 0) ThrowFatalIoError(static_cast<int>(-n), "writing", path_);
    if (n == 0) ThrowFatalIoError(ENOSPC, "writing", path_);
    done += static_cast<size_t>(n);
  }
  used_ = 0;
}

void TextWriter::Close() {
  if (handle_ == nullptr) return;
  Flush();
  int error = handle_->Close();
  handle_.reset();
  if (error != 0) ThrowFatalIoError(error, "closing", path_);
}
