#pragma once
// A random-access byte file, for the dBase tables: reads and writes at a position that the
// caller moves freely. Every failure is kept with the system's text, so callers can turn a
// failed write into the disk-full stop.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class BinaryFile {
 public:
  BinaryFile() = default;
  ~BinaryFile();
  BinaryFile(const BinaryFile&) = delete;
  BinaryFile& operator=(const BinaryFile&) = delete;

  /// Opens an existing ordinary file, named by a DOS path, for reading and writing ("r+b").
  /// Where writing is not permitted the file is opened for reading only and every write
  /// fails. Directories, devices and pipes are refused, so that no read can block.
  bool openExisting(std::string_view dosPath);
  /// Creates the file, or truncates an existing one, for writing; refuses anything but an
  /// ordinary file.
  bool create(std::string_view dosPath);

  bool isOpen() const { return descriptor_ >= 0; }
  /// Reads up to size bytes at the position and moves it past them; fewer at the end of
  /// the file or on a failure.
  std::size_t read(void* target, std::size_t size);
  /// Writes all size bytes at the position and moves it past what was written; false when
  /// not all of them could be written.
  bool write(const void* data, std::size_t size);
  /// Moves the position to an absolute offset (beyond the end is allowed, as for writing).
  bool seek(std::uint64_t offset);
  std::uint64_t tell() const { return position_; }
  /// The file's size: as found when opened, grown by the writes through this file. A table
  /// is only ever changed through its one open file, so no system call is needed for it.
  std::uint64_t size() const { return size_; }
  /// Holds the writes from now on and writes them in a few large pieces: before a read, when
  /// much is held, and at the close. A failure then shows at a later write or at the close,
  /// and every write after it fails too.
  void holdWrites() { holding_ = true; }
  /// Closes the file; false when the system reports a failure or a held write failed.
  bool close();
  const std::string& errorText() const { return errorText_; }

 private:
  bool adopt(int descriptor, bool writable);
  void fail(int error);
  bool writeAt(const unsigned char* bytes, std::size_t size, std::uint64_t offset, std::size_t& done);
  bool canHold(std::uint64_t offset, std::size_t size) const;
  void hold(const unsigned char* bytes, std::size_t size, std::uint64_t offset);
  bool writeHeld();

  int descriptor_ = -1;
  bool writable_ = false;
  std::uint64_t position_ = 0;
  std::uint64_t size_ = 0;
  // Read-ahead: bytes of the file from cacheStart_, so that a table read record by record
  // costs one system call per block rather than one per record. Writes patch it.
  std::vector<unsigned char> cache_;
  std::uint64_t cacheStart_ = 0;
  std::size_t cacheLength_ = 0;
  std::string errorText_;
  // Held writes: a few runs of bytes that neither overlap nor touch each other.
  struct HeldRun {
    std::uint64_t start;
    std::vector<unsigned char> bytes;
  };
  bool holding_ = false;
  bool heldWriteFailed_ = false;
  std::vector<HeldRun> held_;
  std::size_t heldBytes_ = 0;
};

}  // namespace platform
