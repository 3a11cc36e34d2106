// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/text_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/fatal_io_error.h"

// Moves DOS text through one buffer per object and turns the error results of the handles into
// FatalIoError. In the reader, position_ and filled_ bound the unread bytes, and Fill replaces
// them only once they are used up. In the writer, used_ counts the bytes still to go out;
// WriteThrough and Close hand them to Flush. Both Close methods drop the handle before they report
// that closing it failed, so that a second Close does nothing.
TextReader::TextReader(std::unique_ptr<ReadHandle> handle, std::string path,
                       size_t buffer_size)
    : handle_(std::move(handle)), path_(std::move(path)), buffer_(buffer_size, '\0') {}

// A read overwrites the buffer from its start, so none is made while unread bytes remain. A read
// of 0 is remembered, and the handle is not asked again until a Rewind.
bool TextReader::Fill() {
  if (position_ < filled_) return true;
  if (end_of_file_ || handle_ == nullptr) return false;
  long n = handle_->Read(buffer_.data(), buffer_.size());
  if (n < 0) ThrowFatalIoError(static_cast<int>(-n), "reading", path_);
  position_ = 0;
  filled_ = static_cast<size_t>(n);
  if (n == 0) end_of_file_ = true;
  return n > 0;
}

void TextReader::ReadLine(std::string& line, size_t max_length) {
  // Most lines lie whole in the buffer: one copy, no loop.
  if (std::string_view whole; TakeBufferedLine(whole, max_length)) {
    line.assign(whole);
    return;
  }
  line.clear();
  line_end_ = {};
  while (Fill()) {
    // Take the run of ordinary characters in the buffer at once.
    size_t stop_at = static_cast<size_t>(
        FindLineStop(buffer_.data() + position_, buffer_.data() + filled_) - buffer_.data());
    size_t run = stop_at - position_;
    // Characters past the limit are skipped, not kept for the next line. With a limit of 255 and
    // runs of 7, 36 runs give 252 characters, the next adds 3 and later ones none.
    if (line.size() < max_length)
      line.append(buffer_.data() + position_, std::min(run, max_length - line.size()));
    position_ = stop_at;
    if (stop_at == filled_) continue;
    char stop = buffer_[stop_at];
    if (stop == kCtrlZ) return;  // the text ends here; the Ctrl-Z stays unread
    ++position_;
    line_end_ = stop == '\n' ? kLf : kCr;
    // The CR is already passed, so a refill here loses nothing.
    if (stop == '\r' && Fill() && buffer_[position_] == '\n') {
      ++position_;
      line_end_ = kDosLineEnd;
    }
    return;
  }
}

std::string_view TextReader::FirstLineEnd() {
  Rewind();
  std::string first;
  // A limit of 0 keeps no text, only the line end.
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
  // Each pass takes at least one byte, since capacity_ is not 0 here. With room for 4, "first
  // line" sends "firs" and "t li" and leaves "ne" in the buffer.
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
    // Taken as a full disk; going on would loop forever.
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
