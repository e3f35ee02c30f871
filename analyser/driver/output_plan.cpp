/*
 * Collects the names of the files that the chosen options will write, each with its file identity,
 * so that outputs can be compared with each other and with sources as files, not as spellings. The
 * constructor fills the list once and the two queries only search it. They return pointers into
 * that list, which stay valid only as long as the plan does.
 */
#include "analyser/driver/output_plan.h"

#include "analyser/hypertext/html_pages.h"
#include "analyser/hypertext/rtf_topics.h"
#include "analyser/reports/call_graph_files.h"
#include "analyser/reports/text_lists.h"
#include "analyser/database/database_writer.h"
#include "dbf/database_tables.h"
#include "dbf/dbf_table.h"
#include "platform/dos_path.h"

namespace kav {

namespace {

constexpr const char* kOutputFile = "output file";
constexpr const char* kHtmlOutputFile = "HTML-output file";
constexpr const char* kRtfOutputFile = "RTF-output file";
constexpr const char* kLogFile = "log file";

}  // namespace

// Compares addresses, not text, so it holds only for an entry added with this very constant.
bool PlannedOutput::isLog() const { return kind == kLogFile; }

void OutputPlan::add(const char* kind, std::string name) {
  // Has to be taken before the next line moves the name away.
  auto identity = platform::fileIdentity(name);
  outputs_.push_back(PlannedOutput{kind, std::move(name), std::move(identity)});
}

// The order of the add calls decides which clash is reported first and which name comes first in
// the pair.
OutputPlan::OutputPlan(const RunOptions& options, bool logOpen) {
  // The output file, HTML and RTF names are compared also with -N.
  add(kOutputFile, options.outputFileName);
  if (options.HTML) {
    for (const char* page : kHtmlReportPages) add(kHtmlOutputFile, page);
    add(kHtmlOutputFile, prefixedPageName(kIndexFramePageFormat));
    for (const char* format : kNavigationPageFormats) add(kHtmlOutputFile, prefixedPageName(format));
  }
  if (options.RTF) add(kRtfOutputFile, options.rtfFileName);
  if (options.RTF) add("help project file", helpProjectNames(options.rtfFileName).projectFile());
  if (logOpen) add(kLogFile, kLogFileName);
  if (options.e) {
    add("text output file", kItemListFile);
    add("text output file", kFileListFile);
  }
  if (options.TAGS) add("TAGS file", options.tagsFileName);
  if (options.RATIONAL) {
    add("Rational Rose file", kClassDiagramFile);
    add("Rational Rose file", kStateDiagramFile);
  }
  if (options.G) {
    const std::string& base = options.databaseWriteBase;
    for (const dbf::DatabaseTableLayout& table : dbf::kDatabaseTables)
      add("database file", dbf::tableFileName(base, table.defaultName, table.suffix));
    add("database file", dbf::tableFileName(base, kOptionSideFileDefault, kOptionSideFileSuffix));
    add("database file", dbf::tableFileName(base, kSourceSideFileDefault, kSourceSideFileSuffix));
  }
}

std::optional<std::pair<const PlannedOutput*, const PlannedOutput*>> OutputPlan::firstClash() const {
  for (std::size_t i = 0; i < outputs_.size(); ++i)
    for (std::size_t j = i + 1; j < outputs_.size(); ++j) {
      const auto& a = outputs_[i].identity;
      const auto& b = outputs_[j].identity;
      // Outputs without an identity are passed over and cannot clash.
      if (a && b && a->sameFileAs(*b)) return std::make_pair(&outputs_[i], &outputs_[j]);
    }
  return std::nullopt;
}

const PlannedOutput* OutputPlan::outputAt(std::string_view sourcePath, const platform::FileStatus* status) const {
  std::optional<platform::FileIdentity> source;
  // A status that carries device and inode numbers saves a second lookup; otherwise the path is
  // looked up here.
  if (status != nullptr && status->identified)
    source = platform::FileIdentity{true, status->device, status->inode, {}};
  else
    source = platform::fileIdentity(sourcePath);
  // A source that does not exist cannot be one of the outputs.
  if (!source || !source->exists) return nullptr;
  for (const PlannedOutput& output : outputs_)
    if (output.identity && output.identity->sameFileAs(*source)) return &output;
  return nullptr;
}

}  // namespace kav
