#include "analyser/reports/cross_reference.h"

#include <algorithm>
#include <charconv>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "analyser/hypertext/renderings.h"
#include "analyser/reports/summary.h"

namespace kav {

void sortForCallStatistics(ReportState& state) {
  if (state.context.options.cs)
    state.sortBy([](const ItemRecord& item) { return item.definition->callsTo; });
  else
    state.sortStandard();
}

void writeCallStatistics(ReportState& state) {
  ReportContext& context = state.context;
  const RunOptions& options = context.options;
  platform::OutputFile* out = context.outputs.plain;
  sortForCallStatistics(state);
  state.clearMarks();
  SectionHeading heading(context.boxes, context.console, out,
                         options.R ? "FUNCTION CALLER STATISTICS (option -c[s])" : "FUNCTION CALL STATISTICS (option -c[s])",
                         2, options.R ? "writing function caller statistics (option -c[s])\n"
                                      : "writing function call statistics (option -c[s])\n");
  for (std::size_t p = 0; p < state.items.size(); ++p) {
    state.pollKeyboard();
    prefetchNamedItemsAhead(state.items, p);
    ItemRecord* item = state.items[p];
    const DefinitionRecord& definition = *item->definition;
    if ((definition.crossReference == 0 && !options.a) || state.visited(definition) || isPlaceholder(*item)) continue;
    heading.write();
    context.console.ReportPrint(out, "%s()", item->name.c_str());
    context.console.ReportPrint(out, "  (%u) %s <%u %s>\n", static_cast<unsigned>(definition.crossReference),
                            statusTag(item->status, OutputFlavour::Plain),
                            static_cast<unsigned>(definition.callsTo), options.R ? "callers" : "calls");
    writeAliasLines(state, p, 0);
    context.console.ReportPrint(out, "\n");
  }
}

namespace {

struct CallPlace {
  const SourceFileRecord* file;
  std::uint32_t line;
};

// Every call of each definition, grouped by the calling file in registry order, then by the
// calling function in standard order, then in body order: counted in a first walk over the
// bodies, which notes the called definition of each call, then put in one array, the calls of
// each definition side by side.
class CallPlaces {
 public:
  explicit CallPlaces(ReportState& state) : state_(state) {
    std::unordered_map<const SourceFileRecord*, std::vector<const ItemRecord*>> callersByFile;
    state.clearSlots();
    for (const ItemRecord* item : state.items) {
      if (item->definition->crossReference != 0) callersByFile[item->definition->file].push_back(item);
    }
    auto eachBody = [&](auto&& body) {
      for (const SourceFileRecord* file : state.context.sources.records()) {
        auto callers = callersByFile.find(file);
        if (callers == callersByFile.end()) continue;
        for (const ItemRecord* caller : callers->second) body(file, caller->definition->callees);
      }
    };
    std::vector<std::uint32_t> slots;  // of the called definition, call by call
    eachBody([&](const SourceFileRecord*, const std::vector<ElementRecord>& callees) {
      for (std::size_t i = 0; i < callees.size(); ++i) {
        prefetchItemsAhead(callees, i, [](const ElementRecord& element) { return element.called; });
        std::uint32_t& slot = state.slot(*callees[i].called->definition);
        if (slot == 0) {
          begins_.push_back(0);
          slot = static_cast<std::uint32_t>(begins_.size());
        }
        ++begins_[slot - 1];
        slots.push_back(slot - 1);
      }
    });
    std::size_t total = 0;
    for (std::size_t& begin : begins_) total += std::exchange(begin, total);
    begins_.push_back(total);
    places_.resize(total);
    std::vector<std::size_t> next(begins_.begin(), begins_.end() - 1);
    std::size_t call = 0;
    eachBody([&](const SourceFileRecord* file, const std::vector<ElementRecord>& callees) {
      for (const ElementRecord& element : callees) places_[next[slots[call++]]++] = CallPlace{file, element.line};
    });
  }

  // Inlined always, like prefetchItemsAhead.
  [[gnu::always_inline]] void prefetch(const DefinitionRecord& definition) const {
    if (const std::uint32_t slot = state_.slot(definition); slot != 0) __builtin_prefetch(places_.data() + begins_[slot - 1]);
  }
  // The calls of a definition; none for one that nothing calls.
  std::span<const CallPlace> of(const DefinitionRecord& definition) const {
    if (state_.slot(definition) == 0) return {};
    const std::size_t slot = state_.slot(definition) - 1;
    return std::span<const CallPlace>(places_.data() + begins_[slot], begins_[slot + 1] - begins_[slot]);
  }

 private:
  ReportState& state_;  // its slots number the called definitions
  std::vector<std::size_t> begins_;
  std::vector<CallPlace> places_;
};

// The lines of a definition's calls: each file's number, then the lines of the calls in it, a
// long run wrapped after 77 characters; put together in a text of their own, as a function
// with thousands of calls has as many numbers.
void appendCallPlaces(std::string& text, std::span<const CallPlace> places) {
  const SourceFileRecord* file = nullptr;
  std::size_t lineStart = 0;  // where the characters of the line are counted from
  char digits[16];
  auto number = [&digits](unsigned value) {
    return std::string_view(digits, static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits));
  };
  for (const CallPlace& place : places) {
    if (place.file != file) {
      file = place.file;
      lineStart = text.size();
      text += "\n      [";
      text += number(file->number);
      text += "]:";
    } else if (text.size() - lineStart > 77) {
      lineStart = text.size();
      text += "\n          ";
    }
    text += ' ';
    text += number(place.line);
  }
}

}  // namespace

void writeCallReferenceList(ReportState& state) {
  ReportContext& context = state.context;
  Console& console = context.console;
  platform::OutputFile* out = context.outputs.plain;
  state.sortStandard();
  state.clearMarks();
  const CallPlaces places(state);
  SectionHeading heading(context.boxes, console, out, "FUNCTION CALL REFERENCE LIST (option -z)", 2,
                         "writing function call reference list (option -z)\n");
  std::string calls;
  for (std::size_t p = 0; p < state.items.size(); ++p) {
    state.pollKeyboard();
    prefetchItemsAhead(state.items, p, [](ItemRecord* item) { return item; });
    if (p + 2 < state.items.size()) places.prefetch(*state.items[p + 2]->definition);
    ItemRecord* item = state.items[p];
    DefinitionRecord& definition = *item->definition;
    if (definition.crossReference == 0) continue;
    heading.write();
    if (state.visited(definition)) {
      console.ReportPrint(out, "%s()", item->name.c_str());
      console.ReportPrint(out, "  ...relations shown at (%u)", static_cast<unsigned>(definition.crossReference));
    } else {
      state.visited(definition) = 1;
      console.ReportPrint(out, "%s()  (%u) [%u]: %u", item->name.c_str(), static_cast<unsigned>(definition.crossReference),
                          static_cast<unsigned>(definition.file->number), static_cast<unsigned>(definition.line));
      calls.clear();
      appendCallPlaces(calls, places.of(definition));
      console.ReportText(out, calls);
    }
    console.ReportPrint(out, "\n\n");
  }
  console.ReportPrint(out, "FILE INDEX LIST\n");
  for (const SourceFileRecord* file : context.sources.records())
    console.ReportPrint(out, "%4u %s%s\n", static_cast<unsigned>(file->number), file->directory.c_str(), file->name.c_str());
  console.ReportPrint(out, "\n");
}

void writeFileCrossLinks(ReportState& state) {
  ReportContext& context = state.context;
  Console& console = context.console;
  platform::OutputFile* out = context.outputs.plain;
  const auto& files = context.sources.records();

  // T calls into S: a body in T calls a defined function of S. T is called from S: a defined
  // function of T has a caller whose definition lies in S. For each S, the places in the
  // registry of those T; every definition knows the place of its file for the time of the list.
  std::unordered_map<const SourceFileRecord*, std::uint32_t> place;
  for (std::size_t i = 0; i < files.size(); ++i) place.emplace(files[i], static_cast<std::uint32_t>(i + 1));
  // The records lie anywhere in memory: the loops fetch those of the rows ahead.
  auto itself = [](const ItemRecord* item) { return item; };
  state.clearSlots();
  for (std::size_t i = 0; i < state.items.size(); ++i) {
    prefetchItemsAhead(state.items, i, itself);
    const ItemRecord* item = state.items[i];
    auto found = place.find(item->definition->file);
    state.slot(*item->definition) = found == place.end() ? 0 : found->second;
  }
  std::vector<std::vector<std::uint32_t>> referencing(files.size()), referenced(files.size());
  auto relate = [](std::vector<std::vector<std::uint32_t>>& relation, std::uint32_t to, std::uint32_t from) {
    if (to == 0 || from == 0) return;
    std::vector<std::uint32_t>& froms = relation[to - 1];
    if (froms.empty() || froms.back() != from) froms.push_back(from);
  };
  const std::vector<DefinitionRecord*> bodies = context.items.liveDefinitions();
  for (std::size_t b = 0; b < bodies.size(); ++b) {
    if (b + 4 < bodies.size()) __builtin_prefetch(bodies[b + 4]);
    if (b + 2 < bodies.size()) __builtin_prefetch(bodies[b + 2]->callees.data());
    const std::vector<ElementRecord>& callees = bodies[b]->callees;
    for (std::size_t i = 0; i < callees.size(); ++i) {
      prefetchItemsAhead(callees, i, [](const ElementRecord& element) { return element.called; });
      const DefinitionRecord& called = *callees[i].called->definition;
      if (called.has(kDefinedStatus)) relate(referencing, state.slot(called), state.slot(*bodies[b]));
    }
  }
  for (std::size_t p = 0; p < state.items.size(); ++p) {
    prefetchItemsAhead(state.items, p, itself);
    const ItemRecord* item = state.items[p];
    if (!item->has(kDefinedStatus)) continue;
    const std::vector<CallerLink>& callers = item->definition->callers;
    for (std::size_t i = 0; i < callers.size(); ++i) {
      prefetchItemsAhead(callers, i, [](const CallerLink& link) { return link.caller; });
      relate(referenced, state.slot(*callers[i].caller->definition), state.slot(*item->definition));
    }
  }
  for (auto* relation : {&referencing, &referenced})
    for (std::vector<std::uint32_t>& froms : *relation) {
      std::sort(froms.begin(), froms.end());
      froms.erase(std::unique(froms.begin(), froms.end()), froms.end());
    }

  SectionHeading heading(context.boxes, console, out, "SOURCE FILE CROSS LINK LIST (option -y)", 2,
                         "writing source file cross link list (option -y)\n");
  // The other files of a relation, in registry order; false when there is none.
  auto writeOthers = [&](const std::vector<std::uint32_t>& froms, std::size_t source) {
    bool any = false;
    for (std::uint32_t from : froms)
      if (from - 1 != source) {
        const SourceFileRecord* other = files[from - 1];
        console.ReportPrint(out, "      %s%s\n", other->directory.c_str(), other->name.c_str());
        any = true;
      }
    return any;
  };
  for (std::size_t s = 0; s < files.size(); ++s) {
    const SourceFileRecord* source = files[s];
    state.pollKeyboard();
    if (source->functionCount == 0) continue;
    heading.write();
    if (!writeOthers(referencing[s], s)) console.ReportPrint(out, "      <no files with referencing functions>\n");
    console.ReportPrint(out, "%s%s\n", source->directory.c_str(), source->name.c_str());
    if (!writeOthers(referenced[s], s)) console.ReportPrint(out, "      <no files with referenced functions>\n");
    console.ReportPrint(out, "\n");
  }
}

}  // namespace kav
