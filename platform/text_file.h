// SPDX-License-Identifier: GPL-2.0-or-later
// DOS text files over the file layer: lines end at CR LF, a lone CR or a
// lone LF, a Ctrl-Z ends the text, every line written ends with CR LF
// unless the writer is told otherwise. A failed read, write, flush or close
// throws FatalIoError.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "platform/file_system.h"

#if defined(__SSE2__) || defined(_M_X64) || defined(_M_AMD64)
#include <emmintrin.h>
#define TARNVEL_HAVE_SSE2 1
#else
#define TARNVEL_HAVE_SSE2 0
#endif

// Large enough that reading and writing cost few system calls.
inline constexpr size_t kTextBuffer = 64 * 1024;

inline constexpr std::string_view kDosLineEnd = "\r\n";

// The first CR, LF or Ctrl-Z in [text, end), or end: one pass over the
// bytes, several at a time. Lines are short, so three searches (one per
// character) would cost more in their starts than in their scans.
//
// Eight bytes to a word: the form for any little-endian host.
inline const char* FindLineStopByWords(const char* text, const char* end) {
  if constexpr (std::endian::native == std::endian::little) {
    constexpr uint64_t kOnes = 0x0101010101010101u;
    constexpr uint64_t kHighs = 0x8080808080808080u;
    // The high bit of each byte that is zero; above the lowest such byte a
    // bit may be set falsely, the lowest is always right.
    auto zero_bytes = [](uint64_t word) { return (word - kOnes) & ~word & kHighs; };
    while (end - text >= 8) {
      uint64_t word;
      std::memcpy(&word, text, 8);
      // All three stops lie below 0x1B; most words hold no such byte.
      if ((word - kOnes * 0x1B) & ~word & kHighs) {
        uint64_t stops = zero_bytes(word ^ (kOnes * '\r')) | zero_bytes(word ^ (kOnes * '\n')) |
                         zero_bytes(word ^ (kOnes * 0x1A));
        if (stops != 0) return text + std::countr_zero(stops) / 8;
      }
      text += 8;
    }
  }
  for (; text < end; ++text)
    if (*text == '\r' || *text == '\n' || *text == 0x1A) return text;
  return end;
}

inline const char* FindLineStop(const char* text, const char* end) {
#if TARNVEL_HAVE_SSE2
  // Sixteen bytes at a time where every processor of the host's kind has
  // the instructions for it: two thirds of the work of the words.
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i ctrl_z = _mm_set1_epi8(0x1A);
  while (end - text >= 16) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
    __m128i stops = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf)),
                                 _mm_cmpeq_epi8(bytes, ctrl_z));
    if (unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(stops)))
      return text + std::countr_zero(mask);
    text += 16;
  }
#endif
  return FindLineStopByWords(text, end);
}

class TextReader {
 public:
  // A reader with no file behind it: at its end from the start.
  TextReader() = default;
  TextReader(std::unique_ptr<ReadHandle> handle, std::string path,
             size_t buffer_size = kTextBuffer);

  bool IsOpen() const { return handle_ != nullptr; }

  // True when no text is left: the end of the file, or a Ctrl-Z.
  bool AtEnd() {
    return !(position_ < filled_ || Fill()) || buffer_[position_] == kCtrlZ;
  }
  // The next line, cut to its first `max_length` characters; the rest of a
  // longer line is skipped. At the end it gives an empty line.
  void ReadLine(std::string& line, size_t max_length);
  // The same line as a view, valid until the next read: into the buffer
  // when the line lies in it, else into `scratch`.
  std::string_view ReadLineView(std::string& scratch, size_t max_length) {
    std::string_view line;
    if (TakeBufferedLine(line, max_length)) return line;  // no copy
    ReadLine(scratch, max_length);
    return scratch;
  }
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
  static constexpr char kCtrlZ = 0x1A;
  // The line ends a reader can see, as views that outlive it.
  static constexpr std::string_view kLf = "\n";
  static constexpr std::string_view kCr = "\r";

  // False at the end of the file.
  bool Fill();

  // The next line when it and its end lie in the buffer; else false, and
  // nothing is read. (A CR in the last byte needs the next buffer to see
  // whether an LF follows.)
  bool TakeBufferedLine(std::string_view& line, size_t max_length) {
    const char* start = buffer_.data() + position_;
    const char* end = buffer_.data() + filled_;
    const char* stop = FindLineStop(start, end);
    if (stop == end || (*stop == '\r' && stop + 1 == end)) return false;
    line = std::string_view(start, std::min(static_cast<size_t>(stop - start), max_length));
    position_ = static_cast<size_t>(stop - buffer_.data());
    if (*stop == kCtrlZ) {
      line_end_ = {};
    } else if (*stop == '\n') {
      ++position_;
      line_end_ = kLf;
    } else if (stop[1] == '\n') {
      position_ += 2;
      line_end_ = kDosLineEnd;
    } else {
      ++position_;
      line_end_ = kCr;
    }
    return true;
  }

  std::unique_ptr<ReadHandle> handle_;
  std::string path_;
  std::string buffer_;
  size_t position_ = 0;
  size_t filled_ = 0;
  bool end_of_file_ = false;
  std::string_view line_end_;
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
  // Room for `size` bytes at the end of the buffer, for the caller to fill
  // at once; nullptr when the buffer has no such room left (then Write).
  char* Room(size_t size) {
    if (size > capacity_ - used_) return nullptr;
    char* room = buffer_.get() + used_;
    used_ += size;
    return room;
  }
  // What ends every line written from now on: CR LF unless set.
  void SetLineEnd(std::string_view line_end) { line_end_ = line_end; }
  // What ends the lines written now.
  std::string_view LineEnd() const { return line_end_; }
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
