#pragma once
// Reading the sources: one scan of one file, the second pass over every registered file, and
// the names that the -E and -D options declare before the first pass.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "analyser/analysis/item_tables.h"
#include "analyser/analysis/recogniser.h"
#include "analyser/analysis/scan_workers.h"
#include "analyser/analysis/scanner.h"
#include "analyser/core/console.h"
#include "analyser/core/run_options.h"
#include "analyser/core/run_timer.h"
#include "analyser/core/source_registry.h"
#include "platform/streams.h"

namespace kav {

class SourceReader {
 public:
  SourceReader(const RunOptions& options, Console& console, SourceRegistry& sources, SourcePosition& position,
               ItemTables& items, RunTimer& timer);
  ~SourceReader();
  SourceReader(const SourceReader&) = delete;
  SourceReader& operator=(const SourceReader&) = delete;

  // What a scan on a worker may print before it is done again in its turn instead: far more
  // than the warnings of any source, far less than those of a binary file.
  static constexpr std::size_t kKeptBytes = 256 * 1024;

  // Files are scanned on this many worker threads besides the run's own (0: on the run's
  // thread only), each keeping what it prints up to a number of bytes; what the run prints
  // and records is the same either way. The machine's cores decide it, unless this is called
  // before the first scan.
  void scanOnWorkers(unsigned workers, std::size_t keptBytes = kKeptBytes) {
    workerCount_ = workers;
    keptBytes_ = keptBytes;
  }

  // One scan of one file: definitions when the file was not read yet, else bodies. The scan
  // may still be running on a worker when this returns: its turn to print comes before
  // anything else is printed, and before pass 2 and the reports.
  // The status is the one the file was named with, where there is one.
  void scanSourceFile(std::string path, const platform::FileStatus* status = nullptr);
  // Scans every registered file again, in registration order; every scan is done on return.
  void passTwo();
  // Prints and records every scan still pending.
  void finishScans() { finishAll(); }
  // The -E names, as functions of the user-defined place.
  void declareExternals(NameList& externalNames);
  // A -D definition name1=name2: name1 shares the definition of name2.
  void linkDefinition(const std::string& name1, const std::string& name2);

  // Scans a text as if it were the file at the current position (for tests).
  void scanText(std::string text, bool firstScan);

 private:
  // Where a scan prints, counts its lines and puts its text: the run's own, or a worker's.
  struct ScanPlace {
    SourcePosition& position;
    Console& console;
    SourceText& text;
    Recogniser::Deferred* deferred;
  };
  struct WorkerScan;

  // The part of scanSourceFile after the file's record is found; pass 2 has the records.
  void scanRecordedFile(SourceFileRecord& record);
  void scanAlone(SourceFileRecord& record);
  void printOpenFailure(const std::string& path, const platform::InputFile& file);
  void printProcessing(const std::string& path);
  void scan(ByteSource& source, SourceFileRecord& record, bool firstScan);
  // False when the scan stopped at a symbol too long for the token buffer.
  bool scanIn(ScanPlace place, ByteSource& source, SourceFileRecord& record, bool firstScan);
  bool mayScanOnWorker(const SourceFileRecord& record) const;
  void startOnWorker(SourceFileRecord& record);
  void finishOldest();
  void printFindings(WorkerScan& scan);
  void finishAll();
  // The run stops: every pending scan is dropped unprinted.
  void dropScans();
  // Where the names of -D and -E lie: the user-defined place, line 0.
  SourceSite userDefinedSite();

  const RunOptions& options_;
  Console& console_;
  SourceRegistry& sources_;
  SourcePosition& position_;
  ItemTables& items_;
  RunTimer& timer_;
  std::uint16_t lambdaCounter_ = 0;
  // The text of the file being scanned; its memory serves every file of the run. Each worker
  // keeps one of its own.
  SourceText text_;
  std::vector<SourceText> workerTexts_;
  unsigned workerCount_;
  std::size_t keptBytes_ = kKeptBytes;
  // The scans handed to workers and not yet finished, oldest first. The workers are declared
  // after them, so they are joined before the scans their jobs refer to are freed.
  std::deque<std::unique_ptr<WorkerScan>> inFlight_;
  bool finishing_ = false;
  std::unique_ptr<ScanWorkers> workers_;
};

}  // namespace kav
