#pragma once
// Buffered file streams. Text streams write CR LF for every "\n" and, when read, drop the CR of
// a CR LF pair and end at a 0x1A byte; byte streams pass every byte unchanged. Every failure is
// kept, so callers can turn it into the disk-full stop.

#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/memory.h"

namespace platform {

enum class StreamMode { Text, Bytes };

// The system's text for the last failure, with a line end, as MS-DOS programs print it.
std::string systemErrorText(int error);

// Appends the formatted text (as an output file's print formats it, line ends unchanged), for
// a piece that is formatted once and written many times; returns its length.
std::size_t appendFormatted(std::string& text, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The bytes of an output buffer, not set before they are written: a buffer of a megabyte
// costs nothing for the pages a small file never fills. It owns them, or it is lent the bytes
// of a region its stream keeps.
class ByteBuffer {
 public:
  void allocate(std::size_t size) {
    owned_.reset(new char[size]);
    data_ = owned_.get();
    size_ = size;
  }
  void lend(char* data, std::size_t size) {
    owned_.reset();
    data_ = data;
    size_ = size;
  }
  void release() { lend(nullptr, 0); }
  char* data() { return data_; }
  const char* data() const { return data_; }
  std::size_t size() const { return size_; }
  void swap(ByteBuffer& other) noexcept {
    owned_.swap(other.owned_);
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
  }

 private:
  std::unique_ptr<char[]> owned_;
  char* data_ = nullptr;
  std::size_t size_ = 0;
};

class OutputFile {
 public:
  OutputFile();
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Creates (or, with append, extends) the file named by a DOS path.
  bool open(std::string_view dosPath, StreamMode mode, bool append = false, std::size_t bufferSize = 4096);
  // Writes to an already open descriptor (standard output in tests); the stream does not close it.
  void attach(int descriptor, StreamMode mode, std::size_t bufferSize = 4096);
  // Keeps what is written in memory, its line ends widened as the mode says: for text written
  // beside a file and copied into it later (appendKept). Such a stream never fails. A stream
  // kept again in the same mode and size empties its text and keeps its buffer.
  void keepInMemory(StreamMode mode, std::size_t bufferSize = 4096);

  bool isOpen() const { return descriptor_ >= 0 || inMemory_; }
  // From here on a full buffer is written by a thread of the file's own while the next one
  // fills (on a machine with more than one core): for files of hundreds of megabytes. A write
  // that fails shows in failed() once that thread has met it, and at the latest when the file
  // is flushed or closed or awaitWrites() is called.
  void writeInBackground();
  // Waits until every full buffer is written; false when a write of the stream failed.
  bool awaitWrites();
  void write(std::string_view text);
  // Text that holds no line end, copied as it stands without a search for one: the bars of
  // deep tree lines are thousands of characters.
  void writeWithoutLineEnds(std::string_view text) {
    if (isOpen() && !failed()) writeBytes(text.data(), text.size());
  }
  // A line end as the mode writes it.
  void writeLineEnd() {
    if (!isOpen() || failed()) return;
    const std::string_view end = lineEnd();
    writeBytes(end.data(), end.size());
  }
  // Its text, also for a piece put together in room().
  std::string_view lineEnd() const { return mode_ == StreamMode::Text ? "\r\n" : "\n"; }
  // A place in the buffer for a piece of at most `size` bytes, line ends as the mode writes
  // them, which the caller puts there and ends with wrote(); null where the buffer has no room
  // for that much (or the stream cannot be written), for the piece to be written the usual way.
  // Rows of a few short pieces are put together there, not copied piece after piece.
  char* room(std::size_t size) {
    if (!isOpen() || failed() || size > buffer_.size() - used_) return nullptr;
    return buffer_.data() + used_;
  }
  void wrote(const char* end) { used_ = static_cast<std::size_t>(end - buffer_.data()); }
  // Copies what a stream of the same mode kept in memory, as it stands.
  void appendKept(const OutputFile& kept);
  // Formatted write; returns the number of characters before line-end translation.
  int print(const char* format, ...) __attribute__((format(printf, 2, 3)));
  int printList(const char* format, va_list arguments);

  bool failed() const { return failed_.load(std::memory_order_acquire); }
  // Writes out the buffer and waits until it is written.
  bool flush();
  // Flushes and closes; false when any write of the stream failed.
  bool close();
  const std::string& errorText() const { return errorText_; }

 private:
  void writeBytes(const char* data, std::size_t size) {
    if (size <= buffer_.size() - used_) {
      std::memcpy(buffer_.data() + used_, data, size);
      used_ += size;
      return;
    }
    writeBytesSlowly(data, size);
  }
  void writeBytesSlowly(const char* data, std::size_t size);
  // Empties the full buffer: hands it to the writing thread, or writes it out here. A first
  // buffer grows instead.
  bool makeRoom();
  void setBuffers(std::size_t bufferSize);
  void growBuffer();
  // A buffer of the full size: the first or the second half of the region where there is one
  // (this stream's, its writing thread's), else one of its own.
  ByteBuffer fullBuffer(unsigned half);
  // Writes on the thread that calls it, after dropping the file's old text where that waits.
  void writeOut(const char* data, std::size_t size);
  // Empties the file but for its first byte, which the first write replaces: ext4 starts
  // writing out a file that a truncation emptied as soon as it is closed (its guard for files
  // rewritten in place), and the close of a list of megabytes waited a millisecond for that.
  // The system's error, 0 for none.
  int dropOldText();
  // False when no thread could be had.
  bool startWriter();
  void fail(int error);
  void stopBackground();

  struct Background;
  int descriptor_ = -1;
  bool owned_ = false;
  bool inMemory_ = false;
  std::vector<ByteBuffer> keptBuffers_;  // full ones, before buffer_
  StreamMode mode_ = StreamMode::Text;
  // Set by whichever thread writes; errorText_ is set before it and read after it.
  std::atomic<bool> failed_{false};
  ByteBuffer buffer_;
  std::size_t used_ = 0;
  // A file starts with a small part of the buffer size it was opened with, and takes buffers
  // of that size once it outgrows it: most files are small, and each page a buffer fills
  // costs a fault. Big buffers lie in a region, the writing thread's beside this one's.
  std::size_t bufferSize_ = 0;
  PageRegion region_;
  std::string errorText_;
  bool background_ = false;
  // An existing file opened with a big buffer keeps its old text until its first write (or its
  // close) drops it, on the writing thread where there is one. Set before that thread starts;
  // read and cleared by whichever thread writes, in turn.
  bool truncatePending_ = false;
  // The old text was dropped but for its first byte: a file that gets no byte is emptied at its
  // close. Set by the thread that drops it, read once the writing thread has stopped.
  bool firstByteKept_ = false;
  std::unique_ptr<Background> writer_;  // started with the first full buffer, or to drop the old text
};

class InputFile {
 public:
  static constexpr int EndOfFile = -1;

  InputFile() = default;
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // Opens an ordinary file for reading; directories, devices and pipes are refused, so that a
  // read can never block or run forever.
  bool open(std::string_view dosPath, StreamMode mode, std::size_t bufferSize = 4096);
  // The same for a path resolved on the host already (see hostPath); none names no host file.
  bool openHost(const std::optional<std::string>& host, StreamMode mode, std::size_t bufferSize = 4096);
  bool isOpen() const { return descriptor_ >= 0; }
  void close();
  const std::string& errorText() const { return errorText_; }

  int get() {
    if (pushedBack_ >= 0) {
      int c = pushedBack_;
      pushedBack_ = -1;
      ++taken_;
      return c;
    }
    if (next_ == end_ && !refill()) {
      reachedEnd_ = true;
      return EndOfFile;
    }
    int c = static_cast<unsigned char>(buffer_[next_++]);
    ++taken_;
    if (mode_ == StreamMode::Text && (c == 0x0D || c == 0x1A)) return textCharacter(c);
    return c;
  }
  // Returns one byte to the stream, to be read again by the next get().
  void putBack(int c) {
    if (c == EndOfFile) return;
    pushedBack_ = c;
    --taken_;
  }
  // Reads up to size bytes in one go, for readers that keep a buffer of their own.
  std::size_t readBytes(unsigned char* target, std::size_t size);
  // Whether a read has met the end of the file.
  bool reachedEnd() const { return reachedEnd_; }
  // Bytes taken from the file so far (bytes put back are not counted).
  std::uint64_t position() const { return taken_; }
  // The size of the file when it was opened.
  std::uint64_t size() const { return size_; }

 private:
  bool refill();
  int textCharacter(int c);

  int descriptor_ = -1;
  StreamMode mode_ = StreamMode::Bytes;
  std::vector<char> buffer_;
  std::size_t next_ = 0;
  std::size_t end_ = 0;
  bool atEnd_ = false;
  bool reachedEnd_ = false;
  int pushedBack_ = -1;
  std::uint64_t taken_ = 0;
  std::uint64_t size_ = 0;
  std::string errorText_;
};

}  // namespace platform
