#pragma once
// Finds the first item of a name in constant time: an open-addressing table of small slots,
// the names compared through the items that hold them. A bit for every first byte and length
// of the names held turns most other names away before they are hashed.

#include <algorithm>
#include <array>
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

  // False when no name of this first byte and length is held; a non-empty name.
  bool mayHold(std::string_view name) const {
    return (lengths_[static_cast<unsigned char>(name[0])] >> std::min<std::size_t>(name.size(), 63) & 1) != 0;
  }

  // Adds an item whose name is not indexed yet.
  void add(Item* item) {
    if ((count_ + 1) * 2 > slots_.size()) grow();
    place(Slot{hashOf(item->name), item});
    ++count_;
    const std::string_view name = item->name;
    if (!name.empty()) lengths_[static_cast<unsigned char>(name[0])] |= 1ull << std::min<std::size_t>(name.size(), 63);
  }

  void clear() {
    slots_.assign(1024, Slot{});
    mask_ = slots_.size() - 1;
    count_ = 0;
    lengths_.fill(0);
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
    for (const Slot& slot : old)
      if (slot.item != nullptr) place(slot);
  }

  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
  std::size_t count_ = 0;
  // By first byte: bit n set when a name of n bytes (63 for longer ones) is held.
  std::array<std::uint64_t, 256> lengths_{};
};

}  // namespace kav
