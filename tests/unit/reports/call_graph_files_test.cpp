// The call graph files, read back by a small Petal reader: balanced forms, one object per node
// and per relationship, view references that name written views, counts that match the
// analysis of the program.

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "analyser/analysis/source_reader.h"
#include "analyser/reports/call_graph_files.h"
#include "analyser/reports/report_run.h"
#include "tests/support/host_folder.h"
#include "tests/support/report_rig.h"

namespace kav {
namespace {

// ---- a Petal reader ----

struct Form {
  // An atom keeps its characters in value and a text keeps them without the quotes; items is
  // filled for a List only, so the value of a list stays empty.
  enum Kind { Atom, Text, List } kind = Atom;
  std::string value;
  std::vector<Form> items;
};

// Recursive descent over the bytes in one pass: form() reads one form at at_ and calls itself for
// each item of a list. at_ only moves forward, and the first error ends the reading.
class PetalReader {
 public:
  // The top-level forms of a file; an error for unbalanced parentheses, an open text or a line
  // that does not end with CR LF.
  static std::vector<Form> read(const std::string& bytes, std::string& error) {
    PetalReader reader(bytes);
    std::vector<Form> forms;
    for (;;) {
      // Blanks go first, so that the line end after the last form counts as the end of the file
      // and not as the start of another form.
      reader.skipBlanks();
      if (reader.at_ == bytes.size()) break;
      Form form;
      // A form that fails is dropped; the forms before it are still returned, together with the
      // error.
      if (!reader.form(form)) break;
      forms.push_back(std::move(form));
    }
    error = reader.error_;
    // Line ends are checked only when the forms were read without an error, so the message of the
    // reader is not replaced. The loop stops at the first bad line end.
    for (std::size_t i = 0; i < bytes.size() && error.empty(); ++i) {
      // In "a\n" the line feed at byte 1 follows 'a' and is reported as byte 1. A return as the
      // very last byte counts as alone too.
      bool lineFeedAlone = bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r');
      bool returnAlone = bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n');
      if (lineFeedAlone || returnAlone) error = "line end other than CR LF at byte " + std::to_string(i);
    }
    return forms;
  }

 private:
  explicit PetalReader(const std::string& bytes) : bytes_(bytes) {}

  void skipBlanks() {
    while (at_ < bytes_.size() && std::string_view(" \t\r\n").find(bytes_[at_]) != std::string_view::npos) ++at_;
  }
  // Returns false so that a caller can leave with "return fail(...)". The first message is kept,
  // as it stands nearest to the cause.
  bool fail(const std::string& message) {
    if (error_.empty()) error_ = message + " at byte " + std::to_string(at_);
    return false;
  }
  // The list branch consumes the ')' of its own list, so a ')' met at the start of a form belongs
  // to no open list.
  bool form(Form& form) {
    skipBlanks();
    if (at_ == bytes_.size()) return fail("end of file inside a list");
    char c = bytes_[at_];
    if (c == ')') return fail("unbalanced ')'");
    if (c == '"') {
      // A text runs to the next quote, whatever stands before that quote: there is no escape
      // character.
      std::size_t end = bytes_.find('"', at_ + 1);
      if (end == std::string::npos) return fail("open text");
      form.kind = Form::Text;
      form.value = bytes_.substr(at_ + 1, end - at_ - 1);
      at_ = end + 1;
      return true;
    }
    if (c == '(') {
      form.kind = Form::List;
      ++at_;
      for (;;) {
        skipBlanks();
        if (at_ == bytes_.size()) return fail("end of file inside a list");
        if (bytes_[at_] == ')') {
          ++at_;
          return true;
        }
        Form item;
        // The parameter hides the method of the same name, hence "this->".
        if (!this->form(item)) return false;
        form.items.push_back(std::move(item));
      }
    }
    // Blanks, parentheses and quotes are handled above, so an atom has at least one character and
    // the reader always advances.
    std::size_t start = at_;
    while (at_ < bytes_.size() && std::string_view(" \t\r\n()\"").find(bytes_[at_]) == std::string_view::npos) ++at_;
    form.kind = Form::Atom;
    form.value = bytes_.substr(start, at_ - start);
    return true;
  }

  const std::string& bytes_;
  std::size_t at_ = 0;
  std::string error_;
};

// "(object Type header... key value key value ...)": the header holds texts and "@n" references.
struct PetalObject {
  std::string type;
  std::vector<std::string> header;
  // Points into the Form the object was made from, so the forms must outlive the object.
  std::map<std::string, const Form*> properties;

  // A missing key gives "<no key>" with its name, so a failed comparison shows which key was
  // absent instead of throwing.
  std::string text(const std::string& key) const {
    auto found = properties.find(key);
    return found == properties.end() ? "<no " + key + ">" : found->second->value;
  }
};

bool isObject(const Form& form) {
  return form.kind == Form::List && form.items.size() >= 2 && form.items[0].kind == Form::Atom &&
         form.items[0].value == "object" && form.items[1].kind == Form::Atom;
}

// Needs a form that isObject() accepts, since it reads items[1] unchecked. The header ends at the
// first item that is neither a text nor an "@" atom; the rest is taken in pairs.
PetalObject objectOf(const Form& form) {
  PetalObject object;
  object.type = form.items[1].value;
  std::size_t i = 2;
  for (; i < form.items.size(); ++i) {
    const Form& item = form.items[i];
    bool reference = item.kind == Form::Atom && !item.value.empty() && item.value[0] == '@';
    if (item.kind != Form::Text && !reference) break;
    object.header.push_back(item.value);
  }
  // With 7 items and a header of 2, the pairs start at 4 and the loop stops at 6, which is not 7:
  // the last key has no value. When a key is repeated, its last value stays.
  for (; i + 1 < form.items.size(); i += 2) object.properties[form.items[i].value] = &form.items[i + 1];
  EXPECT_EQ(i, form.items.size()) << object.type << " has a key without a value";
  return object;
}

// Every object of a type, at any depth, in the order of the file.
void collect(const Form& form, const std::string& type, std::vector<PetalObject>& found) {
  if (form.kind != Form::List) return;
  // A match is recorded before its items are searched, and the search goes on inside it, so nested
  // objects of the same type are found after the one that holds them.
  if (isObject(form) && form.items[1].value == type) found.push_back(objectOf(form));
  for (const Form& item : form.items) collect(item, type, found);
}
std::vector<PetalObject> objects(const std::vector<Form>& forms, const std::string& type) {
  std::vector<PetalObject> found;
  for (const Form& form : forms) collect(form, type, found);
  return found;
}

// "@12" gives 12. Without digits after the first character std::stoul throws, which ends the test.
unsigned reference(const std::string& text) {
  EXPECT_EQ(text.substr(0, 1), "@");
  return static_cast<unsigned>(std::stoul(text.substr(1)));
}

// What both diagrams say about the graph.
struct Graph {
  std::vector<std::string> nodes;             // in file order
  std::map<std::string, unsigned> numbers;    // view number of each node
  std::vector<std::pair<std::string, std::string>> relations;  // caller, callee, in file order
  std::vector<std::pair<unsigned, unsigned>> views;            // the views of the relations
  std::map<std::pair<unsigned, unsigned>, std::string> offsets;  // state diagram: x_offset
  std::set<std::pair<unsigned, unsigned>> selfViews;
};

// The file's two top-level forms, the version object first.
std::vector<Form> readModel(const std::string& bytes, const std::string& head) {
  std::string error;
  std::vector<Form> forms = PetalReader::read(bytes, error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(forms.size(), 2u);
  // EXPECT does not stop the function, so the size is tested again before forms[1] is touched.
  // Callers repeat this test on the returned forms.
  if (forms.size() != 2) return forms;
  EXPECT_TRUE(isObject(forms[0]) && objectOf(forms[0]).type == "Petal");
  EXPECT_EQ(objectOf(forms[0]).text("version"), "35");
  EXPECT_TRUE(isObject(forms[1]));
  EXPECT_EQ(objectOf(forms[1]).type + " " + objectOf(forms[1]).header.at(0), head);
  return forms;
}

// A node object (Class, State) with its relation objects, and a view per node.
Graph readNodes(const std::vector<Form>& forms, const std::string& nodeType, const std::string& listKey,
                const std::string& relationType, const std::string& viewType) {
  Graph graph;
  for (const PetalObject& node : objects(forms, nodeType)) {
    graph.nodes.push_back(node.header.at(0));
    auto list = node.properties.find(listKey);
    // A node that calls nothing may leave the list out, but a list that is present must hold at
    // least one relation.
    if (list == node.properties.end()) continue;
    std::vector<PetalObject> relations;
    collect(*list->second, relationType, relations);
    EXPECT_FALSE(relations.empty()) << "an empty relation list for " << graph.nodes.back();
    for (const PetalObject& relation : relations) graph.relations.emplace_back(graph.nodes.back(), relation.text("supplier"));
  }
  std::vector<PetalObject> views = objects(forms, viewType);
  EXPECT_EQ(views.size(), graph.nodes.size());
  // Views and nodes are paired by their position in the file. The count above is checked without
  // stopping, so the loop is bounded by both lists.
  for (std::size_t i = 0; i < views.size() && i < graph.nodes.size(); ++i) {
    const PetalObject& view = views[i];
    // The header of a view ends with the name of its node and then its own "@n" number, which is
    // what the relation views refer to.
    const std::string& name = view.header.at(view.header.size() - 2);
    EXPECT_EQ(name, graph.nodes[i]);
    EXPECT_EQ(objectOf(*view.properties.at("label")).text("label"), name);
    graph.numbers[name] = reference(view.header.back());
  }
  for (const auto& [client, supplier] : graph.relations) {
    EXPECT_TRUE(graph.numbers.count(supplier)) << supplier << " is no node";
  }
  return graph;
}

// The relation views are kept in file order, because expectTheAnalysis() compares them with the
// relations index by index.
Graph readClassDiagram(const std::string& bytes) {
  std::vector<Form> forms = readModel(bytes, "Class_Category Program");
  if (forms.size() != 2) return {};
  Graph graph = readNodes(forms, "Class", "used_nodes", "Uses_Relationship", "ClassView");
  for (const PetalObject& view : objects(forms, "UsesView"))
    graph.views.emplace_back(reference(view.text("client")), reference(view.text("supplier")));
  return graph;
}

Graph readStateDiagram(const std::string& bytes) {
  std::vector<Form> forms = readModel(bytes, "Class CallGraph");
  if (forms.size() != 2) return {};
  Graph graph = readNodes(forms, "State", "transitions", "State_Transition", "StateView");
  // Self transitions and other transitions stand in one sequence, one per relation.
  std::vector<Form> items;
  for (const PetalObject& diagram : objects(forms, "State_Diagram")) items = diagram.properties.at("items")->items;
  for (const Form& item : items) {
    // The node views stand in the same items list; only the two kinds of transition view are
    // taken.
    if (!isObject(item)) continue;
    PetalObject view = objectOf(item);
    if (view.type != "TransView" && view.type != "SelfTransView") continue;
    std::pair<unsigned, unsigned> ends(reference(view.text("client")), reference(view.text("supplier")));
    graph.views.push_back(ends);
    if (view.type == "SelfTransView") graph.selfViews.insert(ends);
    else graph.offsets[ends] = view.text("x_offset");
  }
  return graph;
}

// ---- the analysis and the files ----

using Calls = std::set<std::pair<std::string, std::string>>;

class CallGraphFiles : public ::testing::Test {
 protected:
  // Both passes over one source text.
  void analyse(const std::string& text) {
    SourceFileRecord& file = test.run.sources.FindOrAddSourceFile("main.lsp");
    // The first scan runs over the whole text before the second one, and each starts with a
    // position set to the file and leaves it cleared.
    for (bool firstScan : {true, false}) {
      test.run.position.file = &file;
      test.run.reader.scanText(text, firstScan);
      test.run.position = SourcePosition{};
    }
  }
  // The calls are counted over the item array, so it is built first. Only the writing is captured,
  // which leaves nothing but the messages of the two writers in screen.
  void writeBoth() {
    buildItemArray(state);
    countCalls(state);
    ::testing::internal::CaptureStdout();
    writeCallGraphFiles(state);
    screen = ::testing::internal::GetCapturedStdout();
  }
  // What the files must show, taken from the tables: nodes in standard order with their
  // places in the item array, and the distinct calls found from the callers' side.
  void expectTheAnalysis(const Graph& graph) {
    std::vector<std::string> nodes;
    std::map<std::string, unsigned> numbers;
    for (std::size_t i = 0; i < state.items.size(); ++i) {
      const ItemRecord& item = *state.items[i];
      // An item that neither calls, nor is called, nor is defined is no node. It is skipped here
      // but still uses up its place, so the view numbers can have gaps.
      if (item.definition->callees.empty() && item.definition->callers.empty() && !item.has(kDefinedStatus)) continue;
      nodes.push_back(item.name);
      numbers[item.name] = static_cast<unsigned>(i + 1);
    }
    // Linked names share one definition and so its callers. The test on element.called keeps a
    // caller only for the name it really used; the set folds repeated calls into one.
    Calls calls;
    for (const ItemRecord* item : state.items)
      for (const CallerLink& link : item->definition->callers)
        for (const ElementRecord& element : link.caller->definition->callees)
          if (element.called == item) calls.emplace(link.caller->name, item->name);

    EXPECT_EQ(graph.nodes, nodes);
    EXPECT_EQ(graph.numbers, numbers);
    Calls written(graph.relations.begin(), graph.relations.end());
    EXPECT_EQ(written, calls);
    // The set comparison above cannot see duplicates; the plain count can.
    EXPECT_EQ(graph.relations.size(), calls.size()) << "a relation written twice";
    // Stops here on a mismatch, as the loop below indexes both lists with one counter.
    ASSERT_EQ(graph.views.size(), graph.relations.size());
    for (std::size_t i = 0; i < graph.views.size(); ++i) {
      const auto& [client, supplier] = graph.relations[i];
      // A name that is no node would get 0 from the map, which matches no view, since the numbers
      // start at 1.
      EXPECT_EQ(graph.views[i], std::make_pair(numbers[client], numbers[supplier])) << client << " -> " << supplier;
    }
  }

  testing::HostFolder folder;
  testing::ReportRig test;
  // The context is made from the rig and the state from the context, so these members must stay in
  // this order.
  ReportContext context = test.run.reportContext();
  ReportState state{context};
  std::string screen;
};

// A program like real ones: neighbours call each other, some functions call themselves, some
// call the same function several times in a row, a few names differ only in case.
std::string generatedProgram(int functions) {
  // The fixed seed and plain remainders give the same program with every standard library; the
  // results of the library's distributions may differ between implementations.
  std::mt19937 random(1996);
  // Number 17 becomes "Step-16", which differs from "step-16" only in its first letter.
  auto name = [](int i) { return i % 17 == 0 && i > 0 ? "Step-" + std::to_string(i - 1) : "step-" + std::to_string(i); };
  std::string text;
  for (int f = 0; f < functions; ++f) {
    text += "(defun " + name(f) + " (x)\n";
    int calls = static_cast<int>(random() % 6);
    for (int c = 0; c < calls; ++c) {
      int kind = static_cast<int>(random() % 10);
      // Kind 0 calls the function itself, 1 to 6 a neighbour at most 5 places away, 7 to 9 any
      // function. For f = 2 a draw of 0 gives -3, which is clamped to 0.
      int callee = kind == 0 ? f : kind < 7 ? std::clamp(f - 5 + static_cast<int>(random() % 11), 0, functions - 1)
                                            : static_cast<int>(random() % functions);
      int times = kind == 1 ? 3 : 1;
      for (int t = 0; t < times; ++t) text += "  (" + name(callee) + " x)\n";
    }
    text += "  x)\n";
  }
  return text;
}

TEST_F(CallGraphFiles, BothDiagramsMatchTheAnalysisOfAProgram) {
  analyse(generatedProgram(400));
  writeBoth();
  EXPECT_EQ(screen,
            "writing callgraph file KAV.PTL for Rational Rose CLASS diagram\n"
            "writing callgraph file KAV_FSM.PTL for Rational Rose FSM diagram\n");

  Graph classes = readClassDiagram(folder.read("KAV.PTL"));
  expectTheAnalysis(classes);
  // Without external or linked names every node is a definition of the graph and every
  // relation one of its connections.
  EXPECT_EQ(classes.nodes.size(), state.graphNodes);
  EXPECT_EQ(classes.relations.size(), state.graphConnections);

  Graph states = readStateDiagram(folder.read("KAV_FSM.PTL"));
  expectTheAnalysis(states);
  EXPECT_EQ(states.nodes, classes.nodes);
  EXPECT_EQ(states.relations, classes.relations);
  // The state diagram is checked against the class diagram: x_offset must be TRUE exactly when the
  // opposite relation, callee to caller, is drawn as well.
  std::set<std::pair<unsigned, unsigned>> written(classes.views.begin(), classes.views.end());
  for (const auto& ends : states.views) {
    bool self = ends.first == ends.second;
    EXPECT_EQ(states.selfViews.count(ends), self ? 1u : 0u);
    if (!self) {
      EXPECT_EQ(states.offsets[ends], written.count({ends.second, ends.first}) ? "TRUE" : "FALSE");
    }
  }
  // Makes sure that the generated program has self calls and mutual calls at all; otherwise the
  // checks in the loop would pass without testing them.
  EXPECT_FALSE(states.selfViews.empty());
  EXPECT_NE(std::count_if(states.offsets.begin(), states.offsets.end(), [](const auto& o) { return o.second == "TRUE"; }), 0);
}

TEST_F(CallGraphFiles, ExternalAndLinkedNamesAndItemsThatAreNoNodes) {
  test.run.options.externalNames.add("called-outside");
  test.run.options.externalNames.add("never-called");
  test.run.reader.linkDefinition("short", "long-name");
  test.run.reader.declareExternals(test.run.options.externalNames);
  // The three calls of f in g must come out as a single relation.
  analyse("(defun f ()\n  (called-outside)\n  (short) (long-name))\n(defun g () (f) (f) (f))\n");
  writeBoth();
  Graph classes = readClassDiagram(folder.read("KAV.PTL"));
  expectTheAnalysis(classes);
  EXPECT_EQ(classes.nodes, (std::vector<std::string>{"called-outside", "f", "g", "long-name", "short"}));
  // "never-called" holds place 5 of the array without being a node.
  EXPECT_EQ(classes.numbers["short"], 6u);
  expectTheAnalysis(readStateDiagram(folder.read("KAV_FSM.PTL")));
}

TEST_F(CallGraphFiles, ADiagramThatCannotBeCreatedLeavesTheOther) {
  analyse("(defun f () (f))\n");
  // A folder with the name of the file makes opening it for writing fail.
  folder.makeFolder("KAV.PTL");
  writeBoth();
  EXPECT_EQ(screen,
            "writing callgraph file KAV.PTL for Rational Rose CLASS diagram\n"
            "error opening KAV.PTL: Is a directory\n\n"
            "writing callgraph file KAV_FSM.PTL for Rational Rose FSM diagram\n");
  Graph states = readStateDiagram(folder.read("KAV_FSM.PTL"));
  // f is the only item, so it has place 1 and its call of itself runs from 1 to 1.
  EXPECT_EQ(states.selfViews, (std::set<std::pair<unsigned, unsigned>>{{1, 1}}));
}

TEST(CallGraphKeyboard, EveryNodeLoopPollsOncePerItem) {
  testing::HostFolder folder;
  testing::ReportRig test;
  // 100 waiting keys are more than the 30 polls expected below, so the script cannot run out and
  // hide a poll.
  platform::ScriptedKeyboard pending(std::string(100, ' '), true);
  for (const char* name : {"a", "b", "c", "d"}) test.run.items.declareItem(name, kDefinedStatus, test.run.at("a.lsp", 1));
  // The fifth item is no node, yet the loops must poll for it too: 3 loops over 5 items read 15
  // keys for each diagram, 30 for both.
  test.run.options.externalNames.add("not-a-node");
  test.run.reader.declareExternals(test.run.options.externalNames);
  ReportContext context{test.run.options, test.run.items, test.run.sources, test.run.console, test.run.boxes,
                        pending,          test.run.timer, {},               ContextNumbers::forItems(5)};
  ReportState state(context);
  buildItemArray(state);
  ::testing::internal::CaptureStdout();
  writeClassDiagram(state);
  EXPECT_EQ(pending.keysRead(), 3u * 5u);
  writeStateDiagram(state);
  EXPECT_EQ(pending.keysRead(), 6u * 5u);
  ::testing::internal::GetCapturedStdout();
}

}  // namespace
}  // namespace kav
