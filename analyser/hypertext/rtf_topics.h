#pragma once
// The RTF help source: the context numbers its jumps use.

#include <cstddef>
#include <cstdint>

namespace kav {

// An item's call tree entry has its cross reference number as context, its cross reference
// entry X + number, a file's entry 2X + file number; X is the smallest multiple of 1000 above
// the number of items.
struct ContextNumbers {
  std::uint32_t x = 0;
  std::uint32_t x2 = 0;

  static ContextNumbers forItems(std::size_t itemCount) {
    const auto x = static_cast<std::uint32_t>((itemCount / 1000 + 1) * 1000);
    return ContextNumbers{x, 2 * x};
  }
};

}  // namespace kav
