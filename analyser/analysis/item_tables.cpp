/*
 * Keeps the call graph: named items, the definitions they point to, and the calls between them
 * from both sides. Several items may share one definition, so a call element refers to an item and
 * reaches the definition through it, which lets a merge redirect names without touching the calls.
 * The callees' side is written at once, while callers only queue in newCallers_ until
 * settleCallers, or layOutCallers and the settling of every part, puts them into each definition's
 * ordered list. Items and definitions live in deques, whose growth at the end leaves the pointers
 * held all over the tables valid.
 */
#include "analyser/analysis/item_tables.h"

#include <algorithm>

namespace kav {

namespace {

std::string_view orPlaceholder(std::string_view name) { return name.empty() ? std::string_view(kPlaceholderName) : name; }

}  // namespace

// Letters come in the order D, M, E, C, not in bit order: 0x0D gives "DMC". Other bits leave no
// letter.
std::string statusLetters(std::uint16_t status) {
  std::string letters;
  if (status & kDefinedStatus) letters += 'D';
  if (status & kMacroStatus) letters += 'M';
  if (status & kExternalStatus) letters += 'E';
  if (status & kCalledStatus) letters += 'C';
  return letters;
}

ItemTables::ItemTables(Console& console, const RunOptions& options) : console_(console), options_(options) {}

// Folds the top four bits back in at each byte, so h stays below 2^28 and the next shift loses
// nothing. "ab" gives 97, then 97 * 16 + 98 = 1650, and 1650 % 1021 = bucket 629.
unsigned ItemTables::hashName(std::string_view name) {
  std::uint32_t h = 0;
  for (unsigned char c : name) {
    h = (h << 4) + c;
    std::uint32_t g = h & 0xF0000000u;
    if (g != 0) h ^= g >> 24;
    h &= ~g;
  }
  return h % kBucketCount;
}

ItemRecord* ItemTables::findItem(std::string_view name) const { return firstByName_.find(orPlaceholder(name)); }

// The hash must be calledNameHash of this same name, which must not be empty: unlike findItem, no
// placeholder is put in here. An item's own name wins over a bare name.
ItemRecord* ItemTables::findCalledItem(std::string_view name, std::uint64_t hash) const {
  if (ItemRecord* item = firstByName_.find(name, hash)) return item;
  if (!bareIndex_.mayHold(hash)) return nullptr;
  const BareName* bare = bareIndex_.find(name, hash);
  return bare == nullptr ? nullptr : bare->item;
}

// Every item joins its bucket chain, but only the first of a name joins the index, so findItem
// keeps returning that one. With mayBeIndexed false the search is skipped, and the caller must
// know that the name is new.
ItemRecord& ItemTables::appendItem(std::string name, unsigned bucket, DefinitionRecord* definition,
                                   bool mayBeIndexed) {
  ItemRecord& item = items_.emplace_back();
  item.name = std::move(name);
  item.definition = definition;
  definition->names.push_back(&item);
  buckets_[bucket].push_back(&item);
  if (!mayBeIndexed || firstByName_.find(item.name) == nullptr) firstByName_.add(&item);
  return item;
}

ItemRecord& ItemTables::createEntry(std::string name, unsigned bucket, std::uint16_t flags, SourceSite site,
                                    bool mayBeIndexed) {
  DefinitionRecord& definition = definitions_.emplace_back();
  // layOutCallers counts by this index, so it must stay the definition's position in definitions_.
  // Merged definitions are therefore emptied, not erased.
  definition.tableIndex = static_cast<std::uint32_t>(definitions_.size() - 1);
  definition.status = flags;
  definition.file = site.file;
  definition.line = site.line;
  return appendItem(std::move(name), bucket, &definition, mayBeIndexed);
}

ItemRecord& ItemTables::shareDefinition(std::string_view givenName, DefinitionRecord& definition) {
  std::string_view name = orPlaceholder(givenName);
  return appendItem(std::string(name), hashName(name), &definition);
}

// For a name already known, the flags are added to both the item and its definition, and the site
// is ignored. kNewEntryFlag forces a second item of the same name with a definition of its own.
ItemRecord& ItemTables::declareItem(std::string_view givenName, std::uint16_t flags, SourceSite site) {
  bool forceNew = (flags & kNewEntryFlag) != 0;
  flags &= static_cast<std::uint16_t>(~kNewEntryFlag);
  std::string_view name = orPlaceholder(givenName);
  unsigned bucket = hashName(name);
  ItemRecord* item = forceNew ? nullptr : findItem(name);
  if (item == nullptr)
    item = &createEntry(std::string(name), bucket, flags, site);
  else
    item->definition->status |= flags;
  item->status |= flags;
  return *item;
}

ItemRecord& ItemTables::declareNewItem(std::string name, std::uint16_t flags, SourceSite site) {
  flags &= static_cast<std::uint16_t>(~kNewEntryFlag);
  if (name.empty()) name = kPlaceholderName;
  // The bucket is worked out before the name is moved away in the next call.
  const unsigned bucket = hashName(name);
  ItemRecord& item = createEntry(std::move(name), bucket, flags, site, false);
  item.status |= flags;
  return item;
}

ItemRecord& ItemTables::linkNames(std::string_view target, std::string_view aliasName, std::uint16_t flags,
                                  SourceSite site) {
  // The mask drops kMacroStatus, kNoAliasLinkedFlag and everything above the low byte,
  // kNewEntryFlag included, so an existing target is reused. The target is declared before the
  // alias is looked up: an alias equal to it is then found, shares its definition and changes
  // nothing.
  ItemRecord& x = declareItem(target, static_cast<std::uint16_t>((flags & 0xB7) | kLinkedStatus), site);

  std::string_view alias = orPlaceholder(aliasName);
  ItemRecord* y = findItem(alias);
  if (y == nullptr) {
    ItemRecord& entry = appendItem(std::string(alias), hashName(alias), x.definition);
    if ((flags & kNoAliasLinkedFlag) == 0) entry.status |= kLinkedStatus;
    return x;
  }
  DefinitionRecord& yDefinition = *y->definition;
  DefinitionRecord& xDefinition = *x.definition;
  if (&yDefinition == &xDefinition) return x;
  // A definition of the alias's own, or calls on both sides, cannot be folded into one body, so
  // both stay as they were.
  if (yDefinition.has(kDefinedStatus) || (!yDefinition.callees.empty() && !xDefinition.callees.empty())) {
    if (options_.warnClass1()) {
      console_.WarningMessage("macro name '%s' already declared, first declaration in <%s, %u>, status %s\n",
                              y->name.c_str(), yDefinition.file ? yDefinition.file->name.c_str() : "",
                              static_cast<unsigned>(yDefinition.line), statusLetters(yDefinition.status).c_str());
    }
    return x;
  }
  if (yDefinition.callees.empty()) {
    // mergeDefinitions moves names and callers only, so the status bits are joined here.
    xDefinition.status |= yDefinition.status;
    mergeDefinitions(*y, x);
  }
  return x;
}

// Expects two different definitions, which linkNames checks first. The callers moved to the kept
// definition are queued again, so the callers must be settled once more before they are read.
void ItemTables::mergeDefinitions(ItemRecord& alias, ItemRecord& target) {
  DefinitionRecord& old = *alias.definition;
  DefinitionRecord& kept = *target.definition;
  std::vector<ItemRecord*> moved;
  for (ItemRecord* item : old.names)
    if (item != &target) moved.push_back(item);
  for (ItemRecord* item : moved) {
    item->definition = &kept;
    kept.names.push_back(item);
  }
  std::erase_if(old.names, [&](ItemRecord* item) { return item != &target; });
  // The old definition's callers move to the kept one, its new ones settled first (settled at
  // any time, links come out as linked in turn).
  settleCallers();
  for (const CallerLink& link : old.callers) addCallerLinkTo(kept, *link.caller);
  if (!moved.empty()) {
    // The old definition is released: nothing refers to it any more.
    old.callers.clear();
    old.callees.clear();
    old.lastCaller = nullptr;
  }
}

// The directory is set on the file record, so other definitions that point to the same nameless
// record see it too.
void ItemTables::placeAtUserDefinedPlace(ItemRecord& item) {
  DefinitionRecord& definition = *item.definition;
  // A definition read from a real source file keeps its file's directory.
  if (definition.file != nullptr && !definition.file->name.empty()) return;
  if (definition.file != nullptr) definition.file->directory = kUserDefinedPlace;
  definition.line = 0;
}

// The reference points into the caller's list of callees and may dangle after the next call added
// to that caller.
ElementRecord& ItemTables::addCallElement(ItemRecord& caller, ItemRecord& called, std::uint32_t line) {
  ElementRecord& element = appendCallee(caller, called, line);
  linkCall(*called.definition, caller);
  return element;
}

ElementRecord& ItemTables::appendCallee(ItemRecord& caller, ItemRecord& called, std::uint32_t line) {
  ElementRecord& element = caller.definition->callees.emplace_back();
  element.called = &called;
  element.line = line;
  return element;
}

void ItemTables::linkCall(DefinitionRecord& called, ItemRecord& caller) {
  called.status |= kCalledStatus;
  addCallerLinkTo(called, caller);
}

void ItemTables::appendCallees(const std::vector<FoundCall>& calls) {
  constexpr std::size_t kAhead = 8;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    if (i + kAhead < calls.size()) __builtin_prefetch(calls[i + kAhead].caller->definition);
    // Room is made at the start of each run of one caller: for callers A, A, B at 0 and 2. Calls
    // that are not grouped still come out right, with more checks.
    if (i == 0 || calls[i].caller != calls[i - 1].caller) reserveCallees(calls, i);
    appendCallee(*calls[i].caller, *calls[i].called, calls[i].line);
  }
}

// Uses calledDefinition as it was noted, so no merge may replace that definition between the scan
// and this loop: the link would go to the emptied one.
void ItemTables::linkCalls(const std::vector<FoundCall>& calls) {
  constexpr std::size_t kAhead = 16;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    if (i + kAhead < calls.size()) {
      // The two fields a call changes, which may lie in different lines of the definition.
      const DefinitionRecord* ahead = calls[i + kAhead].calledDefinition;
      __builtin_prefetch(&ahead->lastCaller);
      __builtin_prefetch(&ahead->status);
    }
    linkCall(*calls[i].calledDefinition, *calls[i].caller);
  }
}

// A body's calls come one after the other: its list grows once for all of them, not call by call.
void ItemTables::reserveCallees(const std::vector<FoundCall>& calls, std::size_t first) {
  std::size_t last = first + 1;
  while (last < calls.size() && calls[last].caller == calls[first].caller) ++last;
  std::vector<ElementRecord>& callees = calls[first].caller->definition->callees;
  const std::size_t wanted = callees.size() + (last - first);
  // At least doubling keeps the copying low when a caller gets many short runs. With 3 callees,
  // capacity 4 and a run of 2, 5 are wanted and 8 reserved.
  if (wanted > callees.capacity()) callees.reserve(std::max(wanted, 2 * callees.capacity()));
}

void ItemTables::addCallerLinkTo(DefinitionRecord& definition, ItemRecord& caller) {
  // Catches only repeats in a row. Callers A, B, A queue A twice, and settling drops the second.
  if (definition.lastCaller == &caller) return;
  definition.lastCaller = &caller;
  newCallers_.push_back(NewCaller{&definition, &caller});
}

void ItemTables::orderNames() {
  // The first sixteen bytes as two numbers tell nearly all pairs apart without reading the
  // names, which lie anywhere in memory: names that share their first eight bytes are common.
  struct Key {
    std::uint64_t head, next;
    ItemRecord* item;
  };
  std::vector<Key> keys;
  const std::size_t count = items_.size();
  keys.reserve(count);
  constexpr std::size_t kAhead = 8;
  for (std::size_t i = 0; i < count; ++i) {
    if (i + kAhead < count) __builtin_prefetch(items_[i + kAhead].name.data());
    ItemRecord& item = items_[i];
    const std::string_view name = item.name;
    // The min keeps substr within the name, as a start beyond its end would throw. Short names get
    // 0 for next.
    keys.push_back(Key{byteOrderHead(name), byteOrderHead(name.substr(std::min<std::size_t>(8, name.size()))), &item});
  }
  std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
    if (a.head != b.head) return a.head < b.head;
    if (a.next != b.next) return a.next < b.next;
    return a.item->name < b.item->name;
  });
  // Places begin at 1 and equal names share one: "car", "car", "cdr" get 1, 1, 2.
  std::uint32_t order = 0;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const bool sameBytes = i > 0 && keys[i].head == keys[i - 1].head && keys[i].next == keys[i - 1].next;
    if (!sameBytes || keys[i].item->name != keys[i - 1].item->name) ++order;
    keys[i].item->nameOrder = order;
  }
}

ItemTables::CallerLayout ItemTables::layOutCallers() {
  CallerLayout layout;
  layout.definitions_ = &definitions_;
  // The layout's begins_ stays empty, which settle takes as nothing to do.
  if (newCallers_.empty()) return layout;
  // Must come before the placing loop, which copies each caller's nameOrder.
  orderNames();
  // Each definition's new callers side by side, in the order they came, each with its name's
  // order: counted, then placed. The definitions and the callers lie anywhere in memory, and
  // are fetched ahead; the sorts then read no caller.
  constexpr std::size_t kAhead = 16;
  const std::size_t count = newCallers_.size();
  std::vector<std::uint32_t>& begins = layout.begins_;
  // One entry more than there are definitions. Counting at index + 1 makes the running sum give
  // each start: calls to definitions 2, 0, 2 of three count as 0, 1, 0, 2 and sum to 0, 1, 1, 3,
  // so definition 2 owns places 1 and 2.
  begins.assign(definitions_.size() + 1, 0);
  for (std::size_t i = 0; i < count; ++i) {
    if (i + kAhead < count) __builtin_prefetch(&newCallers_[i + kAhead].definition->tableIndex);
    ++begins[newCallers_[i].definition->tableIndex + 1];
  }
  for (std::size_t d = 1; d < begins.size(); ++d) begins[d] += begins[d - 1];
  std::vector<std::uint32_t> next(begins.begin(), begins.end() - 1);
  std::vector<OrderedCaller>& callers = layout.callers_;
  callers.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    if (i + kAhead < count) __builtin_prefetch(&newCallers_[i + kAhead].caller->nameOrder);
    const NewCaller& added = newCallers_[i];
    callers[next[added.definition->tableIndex]++] = OrderedCaller{added.caller->nameOrder, added.caller};
  }
  // Swapping with an empty vector gives the memory back, which clear would not.
  std::vector<NewCaller>().swap(newCallers_);
  return layout;
}

void ItemTables::CallerLayout::settle(std::uint32_t part, std::uint32_t parts) const {
  if (begins_.empty()) return;
  // The first definition of a part: where the callers before it reach its share of them.
  const std::size_t definitions = begins_.size() - 1;
  // Neighbouring parts work out the same border, so each definition falls to exactly one part.
  // With begins 0, 1, 1, 3 and two parts, the border is 3 * 1 / 2 = 1: part 0 takes definition 0,
  // part 1 takes definitions 1 and 2.
  auto firstOf = [&](std::uint32_t p) {
    if (p == parts) return definitions;
    const std::uint64_t callersBefore = std::uint64_t{begins_.back()} * p / parts;
    return static_cast<std::size_t>(std::lower_bound(begins_.begin(), begins_.end() - 1, callersBefore) -
                                    begins_.begin());
  };
  std::vector<OrderedCaller> sorted;
  for (std::size_t d = firstOf(part), end = firstOf(part + 1); d < end; ++d) {
    if (begins_[d] == begins_[d + 1]) continue;
    settleCallersOf((*definitions_)[d],
                    std::span<const OrderedCaller>(callers_.data() + begins_[d], begins_[d + 1] - begins_[d]),
                    sorted);
  }
}

void ItemTables::settleCallersOf(DefinitionRecord& definition, std::span<const OrderedCaller> added,
                                 std::vector<OrderedCaller>& sorted) {
  std::vector<CallerLink>& links = definition.callers;
  // Linked in turn into an empty list, callers of distinct names end up in name order, each
  // once; callers that share a name depend on the order they came in, and are linked in turn.
  bool namesDistinct = links.empty();
  // nameOrder serves only for an empty list. Links already there are matched by name in
  // insertCallerLink.
  if (namesDistinct) {
    sorted.assign(added.begin(), added.end());
    auto before = [](const OrderedCaller& a, const OrderedCaller& b) { return a.nameOrder < b.nameOrder; };
    // Most definitions have a few callers: sorted by insertion, which takes no memory.
    constexpr std::size_t kFewCallers = 16;
    if (sorted.size() <= kFewCallers) {
      for (std::size_t i = 1; i < sorted.size(); ++i)
        for (std::size_t j = i; j > 0 && before(sorted[j], sorted[j - 1]); --j) std::swap(sorted[j], sorted[j - 1]);
    } else {
      std::stable_sort(sorted.begin(), sorted.end(), before);
    }
    // After the sort equal names are neighbours, so comparing pairs is enough. The same caller
    // twice is no clash; two callers of one name are.
    for (std::size_t i = 1; i < sorted.size() && namesDistinct; ++i)
      namesDistinct = sorted[i].caller == sorted[i - 1].caller || sorted[i].nameOrder != sorted[i - 1].nameOrder;
  }
  if (namesDistinct) {
    links.reserve(sorted.size());
    for (std::size_t i = 0; i < sorted.size(); ++i)
      if (i == 0 || sorted[i].caller != sorted[i - 1].caller) links.push_back(CallerLink{sorted[i].caller, 0});
  } else {
    // Goes through added, not sorted, because the order of arrival decides among equal names.
    for (const OrderedCaller& caller : added) insertCallerLink(links, *caller.caller);
  }
}

void ItemTables::insertCallerLink(std::vector<CallerLink>& links, ItemRecord& caller) {
  auto position = std::lower_bound(links.begin(), links.end(), caller.name,
                                   [](const CallerLink& link, const std::string& name) { return link.caller->name < name; });
  // Only a single equal name at the head is pushed back. Callers P, Q, R of one name, linked in
  // turn into an empty list, give P, then Q P, then Q P R.
  const auto first = position;
  for (; position != links.end() && position->caller->name == caller.name; ++position)
    if (position->caller == &caller) return;
  // After every link whose name is not greater, except that an equal name at the head lets
  // the new link become the head.
  if (first == links.begin() && position - first == 1) position = links.begin();
  links.insert(position, CallerLink{&caller, 0});
}

// A definition whose names all moved away in a merge stays in the deque with no names, and is left
// out here.
std::vector<DefinitionRecord*> ItemTables::liveDefinitions() const {
  std::vector<DefinitionRecord*> live;
  for (const DefinitionRecord& definition : definitions_)
    if (!definition.names.empty()) live.push_back(const_cast<DefinitionRecord*>(&definition));
  return live;
}

// The first item given for a bare name keeps it. The entries lie in a deque because the index
// holds pointers to them.
void ItemTables::addBareName(std::string_view bare, ItemRecord& item) {
  if (bareIndex_.find(bare) != nullptr) return;
  bareIndex_.add(&bareNames_.emplace_back(BareName{std::string(bare), &item}));
}

// Ends every item and definition pointer handed out before. Table indexes start from 0 again.
void ItemTables::releaseTables() {
  firstByName_.clear();
  listedSites_.clear();
  bareIndex_.clear();
  bareNames_.clear();
  for (auto& chain : buckets_) chain.clear();
  newCallers_.clear();
  items_.clear();
  definitions_.clear();
  multiplyDefinedItems_ = 0;
}

}  // namespace kav
