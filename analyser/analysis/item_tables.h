#pragma once
// The analyser's knowledge of the program: function names, their definitions, the calls found
// in every body and the callers of every definition.

#include <array>
#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "analyser/analysis/name_index.h"
#include "analyser/core/console.h"
#include "analyser/core/run_options.h"
#include "analyser/core/source_file_record.h"

namespace kav {

enum ItemStatus : std::uint16_t {
  kDefinedStatus = 0x0001,   // D
  kExternalStatus = 0x0002,  // E
  kCalledStatus = 0x0004,    // C
  kMacroStatus = 0x0008,     // M
  kLinkedStatus = 0x0010,
  kMultiplyDefinedStatus = 0x0100,
};
// Flags of declareItem and linkNames only, never stored.
inline constexpr std::uint16_t kNewEntryFlag = 0x8000;
inline constexpr std::uint16_t kNoAliasLinkedFlag = 0x0040;

inline constexpr const char* kPlaceholderName = "<possible error - check source>";
inline constexpr unsigned kBucketCount = 1021;

struct ItemRecord;
struct DefinitionRecord;

// A call met at a line of the caller's body, before it is recorded; with the called item's
// definition, which the scan reads where it runs (a worker, as often as not).
struct FoundCall {
  ItemRecord* caller;
  ItemRecord* called;
  DefinitionRecord* calledDefinition;
  std::uint32_t line;
};

struct ElementRecord {
  ItemRecord* called = nullptr;
  std::uint32_t line = 0;
  std::uint16_t memberCount = 0;
};

struct CallerLink {
  ItemRecord* caller = nullptr;
  std::uint16_t calls = 0;
};

struct DefinitionRecord {
  std::vector<ElementRecord> callees;  // calls of the body, in the order met
  std::vector<CallerLink> callers;     // ascending by the calling item's name, each caller once
  std::vector<ItemRecord*> names;      // the items that share this definition
  ItemRecord* lastCaller = nullptr;    // the caller linked last: bodies call the same function again
  SourceFileRecord* file = nullptr;
  std::uint32_t line = 0;
  std::uint16_t callsTo = 0;
  std::uint16_t memberCalls = 0;
  std::uint32_t bytes = 0;
  std::uint32_t commentBytes = 0;
  std::uint32_t lines = 0;
  std::uint16_t callsFrom = 0;
  std::uint16_t crossReference = 0;
  std::uint16_t status = 0;
  std::uint16_t callDepth = 0;
  std::uint16_t databaseNumber = 0;
  std::uint32_t tableIndex = 0;  // its place in the tables, from 0, as created
  // The definition's place among those of the report run's items, 0, 1, ...: each report keeps
  // its marks of the definitions in arrays by it.
  std::uint32_t reportIndex = 0;

  std::size_t referenceCount() const { return names.size(); }
  bool has(std::uint16_t flags) const { return (status & flags) != 0; }
};

struct ItemRecord {
  std::string name;
  DefinitionRecord* definition = nullptr;
  std::vector<SourceSite> sites;  // further definition sites, in the order found
  std::uint16_t status = 0;
  std::uint16_t definitionsCount = 0;  // 0 while defined once, then 2, 3, ...
  std::uint16_t databaseNumber = 0;
  // The item's place in the reports' standard order, 1, 2, ..., the same for items that the
  // order cannot tell apart; 0 until the report run sorts the items.
  std::uint32_t standardRank = 0;
  // The item's place in the report run's item array as first sorted, 0, 1, ...: reports keep what
  // they gather for each item in arrays by it.
  std::uint32_t reportIndex = 0;
  // The place of the item's name in byte order among all names, the same for the same name:
  // given when the callers are settled, whose sorts compare it instead of the names.
  std::uint32_t nameOrder = 0;

  bool has(std::uint16_t flags) const { return (status & flags) != 0; }
};

class ItemTables {
 public:
  // The console and the warning level serve the messages of links and redefinitions.
  ItemTables(Console& console, const RunOptions& options);
  ItemTables(const ItemTables&) = delete;
  ItemTables& operator=(const ItemTables&) = delete;

  static unsigned hashName(std::string_view name);

  ItemRecord* findItem(std::string_view name) const;
  // The item that a call of the name refers to: its own, or for a bare name (with -XMODERN)
  // the definition of that name with a package prefix. Every symbol of a body comes here or
  // through the steps below, and most name no item.
  ItemRecord* findCalledItem(std::string_view name) const {
    if (name.empty()) name = kPlaceholderName;
    const std::uint64_t hash = calledNameHash(name);
    if (!mayBeCalled(hash)) return nullptr;
    return findCalledItem(name, hash);
  }
  // The same in steps, for a caller that looks up many names of a text at once: the hash of a
  // name that is not empty, which turns most names that are no item's away, and the search,
  // whose memory can be fetched ahead.
  static std::uint64_t calledNameHash(std::string_view name) { return NameIndex<ItemRecord>::hashOf(name); }
  bool mayBeCalled(std::uint64_t hash) const { return firstByName_.mayHold(hash) || bareIndex_.mayHold(hash); }
  ItemRecord* findCalledItem(std::string_view name, std::uint64_t hash) const;
  void prefetchCalledSlot(std::uint64_t hash) const { firstByName_.prefetchSlot(hash); }
  void prefetchCalledEntry(std::uint64_t hash) const { firstByName_.prefetchEntry(hash); }
  // A new entry's definition lies at the given site.
  ItemRecord& declareItem(std::string_view name, std::uint16_t flags, SourceSite site);
  // The same for a name that findItem just did not find: it is not searched for again. The
  // item takes the name's text, which a scan on a worker made for it.
  ItemRecord& declareNewItem(std::string name, std::uint16_t flags, SourceSite site);
  ItemRecord& createEntry(std::string name, unsigned bucket, std::uint16_t flags, SourceSite site,
                          bool mayBeIndexed = true);
  // A further name of an existing definition, appended to its name's bucket chain (the
  // database reader rebuilds names that -D bound together this way).
  ItemRecord& shareDefinition(std::string_view name, DefinitionRecord& definition);
  // The alias shares the target's definition; a new target is declared at the site.
  ItemRecord& linkNames(std::string_view target, std::string_view alias, std::uint16_t flags, SourceSite site);
  void mergeDefinitions(ItemRecord& alias, ItemRecord& target);
  void placeAtUserDefinedPlace(ItemRecord& item);
  // A call of the called item met at a line of the caller's body.
  ElementRecord& addCallElement(ItemRecord& caller, ItemRecord& called, std::uint32_t line);
  // Calls in their order, as addCallElement records each: the callers' side, then the called
  // side, each in one loop of independent steps.
  void addCallElements(const std::vector<FoundCall>& calls) {
    appendCallees(calls);
    linkCalls(calls);
  }
  // The callers' side of a body scan's calls: each call joins its caller's list. It reads and
  // writes the callers' definitions only, which lie in the scanned file, so a scan on a worker
  // does it while the run's thread records the files before.
  static void appendCallees(const std::vector<FoundCall>& calls);
  // The called side: each called definition is marked called and its caller linked, in the
  // order of the calls, which fetches the called definitions a few calls ahead.
  void linkCalls(const std::vector<FoundCall>& calls);
  // Puts the callers linked since the last time into each definition's list of callers, as
  // linking each in turn into the list would have: a pass links hundreds of thousands of
  // callers, and ordering each list once costs a fraction of keeping it in order. Whatever reads
  // the callers settles them first.
  void settleCallers() { layOutCallers().settle(0, 1); }

 private:
  // A caller to link, with its name's place in name order, read once.
  struct OrderedCaller {
    std::uint32_t nameOrder;
    ItemRecord* caller;
  };

 public:
  // The callers linked since the last time, laid out by the definition they call, each with its
  // name's place in name order: the definitions settle in parts, which threads may take side by
  // side, each part's definitions apart from the others'.
  class CallerLayout {
   public:
    // Settles one of so many parts of the definitions, of about as many callers each.
    void settle(std::uint32_t part, std::uint32_t parts) const;

   private:
    friend class ItemTables;
    std::deque<DefinitionRecord>* definitions_ = nullptr;
    std::vector<std::uint32_t> begins_;  // by table index: where a definition's callers begin
    std::vector<OrderedCaller> callers_;
  };
  // Orders the names and lays out the callers linked since the last time; none are new after.
  CallerLayout layOutCallers();
  void releaseTables();

  // -XMODERN LISP: a name without its package prefix calls the first item defined with that
  // prefix, where the bare name names no item itself.
  void addBareName(std::string_view bare, ItemRecord& item);

  // Redefinitions: the further sites, the counts and the warning.
  void recordRedefinition(ItemRecord& item, SourceSite site);
  // Whether the site was listed already; otherwise it is appended.
  bool addDefinitionSite(ItemRecord& item, SourceSite site);
  std::uint16_t multiplyDefinedItems() const { return multiplyDefinedItems_; }
  // An item read from a database that was multiply defined when the database was written.
  void countMultiplyDefinedItem() { ++multiplyDefinedItems_; }

  std::size_t itemCount() const { return items_.size(); }
  // Chains in creation order, buckets in order.
  const std::array<std::vector<ItemRecord*>, kBucketCount>& buckets() const { return buckets_; }
  // Every definition that is still shared by at least one item.
  std::vector<DefinitionRecord*> liveDefinitions() const;

 private:
  void addCallerLinkTo(DefinitionRecord& definition, ItemRecord& caller);
  // The two sides of a call.
  static ElementRecord& appendCallee(ItemRecord& caller, ItemRecord& called, std::uint32_t line);
  void linkCall(DefinitionRecord& called, ItemRecord& caller);
  static void reserveCallees(const std::vector<FoundCall>& calls, std::size_t first);
  // Gives every item its nameOrder.
  void orderNames();
  // The callers added, in the order they came; `sorted` is room the call may use.
  static void settleCallersOf(DefinitionRecord& definition, std::span<const OrderedCaller> added,
                              std::vector<OrderedCaller>& sorted);
  static void insertCallerLink(std::vector<CallerLink>& links, ItemRecord& caller);
  // Indexed by name unless an item of that name is; mayBeIndexed false for a name known to be new.
  ItemRecord& appendItem(std::string name, unsigned bucket, DefinitionRecord* definition,
                         bool mayBeIndexed = true);

  Console& console_;
  const RunOptions& options_;
  std::deque<ItemRecord> items_;
  std::deque<DefinitionRecord> definitions_;
  // The callers linked since the callers were settled last, in order, each with the definition
  // it calls: one array for all, not a list per definition.
  struct NewCaller {
    DefinitionRecord* definition;
    ItemRecord* caller;
  };
  std::vector<NewCaller> newCallers_;
  std::array<std::vector<ItemRecord*>, kBucketCount> buckets_;
  // The first item of each name, which is what a walk of its bucket chain finds first.
  NameIndex<ItemRecord> firstByName_;
  // Every further definition site listed, so that a name defined again and again is not
  // compared with all its sites each time.
  struct ListedSite {
    const ItemRecord* item;
    const SourceFileRecord* file;
    std::uint32_t line;
    bool operator==(const ListedSite&) const = default;
  };
  struct ListedSiteHash {
    std::size_t operator()(const ListedSite& site) const {
      std::size_t h = std::hash<const void*>()(site.item);
      h = h * 31 + std::hash<const void*>()(site.file);
      return h * 31 + site.line;
    }
  };
  std::unordered_set<ListedSite, ListedSiteHash> listedSites_;
  struct BareName {
    std::string name;
    ItemRecord* item;
  };
  std::deque<BareName> bareNames_;
  NameIndex<BareName> bareIndex_;
  std::uint16_t multiplyDefinedItems_ = 0;
};

// The items a list refers to and their definitions lie anywhere in memory: a loop over the list
// fetches those a few rows ahead while it works on one row, further ahead for rows of little
// work. Inlined always: the compiler may take a function that only prefetches for one without
// effect, and drop its calls.
template <std::size_t Ahead = 8, typename Row, typename ItemOf>
[[gnu::always_inline]] inline void prefetchItemsAhead(const std::vector<Row>& rows, std::size_t i, ItemOf itemOf) {
  if (i + Ahead < rows.size()) __builtin_prefetch(itemOf(rows[i + Ahead]));
  if (i + Ahead / 2 < rows.size()) __builtin_prefetch(itemOf(rows[i + Ahead / 2])->definition);
}

// The first eight bytes of a text as one number, the first the highest, missing ones 0: of two
// texts whose numbers differ, the smaller number is the text first in byte order.
inline std::uint64_t byteOrderHead(std::string_view text) {
  std::uint64_t head = 0;
  for (std::size_t i = 0; i < 8; ++i) head = head << 8 | (i < text.size() ? static_cast<unsigned char>(text[i]) : 0u);
  return head;
}

// The status tag letters D, M, E, C of the low four status bits.
std::string statusLetters(std::uint16_t status);

}  // namespace kav
