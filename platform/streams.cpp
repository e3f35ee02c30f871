#include "platform/streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/cores.h"
#include "platform/dos_path.h"

namespace platform {

std::string systemErrorText(int error) { return std::string(std::strerror(error)) + "\n"; }

// ---- OutputFile ----

namespace {

// The part of its buffer size a file starts with.
constexpr std::size_t kFirstBufferShare = 16;
// Buffers at least this big lie in a region of their own.
constexpr std::size_t kRegionBuffer = std::size_t{256} << 10;

}  // namespace

// The thread that writes a file's full buffers, one at a time, in the order they were handed.
struct OutputFile::Background {
  std::thread thread;
  std::mutex mutex;
  std::condition_variable handed, written;
  ByteBuffer buffer;  // the buffer being written
  std::size_t size = 0;
  bool busy = false;
  bool stopping = false;
  // The file's old text is being dropped: no write may come before. What is printed need not
  // wait for it, as a failure shows at the first write.
  bool truncating = false;
  int truncateError = 0;  // taken by whichever thread writes first

  void waitUntilWritten() {
    std::unique_lock<std::mutex> lock(mutex);
    written.wait(lock, [this] { return !busy; });
  }
  // The error of dropping the old text, 0 for none or once taken.
  int waitUntilTruncated() {
    std::unique_lock<std::mutex> lock(mutex);
    written.wait(lock, [this] { return !truncating; });
    return std::exchange(truncateError, 0);
  }
};

OutputFile::OutputFile() = default;
OutputFile::~OutputFile() { close(); }

void OutputFile::writeInBackground() {
  static const bool worthIt = usableCores() > 1;
  background_ = worthIt && descriptor_ >= 0;
  // The old text is dropped by the writing thread while this one goes on.
  if (background_ && truncatePending_) startWriter();
}

bool OutputFile::awaitWrites() {
  if (writer_) writer_->waitUntilWritten();
  return !failed();
}

void OutputFile::fail(int error) {
  errorText_ = systemErrorText(error);
  failed_.store(true, std::memory_order_release);
}

int OutputFile::dropOldText() {
  if (::ftruncate(descriptor_, 1) != 0) return errno;
  firstByteKept_ = true;
  return 0;
}

void OutputFile::writeOut(const char* data, std::size_t size) {
  if (truncatePending_) {
    truncatePending_ = false;
    if (const int error = dropOldText(); error != 0) fail(error);
  }
  size_t done = 0;
  while (done < size && !failed()) {
    ssize_t n = ::write(descriptor_, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      fail(n < 0 ? errno : ENOSPC);
      break;
    }
    done += static_cast<size_t>(n);
  }
}

bool OutputFile::makeRoom() {
  if (inMemory_) {
    ByteBuffer next;
    next.allocate(buffer_.size());
    keptBuffers_.push_back(std::move(buffer_));
    buffer_ = std::move(next);
    used_ = 0;
    return true;
  }
  if (buffer_.size() < bufferSize_) {
    growBuffer();
    return true;
  }
  if (!background_) return flush();
  if (used_ == 0) return !failed();
  if (!startWriter()) return flush();
  Background& w = *writer_;
  std::unique_lock<std::mutex> lock(w.mutex);
  w.written.wait(lock, [&w] { return !w.busy; });
  // Its buffer comes with the first one handed: the writing thread may have begun before the
  // file had its full buffers.
  if (w.buffer.data() == nullptr) w.buffer = fullBuffer(1);
  if (!failed()) {
    buffer_.swap(w.buffer);
    w.size = used_;
    w.busy = true;
    w.handed.notify_one();
  }
  used_ = 0;
  return !failed();
}

bool OutputFile::startWriter() {
  if (writer_) return true;
  auto writer = std::make_unique<Background>();
  Background& w = *writer;
  // Dropping the old text passes to the thread.
  w.truncating = truncatePending_;
  truncatePending_ = false;
  try {
    w.thread = std::thread([this, &w] {
      if (w.truncating) {
        const int error = dropOldText();
        std::lock_guard<std::mutex> lock(w.mutex);
        w.truncateError = error;
        w.truncating = false;
        w.written.notify_all();
      }
      std::unique_lock<std::mutex> lock(w.mutex);
      for (;;) {
        w.handed.wait(lock, [&w] { return w.busy || w.stopping; });
        if (!w.busy) return;
        const int truncateError = std::exchange(w.truncateError, 0);
        lock.unlock();
        if (truncateError != 0) fail(truncateError);
        writeOut(w.buffer.data(), w.size);
        lock.lock();
        w.busy = false;
        w.written.notify_one();
      }
    });
  } catch (const std::system_error&) {
    // No thread to be had (a limit on threads): the file is written here.
    truncatePending_ = w.truncating;
    background_ = false;
    return false;
  }
  writer_ = std::move(writer);
  return true;
}

void OutputFile::setBuffers(std::size_t bufferSize) {
  bufferSize_ = bufferSize > 0 ? bufferSize : 1;
  region_.unmap();
  buffer_.allocate(std::max<std::size_t>(bufferSize_ / kFirstBufferShare, 1));
  used_ = 0;
}

// Moves what the first buffer holds into one of the full size, so that every write of a full
// buffer still ends where the file has a whole number of buffers.
void OutputFile::growBuffer() {
  if (bufferSize_ >= kRegionBuffer) region_.map(2 * bufferSize_);
  ByteBuffer grown = fullBuffer(0);
  std::memcpy(grown.data(), buffer_.data(), used_);
  buffer_.swap(grown);
}

ByteBuffer OutputFile::fullBuffer(unsigned half) {
  ByteBuffer buffer;
  if (region_.data() != nullptr)
    buffer.lend(region_.data() + half * bufferSize_, bufferSize_);
  else
    buffer.allocate(bufferSize_);
  return buffer;
}

void OutputFile::stopBackground() {
  if (!writer_) return;
  {
    std::lock_guard<std::mutex> lock(writer_->mutex);
    writer_->stopping = true;
    writer_->handed.notify_one();
  }
  writer_->thread.join();
  writer_.reset();
}

bool OutputFile::open(std::string_view dosPath, StreamMode mode, bool append, std::size_t bufferSize) {
  close();
  failed_ = false;
  background_ = false;
  errorText_.clear();
  auto host = hostPath(dosPath);
  if (!host) {
    errorText_ = systemErrorText(ENOENT);
    return false;
  }
  // The old text of a file opened with a big buffer, where it is big too, is dropped before its
  // first write instead (writeInBackground): freeing the pages of megabytes takes milliseconds.
  struct stat status{};
  const bool truncateLater = !append && bufferSize >= kRegionBuffer && ::stat(host->c_str(), &status) == 0 &&
                             S_ISREG(status.st_mode) && static_cast<std::size_t>(status.st_size) >= kRegionBuffer;
  int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : truncateLater ? 0 : O_TRUNC);
  int fd = ::open(host->c_str(), flags, 0666);
  if (fd < 0) {
    errorText_ = systemErrorText(errno);
    return false;
  }
  truncatePending_ = truncateLater;
  forgetDirectory(parentHostFolder(*host));
  descriptor_ = fd;
  owned_ = true;
  mode_ = mode;
  setBuffers(bufferSize);
  return true;
}

void OutputFile::attach(int descriptor, StreamMode mode, std::size_t bufferSize) {
  close();
  descriptor_ = descriptor;
  owned_ = false;
  mode_ = mode;
  failed_ = false;
  background_ = false;
  setBuffers(bufferSize);
}

void OutputFile::keepInMemory(StreamMode mode, std::size_t bufferSize) {
  if (inMemory_ && mode_ == mode && buffer_.size() == bufferSize) {
    // Kept again: the buffer it has is at hand in the caches.
    keptBuffers_.clear();
    used_ = 0;
    return;
  }
  close();
  inMemory_ = true;
  keptBuffers_.clear();
  mode_ = mode;
  failed_ = false;
  background_ = false;
  bufferSize_ = bufferSize > 0 ? bufferSize : 1;
  buffer_.allocate(bufferSize_);
  used_ = 0;
}

void OutputFile::appendKept(const OutputFile& kept) {
  for (const ByteBuffer& full : kept.keptBuffers_) writeWithoutLineEnds(std::string_view(full.data(), full.size()));
  writeWithoutLineEnds(std::string_view(kept.buffer_.data(), kept.used_));
}

void OutputFile::writeBytesSlowly(const char* data, std::size_t size) {
  while (size > 0) {
    if (used_ == buffer_.size() && !makeRoom()) return;
    std::size_t room = buffer_.size() - used_;
    std::size_t part = size < room ? size : room;
    std::memcpy(buffer_.data() + used_, data, part);
    used_ += part;
    data += part;
    size -= part;
  }
}

void OutputFile::write(std::string_view text) {
  if (!isOpen() || failed()) return;
  if (mode_ == StreamMode::Bytes) {
    writeBytes(text.data(), text.size());
    return;
  }
  const char* piece = text.data();
  const char* const end = piece + text.size();
  while (piece < end) {
    const char* lineEnd = static_cast<const char*>(std::memchr(piece, '\n', static_cast<std::size_t>(end - piece)));
    if (lineEnd == nullptr) {
      writeBytes(piece, static_cast<std::size_t>(end - piece));
      return;
    }
    writeBytes(piece, static_cast<std::size_t>(lineEnd - piece));
    writeBytes("\r\n", 2);
    piece = lineEnd + 1;
  }
}

int OutputFile::print(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  int written = printList(format, arguments);
  va_end(arguments);
  return written;
}

namespace {

enum class Quick { Done, NoRoom, Unsupported };

// The pieces of a report line are a few bytes each: copied inline, not through a call.
inline void copyShort(char* out, const char* in, std::size_t n) {
  if (n >= 8) {
    if (n > 16) {
      std::memcpy(out, in, n);
      return;
    }
    std::uint64_t head, tail;
    std::memcpy(&head, in, 8);
    std::memcpy(&tail, in + n - 8, 8);
    std::memcpy(out, &head, 8);
    std::memcpy(out + n - 8, &tail, 8);
  } else if (n >= 4) {
    std::uint32_t head, tail;
    std::memcpy(&head, in, 4);
    std::memcpy(&tail, in + n - 4, 4);
    std::memcpy(out, &head, 4);
    std::memcpy(out + n - 4, &tail, 4);
  } else {
    for (std::size_t i = 0; i < n; ++i) out[i] = in[i];
  }
}

char* writePadded(char* out, char* end, const char* text, std::size_t n, unsigned width, bool left, char fill = ' ') {
  const std::size_t pad = width > n ? width - n : 0;
  if (n + pad > static_cast<std::size_t>(end - out)) return nullptr;
  if (!left && pad > 0) {
    std::memset(out, fill, pad);
    out += pad;
  }
  copyShort(out, text, n);
  out += n;
  if (left && pad > 0) {
    std::memset(out, ' ', pad);
    out += pad;
  }
  return out;
}

char* writeDecimal(char* out, char* end, unsigned long value, char sign, unsigned width, bool left, bool zeros) {
  char digits[24];
  char* d = digits + sizeof digits;
  do {
    *--d = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  if (sign != 0) *--d = sign;
  return writePadded(out, end, d, static_cast<std::size_t>(digits + sizeof digits - d), width, left, zeros ? '0' : ' ');
}

// The reports take millions of formats made of text and the conversions %s, %u, %lu, %d, %ld,
// %c and %%, some with a width and the flag "-" (or "0" before a number that is not negative),
// and %f or %lf with a precision (the tables' averages); these are written here without the
// set-up cost of vsnprintf, with the same result (to_chars rounds as printf does). Anything
// else (other precisions, flags and conversions) is Unsupported, a text that does not fit into
// the size NoRoom, and the caller formats with vsnprintf.
Quick formatQuickly(char* buffer, std::size_t size, const char* format, va_list arguments, std::size_t& length) {
  char* out = buffer;
  char* const end = buffer + size;
  for (const char* p = format; *p != '\0'; ++p) {
    if (*p != '%') {
      // The markup of the pages stands in long runs between the conversions.
      const char* run = strchrnul(p, '%');
      const std::size_t n = static_cast<std::size_t>(run - p);
      if (n > static_cast<std::size_t>(end - out)) return Quick::NoRoom;
      copyShort(out, p, n);
      out += n;
      p = run - 1;
      continue;
    }
    ++p;
    bool left = false, zeros = false;
    for (;; ++p) {
      if (*p == '-')
        left = true;
      else if (*p == '0')
        zeros = true;
      else
        break;
    }
    unsigned width = 0;
    while (*p >= '0' && *p <= '9') {
      width = width * 10 + static_cast<unsigned>(*p - '0');
      if (width > 4096) return Quick::Unsupported;
      ++p;
    }
    int precision = -1;
    if (*p == '.') {
      precision = 0;
      while (*++p >= '0' && *p <= '9') {
        precision = precision * 10 + (*p - '0');
        if (precision > 40) return Quick::Unsupported;
      }
    }
    const bool isLong = *p == 'l';
    if (isLong) ++p;
    if (zeros && (left || (*p != 'u' && *p != 'd'))) return Quick::Unsupported;
    if ((precision >= 0) != (*p == 'f')) return Quick::Unsupported;
    switch (*p) {
      case '%':
        if (isLong || width != 0 || left || zeros) return Quick::Unsupported;
        if (out == end) return Quick::NoRoom;
        *out++ = '%';
        break;
      case 's': {
        if (isLong) return Quick::Unsupported;
        const char* text = va_arg(arguments, const char*);
        if (text == nullptr) text = "(null)";
        out = writePadded(out, end, text, std::strlen(text), width, left);
        if (out == nullptr) return Quick::NoRoom;
        break;
      }
      case 'c': {
        if (isLong) return Quick::Unsupported;
        const char c = static_cast<char>(va_arg(arguments, int));
        out = writePadded(out, end, &c, 1, width, left);
        if (out == nullptr) return Quick::NoRoom;
        break;
      }
      case 'u':
        out = writeDecimal(out, end, isLong ? va_arg(arguments, unsigned long) : va_arg(arguments, unsigned), 0, width,
                           left, zeros);
        if (out == nullptr) return Quick::NoRoom;
        break;
      case 'd': {
        const long value = isLong ? va_arg(arguments, long) : va_arg(arguments, int);
        if (value < 0 && zeros) return Quick::Unsupported;
        const unsigned long magnitude =
            value < 0 ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
        out = writeDecimal(out, end, magnitude, value < 0 ? '-' : 0, width, left, zeros);
        if (out == nullptr) return Quick::NoRoom;
        break;
      }
      case 'f': {
        char digits[64];
        const auto written =
            std::to_chars(digits, digits + sizeof digits, va_arg(arguments, double), std::chars_format::fixed, precision);
        if (written.ec != std::errc()) return Quick::Unsupported;
        out = writePadded(out, end, digits, static_cast<std::size_t>(written.ptr - digits), width, left);
        if (out == nullptr) return Quick::NoRoom;
        break;
      }
      default:
        return Quick::Unsupported;
    }
  }
  length = static_cast<std::size_t>(out - buffer);
  return Quick::Done;
}

}  // namespace

namespace {

std::size_t appendFormattedList(std::string& text, const char* format, va_list arguments) {
  const std::size_t start = text.size();
  for (std::size_t room = 64;; room *= 2) {
    text.resize(start + room);
    va_list attempt;
    va_copy(attempt, arguments);
    std::size_t length = 0;
    const Quick done = formatQuickly(text.data() + start, room, format, attempt, length);
    va_end(attempt);
    if (done == Quick::Done) {
      text.resize(start + length);
      break;
    }
    if (done == Quick::Unsupported) {
      va_list measure;
      va_copy(measure, arguments);
      const int needed = std::vsnprintf(nullptr, 0, format, measure);
      va_end(measure);
      const std::size_t length = needed < 0 ? 0 : static_cast<std::size_t>(needed);
      text.resize(start + length + 1);
      std::vsnprintf(text.data() + start, length + 1, format, arguments);
      text.resize(start + length);
      break;
    }
  }
  return text.size() - start;
}

}  // namespace

std::size_t appendFormatted(std::string& text, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const std::size_t length = appendFormattedList(text, format, arguments);
  va_end(arguments);
  return length;
}

int OutputFile::printList(const char* format, va_list arguments) {
  // The text is formatted straight into the stream's buffer, and its line ends widened there.
  auto intoBuffer = [&](std::size_t& length) {
    char* const start = buffer_.data() + used_;
    const std::size_t room = buffer_.size() - used_;
    va_list attempt;
    va_copy(attempt, arguments);
    const Quick done = formatQuickly(start, room, format, attempt, length);
    va_end(attempt);
    if (done != Quick::Done) return done;
    std::size_t lineEnds = 0;
    if (mode_ == StreamMode::Text)
      for (const char* p = start; (p = static_cast<const char*>(std::memchr(p, '\n', start + length - p))) != nullptr; ++p)
        ++lineEnds;
    if (length + lineEnds > room) return Quick::NoRoom;
    used_ += length + lineEnds;
    // From the back, so that every byte moves once.
    for (char *from = start + length, *to = from + lineEnds; lineEnds > 0;) {
      const char c = *--from;
      *--to = c;
      if (c == '\n') {
        *--to = '\r';
        --lineEnds;
      }
    }
    return Quick::Done;
  };
  if (isOpen() && !failed()) {
    std::size_t length = 0;
    if (intoBuffer(length) == Quick::Done) return static_cast<int>(length);
  }
  // A format the quick path does not take, or a text that does not fit into the rest of the
  // buffer: formatted aside and written in pieces, so that the buffer fills to the byte. Each
  // write of a full buffer then ends where the file has a whole number of buffers, and the
  // system's page cache takes aligned writes a good deal faster.
  std::string text;
  appendFormattedList(text, format, arguments);
  write(text);
  return static_cast<int>(text.size());
}

bool OutputFile::flush() {
  if (descriptor_ < 0) return !failed();  // also when kept in memory: the text stays there
  if (writer_ && buffer_.size() == bufferSize_) {
    makeRoom();
    writer_->waitUntilWritten();
    return !failed();
  }
  // The first, small buffer is written here, once the writing thread (started to drop the old
  // text) is done: handed over, it would only grow.
  if (writer_)
    if (const int truncateError = writer_->waitUntilTruncated(); truncateError != 0) fail(truncateError);
  writeOut(buffer_.data(), used_);
  used_ = 0;
  return !failed();
}

bool OutputFile::close() {
  if (inMemory_) {
    inMemory_ = false;
    keptBuffers_.clear();
    buffer_.release();
    used_ = 0;
  }
  if (descriptor_ < 0) return !failed();
  flush();  // drops the old text too, where nothing was written
  stopBackground();
  if (std::exchange(firstByteKept_, false) && ::lseek(descriptor_, 0, SEEK_CUR) == 0 &&
      ::ftruncate(descriptor_, 0) != 0 && !failed())
    fail(errno);
  if (owned_ && ::close(descriptor_) != 0 && !failed()) fail(errno);
  descriptor_ = -1;
  buffer_.release();
  region_.unmap();
  return !failed();
}

// ---- InputFile ----

InputFile::~InputFile() { close(); }

bool InputFile::open(std::string_view dosPath, StreamMode mode, std::size_t bufferSize) {
  return openHost(hostPath(dosPath), mode, bufferSize);
}

bool InputFile::openHost(const std::optional<std::string>& host, StreamMode mode, std::size_t bufferSize) {
  close();
  errorText_.clear();
  if (!host) {
    errorText_ = systemErrorText(ENOENT);
    return false;
  }
  int fd = ::open(host->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    errorText_ = systemErrorText(errno);
    return false;
  }
  struct stat info;
  bool known = fstat(fd, &info) == 0;
  if (!known || !S_ISREG(info.st_mode)) {
    ::close(fd);
    errorText_ = known && S_ISDIR(info.st_mode) ? systemErrorText(EISDIR) : std::string("Not an ordinary file\n");
    return false;
  }
  // Ordinary files never block: the flag only guarded the open itself, and stays.
  descriptor_ = fd;
  mode_ = mode;
  buffer_.assign(bufferSize > 0 ? bufferSize : 1, 0);
  next_ = end_ = 0;
  atEnd_ = false;
  reachedEnd_ = false;
  pushedBack_ = -1;
  taken_ = 0;
  size_ = static_cast<std::uint64_t>(info.st_size);
  return true;
}

void InputFile::close() {
  if (descriptor_ >= 0) ::close(descriptor_);
  descriptor_ = -1;
  atEnd_ = true;
  next_ = end_ = 0;
  pushedBack_ = -1;
}

std::size_t InputFile::readBytes(unsigned char* target, std::size_t size) {
  std::size_t count = 0;
  if (mode_ == StreamMode::Text || pushedBack_ >= 0) {
    // Text streams translate byte by byte; a byte put back comes first.
    while (count < size && (mode_ == StreamMode::Text || count == 0)) {
      int c = get();
      if (c == EndOfFile) return count;
      target[count++] = static_cast<unsigned char>(c);
    }
    if (mode_ == StreamMode::Text) return count;
  }
  std::size_t copied = std::min(size - count, end_ - next_);
  std::memcpy(target + count, buffer_.data() + next_, copied);
  next_ += copied;
  std::size_t direct = 0;
  while (count + copied + direct < size && !atEnd_ && descriptor_ >= 0) {
    ssize_t n = ::read(descriptor_, target + count + copied + direct, size - count - copied - direct);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      atEnd_ = true;
      break;
    }
    direct += static_cast<std::size_t>(n);
    break;
  }
  taken_ += copied + direct;
  count += copied + direct;
  if (count == 0) reachedEnd_ = true;
  return count;
}

bool InputFile::refill() {
  if (atEnd_ || descriptor_ < 0) return false;
  for (;;) {
    ssize_t n = ::read(descriptor_, buffer_.data(), buffer_.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      atEnd_ = true;
      return false;
    }
    next_ = 0;
    end_ = static_cast<size_t>(n);
    return true;
  }
}

int InputFile::textCharacter(int c) {
  if (c == 0x1A) {
    // A text stream ends at ^Z, whatever follows it.
    atEnd_ = true;
    next_ = end_;
    --taken_;
    reachedEnd_ = true;
    return EndOfFile;
  }
  // CR: dropped when a line feed follows.
  if (next_ == end_ && !refill()) return c;
  if (buffer_[next_] == '\n') {
    ++next_;
    ++taken_;
    return '\n';
  }
  return c;
}

}  // namespace platform
