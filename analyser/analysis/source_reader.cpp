#include "analyser/analysis/source_reader.h"

#include <atomic>
#include <exception>

#include "platform/dos_path.h"
#include "platform/streams.h"

namespace kav {

namespace {

// How far the run's thread hands scans ahead of the oldest one, whose results it prints next:
// far enough that a big file at the head (a scan of 200 KB takes a worker a millisecond) does
// not hold it up while it could hand the files after it.
constexpr std::size_t kScansAheadPerWorker = 16;

}  // namespace

SourceReader::SourceReader(const RunOptions& options, Console& console, SourceRegistry& sources,
                           SourcePosition& position, ItemTables& items, RunTimer& timer)
    : options_(options),
      console_(console),
      sources_(sources),
      position_(position),
      items_(items),
      timer_(timer),
      workerCount_(ScanWorkers::forThisMachine()) {
  console_.setBeforePrint([this] {
    if (!finishing_) finishAll();
  });
}

SourceReader::~SourceReader() { console_.setBeforePrint(nullptr); }

// A scan on a worker. The path is resolved on the run's thread, through the folder listings
// that thread keeps; the worker opens, reads and closes the file, prints into a console of its
// own, which keeps the texts, and leaves its definitions and calls pending; the run's thread
// prints and records them, or the failure to open the file, when the file's turn comes.
struct SourceReader::WorkerScan {
  explicit WorkerScan(SourceFileRecord& record)
      : record(record), path(record.directory + record.name), firstScan(!record.has(kReadMark)) {}

  SourceFileRecord& record;
  const std::string path;
  const bool firstScan;
  std::optional<std::string> host;  // none for a path that names no host file
  platform::InputFile file;
  bool opened = false;
  // The scan printed too much to keep: it is done again in its turn. A body scan counts the
  // file's functions as it goes; the count goes back to what it was.
  bool again = false;
  const std::uint16_t functionsBefore = record.functionCount;
  std::vector<Console::KeptText> kept;
  Recogniser::Deferred deferred{kept, {}, {}};
  bool completed = false;
  std::exception_ptr failure;
  std::atomic<bool> done{false};
};

void SourceReader::scanSourceFile(std::string path, const platform::FileStatus* status) {
  timer_.addTo(Phase::Other);
  for (char& c : path) c = platform::upperAscii(c);
  SourceFileRecord& record = sources_.FindOrAddSourceFile(path);
  if (status != nullptr) sources_.noteStatus(record, *status);
  scanRecordedFile(record);
}

void SourceReader::scanRecordedFile(SourceFileRecord& record) {
  if (mayScanOnWorker(record)) {
    if (inFlight_.size() >= kScansAheadPerWorker * std::size_t{workerCount_}) finishOldest();
    startOnWorker(record);
  } else {
    finishAll();
    scanAlone(record);
  }
  timer_.addTo(Phase::Analysis);
}

void SourceReader::scanAlone(SourceFileRecord& record) {
  position_.file = &record;
  position_.line = 1;
  const std::string fullPath = record.directory + record.name;

  if (!record.has(kReadMark) || !record.has(kPass2ReadMark)) {
    platform::InputFile file;
    if (!file.open(fullPath, platform::StreamMode::Bytes, 1)) {
      printOpenFailure(fullPath, file);
    } else {
      printProcessing(fullPath);
      position_.path = fullPath;
      FileByteSource source(file);
      scan(source, record, !record.has(kReadMark));
    }
  }
  position_ = SourcePosition{};
}

void SourceReader::printOpenFailure(const std::string& path, const platform::InputFile& file) {
  console_.ScreenPrint("error opening %s: %s", path.c_str(), file.errorText().c_str());
}

void SourceReader::printProcessing(const std::string& path) { console_.ProgressPrint("processing %s\n", path.c_str()); }

// A first scan reads no item and a body scan changes none, and each writes only the figures of
// its own file and of the definitions that lie in it; so first scans run at once, and so do
// body scans, as long as no first scan is still pending. A file named again while its scan is
// pending is scanned alone, after it. -XLAMBDA names each lambda form of a body as a new item,
// so its body scans run alone.
bool SourceReader::mayScanOnWorker(const SourceFileRecord& record) const {
  if (workerCount_ == 0) return false;
  // The marks of a file being scanned are its worker's until the scan is finished.
  for (const std::unique_ptr<WorkerScan>& scan : inFlight_)
    if (&scan->record == &record) return false;
  if (record.has(kReadMark) && record.has(kPass2ReadMark)) return false;
  if (!record.has(kReadMark)) return true;
  if (Dialect::from(options_).lambda) return false;
  for (const std::unique_ptr<WorkerScan>& scan : inFlight_)
    if (scan->firstScan) return false;
  return true;
}

void SourceReader::startOnWorker(SourceFileRecord& record) {
  if (!workers_) {
    workerTexts_.resize(workerCount_);
    workers_ = std::make_unique<ScanWorkers>(workerCount_);
  }
  WorkerScan& scan = *inFlight_.emplace_back(std::make_unique<WorkerScan>(record));
  scan.host = platform::hostPath(scan.path);
  // The job holds the workers themselves: dropped, they are gone from workers_ while they join.
  workers_->hand([this, &scan, workers = workers_.get()](unsigned worker) {
    // Whatever the scan throws (out of memory, say, even while the file is opened) is the
    // run's thread's to throw in its turn: a thread of its own ends the program with it.
    try {
      scan.opened = scan.file.openHost(scan.host, platform::StreamMode::Bytes, 1);
      if (!scan.opened) return workers->markDone(scan.done);
      SourcePosition position{&scan.record, scan.path, 1};
      Console console(console_.keyboard(), position);
      console.keepOutputIn(&scan.kept, keptBytes_);
      FileByteSource source(scan.file);
      scan.completed =
          scanIn(ScanPlace{position, console, workerTexts_[worker], &scan.deferred}, source, scan.record, scan.firstScan);
      // Its callers lie in this file. A scan that printed too much has thrown before this: it is
      // done again in its turn, calls and all.
      ItemTables::appendCallees(scan.deferred.calls);
    } catch (const Console::KeptTooMuch&) {
      scan.again = true;
    } catch (...) {
      scan.failure = std::current_exception();
    }
    scan.file.close();  // its size stays
    workers->markDone(scan.done);
  });
}

// Prints the oldest pending scan's texts in their place and records what it found, as a scan
// on this thread would have done. The scan leaves the list only when that is done, so that a
// stop on the way finds its worker joined before it is freed. A stop on the way (out of memory,
// a full disk) ends the run at this file, as on this thread: the scans after it are dropped
// unprinted, and the stop's message finds none left to print before it.
void SourceReader::finishOldest() {
  WorkerScan& scan = *inFlight_.front();
  const SourcePosition before = position_;
  finishing_ = true;
  struct Clear {
    SourceReader& reader;
    const int stopsBefore = std::uncaught_exceptions();
    ~Clear() {
      reader.finishing_ = false;
      if (std::uncaught_exceptions() > stopsBefore) reader.dropScans();
    }
  } clear{*this};
  workers_->waitUntilSet(scan.done);
  if (scan.failure && !scan.opened) std::rethrow_exception(scan.failure);
  if (!scan.opened) {
    printOpenFailure(scan.path, scan.file);
  } else {
    if (scan.again) {
      scan.record.functionCount = scan.functionsBefore;
      scanAlone(scan.record);
    } else {
      printProcessing(scan.path);
      if (scan.failure) {
        // Out of memory, say: what the scan printed before it comes first, as on this thread.
        console_.printKept(scan.kept, 0, scan.kept.size());
        std::rethrow_exception(scan.failure);
      }
      printFindings(scan);
    }
  }
  position_ = before;
  inFlight_.pop_front();
}

// The lines a scan on a worker kept, with its definitions declared in their places among them,
// and its calls recorded.
void SourceReader::printFindings(WorkerScan& scan) {
  position_ = SourcePosition{&scan.record, scan.path, 1};
  const Dialect dialect = Dialect::from(options_);
  std::size_t printed = 0;
  for (Recogniser::PendingDefinition& definition : scan.deferred.definitions) {
    console_.printKept(scan.kept, printed, definition.keptBefore);
    printed = definition.keptBefore;
    position_.line = definition.line;
    Recogniser::declareDefinition(items_, dialect, std::move(definition.name), definition.status,
                                  SourceSite{&scan.record, definition.line});
  }
  console_.printKept(scan.kept, printed, scan.kept.size());
  items_.linkCalls(scan.deferred.calls);  // their callers' lists were filled on the worker
  if (scan.completed) scan.record.size = static_cast<std::uint32_t>(scan.file.size());
}

void SourceReader::finishAll() {
  while (!inFlight_.empty()) finishOldest();
}

void SourceReader::dropScans() {
  workers_.reset();  // scans not started are dropped, and those running joined
  inFlight_.clear();
}

void SourceReader::scan(ByteSource& source, SourceFileRecord& record, bool firstScan) {
  // The size of the file as it was opened; a text of a test has none.
  if (scanIn(ScanPlace{position_, console_, text_, nullptr}, source, record, firstScan) && !position_.path.empty())
    record.size = static_cast<std::uint32_t>(source.expectedSize());
}

bool SourceReader::scanIn(ScanPlace place, ByteSource& source, SourceFileRecord& record, bool firstScan) {
  Scanner scanner(source, place.text, place.position, place.console, options_, firstScan);
  Dialect dialect = Dialect::from(options_);
  Recogniser recogniser(scanner, items_, record, dialect, lambdaCounter_, place.deferred);
  try {
    recogniser.findDefinitions();
  } catch (const ScanStopped&) {
    // A symbol too long for the token buffer: the file keeps its former figures and marks.
    return false;
  }
  // The warning before the figures: a scan that stops at what it prints leaves the file's
  // figures and marks as they were.
  if (scanner.depth() > 0 && options_.warnClass1()) {
    if (dialect.modern)
      place.console.WarningMessage("unexpected EOF - unbalanced parentheses (list opened at line %u)",
                                   static_cast<unsigned>(scanner.oldestOpenLine()));
    else
      place.console.WarningMessage("unexpected EOF - unbalanced parentheses");
  }
  record.lines = scanner.line();
  record.commentBytes = scanner.commentBytes();
  record.marks |= record.has(kReadMark) ? kPass2ReadMark : kReadMark;
  return true;
}

void SourceReader::scanText(std::string text, bool firstScan) {
  finishAll();
  TextByteSource source(std::move(text));
  SourceFileRecord& record = position_.file ? *position_.file : sources_.FindOrAddSourceFile(position_.path);
  position_.file = &record;
  scan(source, record, firstScan);
}

void SourceReader::passTwo() {
  finishAll();
  const std::vector<SourceFileRecord*> registered = sources_.records();
  for (SourceFileRecord* record : registered)
    if (!record->name.empty()) {
      timer_.addTo(Phase::Other);
      scanRecordedFile(*record);
    }
  finishAll();
}

SourceSite SourceReader::userDefinedSite() { return SourceSite{&sources_.userDefinedPlace(), 0}; }

void SourceReader::declareExternals(NameList& externalNames) {
  finishAll();
  for (const std::string& name : externalNames.entries())
    items_.placeAtUserDefinedPlace(items_.declareItem(name, kExternalStatus, userDefinedSite()));
  externalNames.clear();
}

void SourceReader::linkDefinition(const std::string& name1, const std::string& name2) {
  finishAll();
  items_.linkNames(name2, name1, kLinkedStatus | kMacroStatus, userDefinedSite());
  if (ItemRecord* alias = items_.findItem(name1)) items_.placeAtUserDefinedPlace(*alias);
}

}  // namespace kav
