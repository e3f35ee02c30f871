/*
 * Runs one export from the argument list to the exit code. exportDatabase reads the options and
 * hands a real run to exportWith, which loads the database, builds the graph, finds the source
 * files and lets the chosen format write into a string. RunExporter writes to the descriptors only
 * after that result is complete, messages before output.
 */
#include "exporter/exporter.h"

#include <new>

#include "dbf/database_tables.h"
#include "dbf/file_locations.h"
#include "exporter/call_graph.h"
#include "exporter/database_contents.h"
#include "exporter/export_format.h"
#include "exporter/options.h"
#include "platform/banners.h"
#include "platform/clock.h"
#include "platform/environment.h"
#include "platform/streams.h"

namespace kavx {

namespace {

const std::string kPrefix = std::string(platform::kExporterName) + ": ";

std::string line(const std::string& message) { return kPrefix + message + "\n"; }

std::string usageError(const std::string& message) {
  return line(message) + "Try '" + platform::kExporterName + " --help' for more information.\n";
}

void exportWith(const ExportOptions& options, platform::FileSystem& fileSystem, ExportResult& result) {
  // The option wins over KAVNBASE; with neither, the context gets an empty base name.
  std::optional<std::string> base = options.baseName ? options.baseName : platform::environmentVariable("KAVNBASE");
  dbf::NamedTableContext context;
  context.baseName = base ? dbf::databaseBaseName(*base) : std::string();
  // These texts get the prefix but no added line end, unlike those that go through line().
  context.message = [&result](const std::string& text) { result.messages += kPrefix + text; };
  dbf::DatabaseTables tables;
  if (!dbf::openDatabaseTables(tables, context, dbf::OpenMode::OpenAndCheck)) {
    result.messages += line("error opening database (kav -G writes it, -f BASE names it)");
    result.exitCode = kBadDatabase;
    return;
  }
  const DatabaseContents database = readDatabaseContents(tables);
  // The contents hold their own strings and numbers, so the tables can be closed before the graph
  // is built.
  tables.close();
  const CallGraph graph = buildCallGraph(database);
  const std::vector<HostFile> files = findHostFiles(database, fileSystem);
  // The input refers to the locals above and to the result, so a format must not keep it after
  // write returns.
  const ExportInput input{database, graph, files, options.selection, fileSystem,
                          [&result](const std::string& warning) { result.messages += line(warning); }};
  options.format->write(input, result.output);
}

}  // namespace

ExportResult exportDatabase(const std::vector<std::string>& arguments, platform::FileSystem& fileSystem) {
  // File times are taken as stored, as the analyser takes them.
  platform::useGmtTimeZone();
  ExportResult result;
  try {
    const ExportOptions options = readOptions(arguments);
    if (options.help)
      result.output = helpText();
    else if (options.version)
      result.output = versionText();
    else
      exportWith(options, fileSystem, result);
  } catch (const UsageError& error) {
    // Each handler replaces the whole result, so output and warnings gathered before the exception
    // are dropped and a half-written graph is not passed on. Only a usage error adds the hint
    // about --help.
    result = ExportResult{kBadCommandLine, {}, usageError(error.what())};
  } catch (const UnknownFunction& error) {
    result = ExportResult{kBadCommandLine, {}, line(error.what())};
  } catch (const DatabaseProblem& error) {
    result = ExportResult{kBadDatabase, {}, line(error.what())};
  } catch (const std::bad_alloc&) {
    result = ExportResult{kNotWritten, {}, line("out of memory")};
  }
  return result;
}

int RunExporter(const std::vector<std::string>& arguments, int outputDescriptor, int messageDescriptor) {
  ExportResult result = exportDatabase(arguments, platform::hostFileSystem());
  platform::OutputFile messages, output;
  messages.attach(messageDescriptor, platform::StreamMode::Bytes);
  messages.write(result.messages);
  messages.flush();
  output.attach(outputDescriptor, platform::StreamMode::Bytes, 1 << 16);
  output.write(result.output);
  // The messages were flushed earlier, so warnings come out even when this fails; the failure then
  // takes the place of the run's own exit code.
  if (!output.flush()) {
    messages.print("%scannot write the output: %s", kPrefix.c_str(), output.errorText().c_str());
    messages.flush();
    return kNotWritten;
  }
  return result.exitCode;
}

}  // namespace kavx
