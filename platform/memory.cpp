#include "platform/memory.h"

#include <alloca.h>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace platform {

namespace {

// The first address at or above, and the last at or below, where a large page may start.
std::uintptr_t largePageAtOrAbove(std::uintptr_t address) { return (address + kLargePage - 1) / kLargePage * kLargePage; }
std::uintptr_t largePageAtOrBelow(std::uintptr_t address) { return address / kLargePage * kLargePage; }

}  // namespace

void growHeapOnLargePages(std::size_t bytes) {
  const int size = static_cast<int>(bytes);
  ::mallopt(M_TRIM_THRESHOLD, 2 * size);
  ::mallopt(M_MMAP_THRESHOLD, size);
  // One block that takes the heap's growth. The advice has to come before the first write
  // into a large page's span, and malloc writes only at a block's ends: so it is given for
  // the pages inside the block, which the heap keeps for the blocks to come when it is freed.
  // Through a volatile pointer, since a block freed unused may be left out altogether.
  static void* volatile block;
  block = std::malloc(bytes - kLargePage);
  if (block != nullptr) {
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t from = largePageAtOrAbove(start);
    const std::uintptr_t to = largePageAtOrBelow(start + bytes - kLargePage);
    if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
  }
  std::free(block);
  ::mallopt(M_MMAP_THRESHOLD, size / 4);
}

namespace {

// From the top of the area down, a byte of every small page, as the stack grows.
[[gnu::noinline]] void touchStack(std::size_t bytes) {
  volatile char* const area = static_cast<volatile char*>(alloca(bytes));
  constexpr std::size_t kSmallPage = 4096;
  for (std::size_t offset = bytes; offset >= kSmallPage; offset -= kSmallPage) area[offset - 1] = 0;
}

}  // namespace

void reserveStack(std::size_t bytes) {
  rlimit limit{};
  // Half the limit at most: the program's start has used some already.
  if (::getrlimit(RLIMIT_STACK, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
    bytes = std::min<std::size_t>(bytes, limit.rlim_cur / 2);
  touchStack(bytes);
}

bool PageRegion::map(std::size_t size) {
  unmap();
  // A large page must start at a multiple of its size: a large page more than asked for is
  // mapped, and the parts before and after the aligned span are given back.
  const std::size_t rounded = largePageAtOrAbove(size);
  const std::size_t mappedSize = rounded + kLargePage;
  void* mapped = ::mmap(nullptr, mappedSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return false;
  char* const start = static_cast<char*>(mapped);
  char* const aligned = start + (largePageAtOrAbove(reinterpret_cast<std::uintptr_t>(start)) -
                                 reinterpret_cast<std::uintptr_t>(start));
  char* const end = aligned + rounded;
  if (aligned > start) ::munmap(start, static_cast<std::size_t>(aligned - start));
  if (end < start + mappedSize) ::munmap(end, static_cast<std::size_t>(start + mappedSize - end));
  ::madvise(aligned, rounded, MADV_HUGEPAGE);  // a hint: without large pages the region still serves
  data_ = aligned;
  size_ = rounded;
  return true;
}

void PageRegion::unmap() {
  if (data_ != nullptr) ::munmap(data_, size_);
  data_ = nullptr;
  size_ = 0;
}

}  // namespace platform
