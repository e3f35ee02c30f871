#pragma once
// Finds the first item of a name in constant time: an open-addressing table of small slots,
// the names compared through the items that hold them. A bit set of 16 bits a name, one bit
// set by each name's hash, turns most other names away before the table is probed.

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace kav {

template <typename Item>
class NameIndex {
 public:
  NameIndex() { clear(); }

  Item* find(std::string_view name) const { return find(name, hashOf(name)); }
  // With the hash of the name, where one name is looked up in several indexes.
  Item* find(std::string_view name, std::uint64_t hash) const {
    for (std::size_t i = hash & mask_;; i = (i + 1) & mask_) {
      const Slot& slot = slots_[i];
      if (slot.item == nullptr) return nullptr;
      if (slot.hash == hash && slot.item->name == name) return slot.item;
    }
  }

  // False when no name of this hash is held.
  bool mayHold(std::uint64_t hash) const {
    const std::uint64_t bit = hash >> filterShift_;
    return (filter_[bit >> 6] >> (bit & 63) & 1) != 0;
  }

  // Adds an item whose name is not indexed yet.
  void add(Item* item) {
    if ((count_ + 1) * 2 > slots_.size()) grow();
    const std::uint64_t hash = hashOf(item->name);
    place(Slot{hash, item});
    mark(hash);
    ++count_;
  }

  void clear() {
    slots_.assign(1024, Slot{});
    mask_ = slots_.size() - 1;
    count_ = 0;
    sizeFilter();
  }

  static std::uint64_t hashOf(std::string_view name) {
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ name.size();
    const char* p = name.data();
    const std::size_t n = name.size();
    auto mix = [&h](std::uint64_t chunk) {
      h = (h ^ chunk) * 0xBF58476D1CE4E5B9ull;
      h ^= h >> 31;
    };
    if (n >= 8) {
      std::uint64_t chunk;
      for (std::size_t i = 0; i + 8 <= n; i += 8) {
        std::memcpy(&chunk, p + i, 8);
        mix(chunk);
      }
      // The last eight bytes, overlapping the chunks before them.
      std::memcpy(&chunk, p + n - 8, 8);
      mix(chunk);
    } else if (n >= 4) {
      // Two loads that overlap take every byte.
      std::uint32_t low, high;
      std::memcpy(&low, p, 4);
      std::memcpy(&high, p + n - 4, 4);
      mix(low | static_cast<std::uint64_t>(high) << 32);
    } else if (n > 0) {
      auto byte = [p](std::size_t i) { return static_cast<std::uint64_t>(static_cast<unsigned char>(p[i])); };
      mix(byte(0) | byte(n / 2) << 8 | byte(n - 1) << 16);
    } else {
      mix(0);
    }
    h *= 0x94D049BB133111EBull;
    return h ^ (h >> 29);
  }

 private:
  struct Slot {
    std::uint64_t hash = 0;
    Item* item = nullptr;
  };

  void place(const Slot& entry) {
    std::size_t i = entry.hash & mask_;
    while (slots_[i].item != nullptr) i = (i + 1) & mask_;
    slots_[i] = entry;
  }

  void grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    mask_ = slots_.size() - 1;
    sizeFilter();
    for (const Slot& slot : old)
      if (slot.item != nullptr) {
        place(slot);
        mark(slot.hash);
      }
  }

  // Eight bits a slot, empty; the top bits of a hash choose its bit.
  void sizeFilter() {
    filter_.assign(slots_.size() / 8, 0);
    filterShift_ = 64 - std::countr_zero(slots_.size() * 8);
  }
  void mark(std::uint64_t hash) {
    const std::uint64_t bit = hash >> filterShift_;
    filter_[bit >> 6] |= 1ull << (bit & 63);
  }

  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
  std::size_t count_ = 0;
  std::vector<std::uint64_t> filter_;
  int filterShift_ = 0;
};

}  // namespace kav
