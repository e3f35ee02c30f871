#include "analyser/analysis/source_reader.h"

#include "analyser/analysis/recogniser.h"
#include "platform/dos_path.h"
#include "platform/file_system.h"
#include "platform/streams.h"

namespace kav {

SourceReader::SourceReader(const RunOptions& options, Console& console, platform::FileSystem& fileSystem,
                           SourceRegistry& sources, SourcePosition& position, ItemTables& items, RunTimer& timer)
    : options_(options),
      console_(console),
      fileSystem_(fileSystem),
      sources_(sources),
      position_(position),
      items_(items),
      timer_(timer) {}

void SourceReader::scanSourceFile(std::string path) {
  timer_.addTo(Phase::Other);
  for (char& c : path) c = platform::upperAscii(c);
  SourceFileRecord& record = sources_.FindOrAddSourceFile(path);
  position_.file = &record;
  position_.line = 1;
  const std::string fullPath = record.directory + record.name;

  if (!record.has(kReadMark) || !record.has(kPass2ReadMark)) {
    platform::InputFile file;
    if (!file.open(fullPath, platform::StreamMode::Bytes, 1)) {
      console_.ScreenPrint("error opening %s: %s", fullPath.c_str(), file.errorText().c_str());
    } else {
      console_.ProgressPrint("processing %s\n", fullPath.c_str());
      position_.path = fullPath;
      FileByteSource source(file);
      scan(source, record, !record.has(kReadMark));
    }
  }
  position_ = SourcePosition{};
  timer_.addTo(Phase::Analysis);
}

void SourceReader::scan(ByteSource& source, SourceFileRecord& record, bool firstScan) {
  Scanner scanner(source, text_, position_, console_, options_, firstScan);
  Dialect dialect = Dialect::from(options_);
  Recogniser recogniser(scanner, items_, record, dialect, lambdaCounter_);
  try {
    recogniser.findDefinitions();
  } catch (const ScanStopped&) {
    // A symbol too long for the token buffer: the file keeps its former figures and marks.
    return;
  }
  if (!position_.path.empty()) {
    auto status = fileSystem_.status(position_.path);
    record.size = status ? static_cast<std::uint32_t>(status->size) : 0;
  }
  record.lines = scanner.line();
  record.commentBytes = scanner.commentBytes();
  record.marks |= record.has(kReadMark) ? kPass2ReadMark : kReadMark;
  if (scanner.depth() > 0 && options_.warnClass1()) {
    if (dialect.modern)
      console_.WarningMessage("unexpected EOF - unbalanced parentheses (list opened at line %u)",
                              static_cast<unsigned>(scanner.oldestOpenLine()));
    else
      console_.WarningMessage("unexpected EOF - unbalanced parentheses");
  }
}

void SourceReader::scanText(std::string text, bool firstScan) {
  TextByteSource source(std::move(text));
  SourceFileRecord& record = position_.file ? *position_.file : sources_.FindOrAddSourceFile(position_.path);
  position_.file = &record;
  scan(source, record, firstScan);
}

void SourceReader::passTwo() {
  const std::vector<SourceFileRecord*> registered = sources_.records();
  for (SourceFileRecord* record : registered)
    if (!record->name.empty()) scanSourceFile(record->directory + record->name);
}

SourceSite SourceReader::userDefinedSite() { return SourceSite{&sources_.userDefinedPlace(), 0}; }

void SourceReader::declareExternals(NameList& externalNames) {
  for (const std::string& name : externalNames.entries())
    items_.placeAtUserDefinedPlace(items_.declareItem(name, kExternalStatus, userDefinedSite()));
  externalNames.clear();
}

void SourceReader::linkDefinition(const std::string& name1, const std::string& name2) {
  items_.linkNames(name2, name1, kLinkedStatus | kMacroStatus, userDefinedSite());
  if (ItemRecord* alias = items_.findItem(name1)) items_.placeAtUserDefinedPlace(*alias);
}

}  // namespace kav
