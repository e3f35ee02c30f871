#pragma once
// Memory for a program that builds big tables and writes big files. The first write into each
// small page of fresh memory costs a fault, and on a virtual machine a fault costs
// microseconds: a big run fills thousands of pages. Large pages, where the system has them,
// take one fault for hundreds.

#include <cstddef>

namespace platform {

// The size of a large page, and the alignment it needs.
inline constexpr std::size_t kLargePage = std::size_t{2} << 20;

// Lets the heap grow by at least `bytes` at a time, grows it once now, and asks the system to
// back that part with large pages. Blocks of up to a quarter of `bytes` come from the heap too,
// and the heap keeps what is freed. Only a hint: the heap works the same without it.
void growHeapOnLargePages(std::size_t bytes);

// Makes the stack of the calling thread (the program's first) hold at least `bytes` below the
// caller's frame now, within the limit on its size. That stack grows as it is used; under a
// limit on the address space, growing it later, deep in a walk where memory has run out, ends
// the program on a signal, with no message. (The stacks of other threads are mapped whole.)
void reserveStack(std::size_t bytes);

// Memory mapped apart from the heap, on large pages where the system has them.
class PageRegion {
 public:
  PageRegion() = default;
  ~PageRegion() { unmap(); }
  PageRegion(const PageRegion&) = delete;
  PageRegion& operator=(const PageRegion&) = delete;

  // Maps at least size bytes; false when the system has none to give.
  bool map(std::size_t size);
  void unmap();
  char* data() const { return data_; }

 private:
  char* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace platform
