#pragma once
// Finds the first item of a name in constant time: an open-addressing table of small slots,
// each with the hash and length of its name and where the index keeps a copy of the name and
// the item. The copies lie one after the other, so that a name found is compared in memory
// that the lookups share, not in items and strings spread over the heap. A bit set of 16 bits
// a name, one bit set by each name's hash, turns most other names away before the table is
// probed.

#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <string_view>
#include <vector>

namespace kav {

template <typename Item>
class NameIndex {
 public:
  NameIndex() { clear(); }

  // The filter first: most names searched for this way are new ones, whose slot would be read
  // in vain.
  Item* find(std::string_view name) const {
    const std::uint64_t hash = hashOf(name);
    return mayHold(hash) ? find(name, hash) : nullptr;
  }
  // With the hash of the name, where one name is looked up in several indexes.
  Item* find(std::string_view name, std::uint64_t hash) const {
    for (std::size_t i = hash & mask_;; i = (i + 1) & mask_) {
      const Slot& slot = slots_[i];
      if (slot.entry == kEmpty) return nullptr;
      if (slot.hash == hash && slot.length == name.size() && sameBytes(nameAt(slot.entry), name.data(), name.size()))
        return itemAt(slot.entry);
    }
  }

  // Fetch the slot where the search for a hash begins, and the entry in it, which reads the
  // slot: for searches of many names, each fetched a few searches ahead of its own.
  void prefetchSlot(std::uint64_t hash) const { __builtin_prefetch(&slots_[hash & mask_]); }
  void prefetchEntry(std::uint64_t hash) const {
    const Slot& slot = slots_[hash & mask_];
    if (slot.entry != kEmpty) __builtin_prefetch(entries_.data() + slot.entry);
  }

  // False when no name of this hash is held.
  bool mayHold(std::uint64_t hash) const {
    const std::uint64_t bit = hash >> filterShift_;
    return (filter_[bit >> 6] >> (bit & 63) & 1) != 0;
  }

  // Adds an item whose name is not indexed yet.
  void add(Item* item) {
    if ((count_ + 1) * 2 > slots_.size()) grow();
    const std::string_view name = item->name;
    const std::uint64_t hash = hashOf(name);
    place(Slot{hash, static_cast<std::uint32_t>(name.size()), keep(item, name)});
    mark(hash);
    ++count_;
  }

  void clear() {
    slots_.assign(1024, Slot{});
    entries_.assign(kEntryAlignment, 0);
    mask_ = slots_.size() - 1;
    count_ = 0;
    sizeFilter();
  }

  // Short names are hashed in few steps, one after the other: the hash of every symbol of a body
  // is waited for. Two chunks are mixed side by side, and the lengths fold in at the end.
  static std::uint64_t hashOf(std::string_view name) {
    const char* p = name.data();
    const std::size_t n = name.size();
    std::uint64_t a, b;
    if (n >= 8) {
      // The first and the last eight bytes, overlapping for names of less than 16, and for
      // longer names every chunk between, folded into the two in turn.
      a = eightBytes(p);
      b = eightBytes(p + n - 8);
      for (std::size_t i = 8; i + 8 < n; i += 16) {
        a = (a ^ eightBytes(p + i)) * 0x9FB21C651E98DF25ull;
        if (i + 16 < n) b = (b ^ eightBytes(p + i + 8)) * 0xC2B2AE3D27D4EB4Full;
      }
    } else if (n >= 4) {
      std::uint32_t low, high;
      std::memcpy(&low, p, 4);
      std::memcpy(&high, p + n - 4, 4);
      a = low;
      b = high;
    } else {
      auto byte = [p](std::size_t i) { return static_cast<std::uint64_t>(static_cast<unsigned char>(p[i])); };
      a = n > 0 ? byte(0) | byte(n / 2) << 8 | byte(n - 1) << 16 : 0;
      b = 0;
    }
    std::uint64_t h = (a ^ 0x9E3779B97F4A7C15ull) * 0xBF58476D1CE4E5B9ull;
    const std::uint64_t g = (b ^ n) * 0x94D049BB133111EBull;
    h ^= std::rotl(g, 32);
    h *= 0xFF51AFD7ED558CCDull;
    return h ^ (h >> 29);
  }

 private:
  // An entry is the item's address and then the name, at a multiple of the alignment; none
  // starts at 0, which marks an empty slot.
  static constexpr std::uint32_t kEmpty = 0;
  static constexpr std::size_t kEntryAlignment = 8;
  struct Slot {
    std::uint64_t hash = 0;
    std::uint32_t length = 0;
    std::uint32_t entry = kEmpty;
  };

  std::uint32_t keep(Item* item, std::string_view name) {
    const std::size_t at = entries_.size();
    // Names of more than 4 GB are more than the run has memory for.
    if (at > std::numeric_limits<std::uint32_t>::max()) throw std::bad_alloc();
    entries_.resize(at + sizeof item + (name.size() + kEntryAlignment - 1) / kEntryAlignment * kEntryAlignment);
    std::memcpy(entries_.data() + at, &item, sizeof item);
    if (!name.empty()) std::memcpy(entries_.data() + at + sizeof item, name.data(), name.size());
    return static_cast<std::uint32_t>(at);
  }
  Item* itemAt(std::uint32_t entry) const {
    Item* item;
    std::memcpy(&item, entries_.data() + entry, sizeof item);
    return item;
  }
  const char* nameAt(std::uint32_t entry) const { return entries_.data() + entry + sizeof(Item*); }

  static std::uint64_t eightBytes(const char* p) {
    std::uint64_t bytes;
    std::memcpy(&bytes, p, 8);
    return bytes;
  }
  // Whether two texts of n bytes are the same, in loads of eight bytes where they reach.
  static bool sameBytes(const char* a, const char* b, std::size_t n) {
    if (n < 8) return std::memcmp(a, b, n) == 0;
    for (std::size_t i = 0; i + 8 < n; i += 8)
      if (eightBytes(a + i) != eightBytes(b + i)) return false;
    // The last eight bytes, overlapping the chunk before them.
    return eightBytes(a + n - 8) == eightBytes(b + n - 8);
  }

  void place(const Slot& slot) {
    std::size_t i = slot.hash & mask_;
    while (slots_[i].entry != kEmpty) i = (i + 1) & mask_;
    slots_[i] = slot;
  }

  void grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    mask_ = slots_.size() - 1;
    sizeFilter();
    for (const Slot& slot : old)
      if (slot.entry != kEmpty) {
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
  std::vector<char> entries_;
  std::size_t mask_ = 0;
  std::size_t count_ = 0;
  std::vector<std::uint64_t> filter_;
  int filterShift_ = 0;
};

}  // namespace kav
