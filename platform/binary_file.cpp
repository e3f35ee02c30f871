/*
 * Gives random access to one file through a position kept in the object, with a read-ahead block
 * for small reads and optional holding of writes. The system calls take explicit offsets, so the
 * descriptor's own position plays no part. Both buffers must agree with the file: a read first
 * writes out what is held, and a write patches the read-ahead. A failed held write is remembered
 * until close, which reports it and resets the object for another open.
 */
#include "platform/binary_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include "platform/dos_path.h"
#include "platform/streams.h"

namespace platform {

namespace {

constexpr std::size_t kCacheSize = 32 * 1024;
// Held writes go to the file in pieces of about this size, from at most this many runs.
constexpr std::size_t kHeldLimit = 256 * 1024;
constexpr std::size_t kHeldRuns = 4;
// Offsets up to this value can be cast to off_t without turning negative.
constexpr std::uint64_t kLargestOffset = static_cast<std::uint64_t>(std::numeric_limits<off_t>::max());

// "data/x.dbf" gives "data", "/x.dbf" gives "/", and a bare "x.dbf" gives ".".
std::string parentDirectory(const std::string& hostFile) {
  size_t slash = hostFile.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return hostFile.substr(0, slash);
}

// Reads up to size bytes at offset, retrying interrupted and partial reads.
std::size_t readAt(int descriptor, unsigned char* target, std::size_t size, std::uint64_t offset, int& error) {
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = ::pread(descriptor, target + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error = errno;
    // 0 means the end of the file. The bytes read before an end or an error still count in the
    // result.
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

}  // namespace

// The result of close is lost here, so a caller that has to know whether held writes reached the
// file must call close itself.
BinaryFile::~BinaryFile() { close(); }

void BinaryFile::fail(int error) { errorText_ = systemErrorText(error); }

// Takes over the descriptor: it is closed here if the file is refused, and otherwise belongs to
// the object. Members are set only once the file is accepted.
bool BinaryFile::adopt(int descriptor, bool writable) {
  struct stat info;
  bool known = fstat(descriptor, &info) == 0;
  if (!known || !S_ISREG(info.st_mode)) {
    // Saved before ::close, which may change errno.
    int error = errno;
    ::close(descriptor);
    if (!known)
      fail(error);
    else
      errorText_ = S_ISDIR(info.st_mode) ? systemErrorText(EISDIR) : std::string("Not an ordinary file\n");
    return false;
  }
  // Ordinary files never block; the flag only guarded the open itself.
  fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
  descriptor_ = descriptor;
  writable_ = writable;
  position_ = 0;
  size_ = static_cast<std::uint64_t>(info.st_size);
  cacheStart_ = 0;
  cacheLength_ = 0;
  return true;
}

bool BinaryFile::openExisting(std::string_view dosPath) {
  close();
  errorText_.clear();
  auto host = hostPath(dosPath);
  if (!host) {
    fail(ENOENT);
    return false;
  }
  bool writable = true;
  // Without O_NONBLOCK, opening a pipe could wait for its other end before adopt has a chance to
  // refuse it.
  int fd = ::open(host->c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
  // Only errors that speak of permission or a read-only file system lead to the second try; a
  // missing file fails at once.
  if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
    writable = false;
    fd = ::open(host->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  }
  if (fd < 0) {
    fail(errno);
    return false;
  }
  return adopt(fd, writable);
}

bool BinaryFile::create(std::string_view dosPath) {
  close();
  errorText_.clear();
  auto host = hostPath(dosPath);
  if (!host) {
    fail(ENOENT);
    return false;
  }
  // The descriptor is for writing only, so a file opened this way cannot be read back until it is
  // opened again with openExisting.
  int fd = ::open(host->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0) {
    fail(errno);
    return false;
  }
  forgetDirectory(parentDirectory(*host));
  return adopt(fd, true);
}

std::size_t BinaryFile::read(void* target, std::size_t size) {
  if (descriptor_ < 0) {
    fail(EBADF);
    return 0;
  }
  if (size == 0 || position_ >= kLargestOffset) return 0;
  // Held bytes may lie in the range asked for, so they must reach the file first; if that fails,
  // nothing is read.
  if (!held_.empty() && !writeHeld()) return 0;
  size = static_cast<std::size_t>(std::min<std::uint64_t>(size, kLargestOffset - position_));
  auto* bytes = static_cast<unsigned char*>(target);
  int error = 0;
  std::size_t done;
  // The cache serves a request only when it covers all of it. With 32768 bytes cached from 0,
  // reading 100 at 32700 would end at 32800, so the block is refilled from 32700.
  if (position_ >= cacheStart_ && position_ - cacheStart_ + size <= cacheLength_) {
    std::memcpy(bytes, cache_.data() + (position_ - cacheStart_), size);
    done = size;
  } else if (size >= kCacheSize) {
    done = readAt(descriptor_, bytes, size, position_, error);
  } else {
    cache_.resize(kCacheSize);
    cacheStart_ = position_;
    // Fewer bytes than asked for, at the end of the file or after an error, simply make a shorter
    // cache.
    cacheLength_ = readAt(descriptor_, cache_.data(), kCacheSize, position_, error);
    done = std::min(size, cacheLength_);
    std::memcpy(bytes, cache_.data(), done);
  }
  if (error != 0) fail(error);
  position_ += done;
  return done;
}

// Repeats partial writes until all is written; done tells how far it got even on failure, so that
// write can move the position by just that much.
bool BinaryFile::writeAt(const unsigned char* bytes, std::size_t size, std::uint64_t offset, std::size_t& done) {
  done = 0;
  while (done < size) {
    ssize_t n = ::pwrite(descriptor_, bytes + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that takes no bytes sets no errno, so it is reported as a full disk.
      fail(n < 0 ? errno : ENOSPC);
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// A write may join one run or start a new one if there is room. With runs 0-100 and 200-300, 50
// bytes at 100 extend the first, but 100 bytes at 100 touch both and would need a merge, so the
// answer is no.
bool BinaryFile::canHold(std::uint64_t offset, std::size_t size) const {
  std::size_t touched = 0;
  for (const HeldRun& run : held_)
    if (offset <= run.start + run.bytes.size() && offset + size >= run.start) ++touched;
  return touched == 1 || (touched == 0 && held_.size() < kHeldRuns);
}

// Relies on canHold having agreed or on nothing being held, since it joins the first run it
// touches and looks no further.
void BinaryFile::hold(const unsigned char* bytes, std::size_t size, std::uint64_t offset) {
  const std::uint64_t end = offset + size;
  for (HeldRun& run : held_) {
    const std::uint64_t runEnd = run.start + run.bytes.size();
    if (offset > runEnd || end < run.start) continue;
    heldBytes_ -= run.bytes.size();
    if (offset < run.start) {
      // The zeros only make room; the copy below covers them all, because the new bytes reach at
      // least to the old start of the run.
      run.bytes.insert(run.bytes.begin(), static_cast<std::size_t>(run.start - offset), 0);
      run.start = offset;
    }
    // Uses the start as just moved: 150 bytes at 80 joined to a run 100-200 give a run from 80
    // with 230 - 80 = 150 bytes.
    if (end > runEnd) run.bytes.resize(static_cast<std::size_t>(end - run.start));
    std::memcpy(run.bytes.data() + (offset - run.start), bytes, size);
    heldBytes_ += run.bytes.size();
    return;
  }
  held_.push_back(HeldRun{offset, std::vector<unsigned char>(bytes, bytes + size)});
  heldBytes_ += size;
}

bool BinaryFile::writeHeld() {
  std::vector<HeldRun> runs;
  // The list is emptied before writing, so after a failure the remaining runs are dropped and not
  // tried again. Runs never overlap, so their order does not matter.
  runs.swap(held_);
  heldBytes_ = 0;
  for (const HeldRun& run : runs) {
    std::size_t done;
    if (!writeAt(run.bytes.data(), run.bytes.size(), run.start, done)) {
      heldWriteFailed_ = true;
      return false;
    }
  }
  return true;
}

bool BinaryFile::write(const void* data, std::size_t size) {
  if (descriptor_ < 0 || !writable_) {
    fail(EBADF);
    return false;
  }
  // The position never exceeds the limit, as seek and this test ensure, so the subtraction cannot
  // wrap.
  if (size > kLargestOffset - position_) {
    fail(EFBIG);
    return false;
  }
  const auto* bytes = static_cast<const unsigned char*>(data);
  std::uint64_t start = position_;
  std::size_t done = 0;
  bool ok = true;
  if (holding_) {
    // After a failed piece nothing more is taken: what follows it would land beside a gap.
    if (heldWriteFailed_) return false;
    // Once writeHeld succeeds nothing is held, so hold has room for this write.
    if (!canHold(start, size) && !writeHeld()) return false;
    hold(bytes, size, start);
    // Held bytes count as written: the position and size move on even if writing them out on the
    // next line fails.
    done = size;
    if (heldBytes_ >= kHeldLimit) ok = writeHeld();
  } else {
    ok = writeAt(bytes, size, start, done);
  }
  // Keep the read-ahead true to the file where the two overlap.
  std::uint64_t from = std::max(start, cacheStart_);
  // With the cache at 1000-5000, 300 bytes written at 900 patch 1000-1200, taken from 100 bytes
  // into the data. After a partial write only the part that reached the file is copied.
  std::uint64_t to = std::min<std::uint64_t>(start + done, cacheStart_ + cacheLength_);
  if (from < to)
    std::memcpy(cache_.data() + (from - cacheStart_), bytes + (from - start), static_cast<std::size_t>(to - from));
  position_ = start + done;
  size_ = std::max(size_, position_);
  return ok;
}

bool BinaryFile::seek(std::uint64_t offset) {
  if (descriptor_ < 0) {
    fail(EBADF);
    return false;
  }
  if (offset > kLargestOffset) {
    fail(EINVAL);
    return false;
  }
  // No system call is made; the next read or write passes this offset along.
  position_ = offset;
  return true;
}

bool BinaryFile::close() {
  if (descriptor_ < 0) return true;
  // Also fails if an earlier held write did, even with nothing held now. The descriptor is closed
  // in either case.
  bool ok = (held_.empty() || writeHeld()) && !heldWriteFailed_;
  if (::close(descriptor_) != 0) {
    fail(errno);
    ok = false;
  }
  // Holding does not carry over to the next file, so holdWrites must be called again after each
  // open. The error text is kept for the caller to read.
  holding_ = false;
  heldWriteFailed_ = false;
  descriptor_ = -1;
  writable_ = false;
  cache_.clear();
  cache_.shrink_to_fit();
  cacheStart_ = 0;
  cacheLength_ = 0;
  position_ = 0;
  size_ = 0;
  return ok;
}

}  // namespace platform
