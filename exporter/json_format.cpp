// Functions, definitions, calls and files as one JSON document, for scripts. The keys come in
// a fixed order, the one the README documents; numbers are the row numbers of the tables, so
// that every link of the database is a number pointing into one of the arrays.

#include "dbf/file_locations.h"
#include "dbf/file_time_stamp.h"
#include "exporter/export_format.h"
#include "exporter/text_escapes.h"
#include "platform/banners.h"

namespace kavx {

namespace {

// [1, 2, 3]
void appendNumbers(std::string& out, const std::vector<Row>& values) {
  out += '[';
  // The separator goes before each value but the first, so an empty list comes out as [].
  for (std::size_t i = 0; i < values.size(); ++i) out += (i ? ", " : "") + std::to_string(values[i]);
  out += ']';
}

// Appends to the caller's string, which must outlive the writer. One flag, with no stack behind
// it, decides the commas: an object opened inside another sets it anew, and its first member
// clears it for both. A nested object therefore needs at least one member; with none, the next key
// of the outer object would come without its comma.
struct JsonWriter {
  std::string& out;
  bool firstMember = true;

  // An object on one line, its members added in order.
  void open() {
    out += '{';
    firstMember = true;
  }
  void close() { out += '}'; }
  // The name goes in unescaped, so it has to be free of quotes, backslashes and control
  // characters. A value must follow directly, or the document is no longer JSON.
  void key(const char* name) {
    if (!firstMember) out += ", ";
    firstMember = false;
    out += '"';
    out += name;
    out += "\": ";
  }
  void text(const char* name, std::string_view value) {
    key(name);
    appendJsonString(out, value);
  }
  void number(const char* name, std::int64_t value) {
    key(name);
    out += std::to_string(value);
  }
  void truth(const char* name, bool value) {
    key(name);
    out += value ? "true" : "false";
  }
  void null(const char* name) {
    key(name);
    out += "null";
  }
  void numbers(const char* name, const std::vector<Row>& values) {
    key(name);
    appendNumbers(out, values);
  }

  // A member of the document holding an array with one object a line.
  template <typename Rows, typename Write>
  void array(const char* name, const Rows& rows, Write write, bool last = false) {
    out += "  \"";
    out += name;
    out += "\": [";
    for (std::size_t i = 0; i < rows.size(); ++i) {
      out += i ? ",\n    " : "\n    ";
      open();
      // Rows are numbered from 1, so the callback gets i + 1 as the number beside the element at
      // i.
      write(i + 1, rows[i]);
      close();
    }
    // No rows leave both brackets on one line; otherwise the closing one gets its own line.
    out += rows.empty() ? "]" : "\n  ]";
    out += last ? "\n" : ",\n";
  }
};

void writeJson(const ExportInput& input, std::string& out) {
  const DatabaseContents& database = input.database;
  const CallGraph& graph = input.graph;
  // Groups the sites by function in one pass, so that no function has to search the whole table.
  // site.name counts from 1 and must lie within the names: a site with name 3 lands in sites[2].
  // The pointers hold because the database does not change here.
  std::vector<std::vector<const SiteRow*>> sites(database.names.size());
  for (const SiteRow& site : database.sites) sites[site.name - 1].push_back(&site);

  JsonWriter json{out};
  out += "{\n  \"generator\": ";
  json.open();
  json.text("name", platform::kExporterName);
  json.text("version", platform::kVersion);
  json.close();
  out += ",\n";
  json.array("functions", database.names, [&](Row row, const NameRow& name) {
    json.number("number", row);
    json.text("name", name.name);
    json.number("definition", name.definition);
    json.text("status", statusLetters(name.status));
    json.number("flags", name.status);
    json.number("definitionsCount", name.definitionsCount);
    // An array inside an object has no helper, so its brackets and the commas between its objects
    // are written by hand; open starts each object with a fresh flag.
    json.key("furtherDefinitions");
    out += '[';
    for (std::size_t i = 0; i < sites[row - 1].size(); ++i) {
      out += i ? ", " : "";
      json.open();
      json.number("file", sites[row - 1][i]->file);
      json.number("line", sites[row - 1][i]->line);
      json.close();
    }
    out += ']';
  });
  json.array("definitions", database.definitions, [&](Row row, const DefinitionRow& definition) {
    json.number("number", row);
    // The graph's names and depth run parallel to the definitions, so both need an entry for each
    // row.
    json.numbers("names", graph.names[row - 1]);
    json.number("file", definition.file);
    json.number("line", definition.line);
    json.number("bytes", definition.bytes);
    json.number("commentBytes", definition.commentBytes);
    json.number("lines", definition.lines);
    json.text("status", statusLetters(definition.status));
    json.number("flags", definition.status);
    json.number("callDepth", graph.depth[row - 1]);
  });
  json.array("calls", database.calls, [&](Row, const CallRow& call) {
    json.number("caller", call.caller);
    json.number("called", call.called);
    json.number("line", call.line);
  });
  json.array("files", database.files, [&](Row row, const FileRow& file) {
    const HostFile& host = input.files[row - 1];
    json.number("number", row);
    json.text("name", file.name);
    json.text("directory", dbf::directoryText(file.drive, file.path));
    json.truth("userDefined", file.isUserDefinedPlace());
    if (host.hostPath) {
      json.text("hostPath", *host.hostPath);
      json.truth("changed", dbf::fileChanged(input.fileSystem, host.dosName, "", file.timeStamp, file.size));
    } else {
      // With no file here there is nothing to compare, so changed is null, which a script can tell
      // from false.
      json.null("hostPath");
      json.null("changed");
    }
    json.number("timeStamp", file.timeStamp);
    json.number("size", file.size);
    json.number("commentBytes", file.commentBytes);
    json.number("lines", file.lines);
    json.number("functions", file.functions);
    json.number("redefinitions", file.redefinitions);
    json.number("flags", file.flags);
  });
  // Each array above ends with a comma, so a member has to follow; this last one takes none.
  out += "  \"criticalPath\": ";
  appendNumbers(out, graph.criticalPath);
  out += "\n}\n";
}

}  // namespace

const ExportFormat kJsonFormat{"json", "functions, definitions, calls and files as one JSON document", false, writeJson};

}  // namespace kavx
