#include "platform/heap.h"

#include <malloc.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

namespace platform {

namespace {

constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;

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
    const std::uintptr_t from = (start + kLargePage - 1) / kLargePage * kLargePage;
    const std::uintptr_t to = (start + bytes - kLargePage) / kLargePage * kLargePage;
    if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
  }
  std::free(block);
  ::mallopt(M_MMAP_THRESHOLD, size / 4);
}

}  // namespace platform
