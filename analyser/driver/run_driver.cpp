// The analyser's main sequence: options, the two analysis passes, the output files and their
// reports, the closing steps and the runtime information.

#include <cstdio>
#include <memory>
#include <new>

#include "analyser/core/fatal_stop.h"
#include "analyser/database/database_reader.h"
#include "analyser/driver/file_information.h"
#include "analyser/driver/help_screen.h"
#include "analyser/driver/option_reader.h"
#include "analyser/driver/output_plan.h"
#include "analyser/driver/run.h"
#include "analyser/driver/source_arguments.h"
#include "analyser/hypertext/html_pages.h"
#include "analyser/hypertext/report_frames.h"
#include "analyser/hypertext/rtf_topics.h"
#include "analyser/reports/report_run.h"
#include "analyser/reports/summary.h"
#include "platform/banners.h"
#include "platform/clock.h"
#include "platform/dos_path.h"

namespace kav {

Run::Run(platform::Keyboard& keyboard, platform::FileSystem& fileSystem)
    : keyboard(keyboard),
      fileSystem(fileSystem),
      console(keyboard, position),
      boxes(console, options.boxCharacters),
      sources(fileSystem),
      items(console, options),
      reader(options, console, sources, position, items, timer) {}

OutputSet RunOutputs::openFiles() {
  OutputSet set;
  set.plain = outputFile();
  for (std::size_t page = 0; page < html.size(); ++page) set.html[page] = html[page].isOpen() ? &html[page] : nullptr;
  set.rtf = rtf.isOpen() ? &rtf : nullptr;
  return set;
}

ReportContext Run::reportContext() {
  return ReportContext{options, items, sources, console, boxes, keyboard, timer, outputs.openFiles(), contextNumbers};
}

namespace {

// The run ends early, in order, with its status unchanged.
struct EndRun {};

void readOptions(Run& run, std::vector<std::string>& arguments) {
  OptionReader reader(run.options, run.console, run.fileSystem,
                      [&run](const std::string& name1, const std::string& name2) {
                        run.reader.linkDefinition(name1, name2);
                      });
  reader.ReadEnvironmentOptions(
      platform::kAnalyserName, " ", [&reader](const std::string& token) { reader.ReadEnvironmentToken(token); }, false);
  reader.ReadArguments(arguments);
}

// Two outputs that are one file would be written at two offsets at once: the run ends in order
// before anything is written. The three pairs of the output file, the call tree page and the RTF
// file have their own messages.
void checkOutputNames(Run& run, const OutputPlan& plan) {
  auto clash = plan.firstClash();
  if (!clash) return;
  const std::string first = clash->first->kind, second = clash->second->kind;
  if (first == "output file" && second == "HTML-output file")
    run.console.ScreenPrint("error: identical names for output file and HTML-output file\n");
  else if (first == "output file" && second == "RTF-output file")
    run.console.ScreenPrint("error: identical names for output file and RTF-output file\n");
  else if (first == "HTML-output file" && second == "RTF-output file")
    run.console.ScreenPrint("error: identical names for HTML-output file and RTF-output file\n");
  else
    run.console.ScreenPrint("error: identical names for %s and %s\n", first.c_str(), second.c_str());
  throw EndRun{};
}

// A run never reads what it writes: a pattern passes over its outputs, the log named as a source
// is not read, and another output named as a source ends the run before any output is opened.
void readSource(Run& run, const OutputPlan& plan, const std::string& path, SourceNaming naming,
                const platform::FileStatus* status) {
  if (const PlannedOutput* output = plan.outputAt(path, status)) {
    if (naming == SourceNaming::Found) return;
    const std::string name = platform::upperAscii(path);
    if (output->isLog()) {
      run.console.ScreenPrint("warning: source file %s is the log file of this run, not read\n", name.c_str());
      return;
    }
    run.console.ProgressPrint("error: source file %s is the %s %s of this run - execution stopped\n", name.c_str(),
                              output->kind, output->name.c_str());
    throw FatalStop{};
  }
  run.reader.scanSourceFile(path, status);
}

void readDatabase(Run& run) {
  run.timer.addTo(Phase::Other);
  DatabaseReader(run.options, run.items, run.sources, run.console, run.fileSystem, run.position).readDatabase();
  run.timer.addTo(Phase::DatabaseRead);
}

void analyse(Run& run, const OutputPlan& plan, const std::vector<std::string>& arguments) {
  if (run.options.g) readDatabase(run);
  run.reader.declareExternals(run.options.externalNames);

  run.console.ProgressPrint("**** analysis pass 1 of 2 ****\n");
  SourceArgumentExpander expander(run.console, run.fileSystem, run.options.sourceEcho,
                                  [&](const std::string& path, SourceNaming naming, const platform::FileStatus* status) {
                                    readSource(run, plan, path, naming, status);
                                  });
  for (const std::string& argument : arguments) {
    if (argument.empty()) continue;
    if (argument[0] == '@')
      expander.ReadSourceListFile(std::string_view(argument).substr(1));
    else
      expander.ExpandSourceArgument(argument);
  }

  run.console.ProgressPrint("**** analysis pass 2 of 2 ****\n");
  run.reader.passTwo();

  if (!run.sources.anyRead()) {
    run.console.ScreenPrint("nothing to do!\n");
    throw EndRun{};
  }
  run.timer.addTo(Phase::Other);
  run.console.ProgressPrint("\n");
  run.contextNumbers = ContextNumbers::forItems(run.items.itemCount());
}

// An output file that could not be opened ends the run in order, after the message with the
// system's reason; the closing steps close the files opened before it.
void endUnlessOpened(Run& run, bool opened, const platform::OutputFile& file, const char* message,
                     const std::string& name) {
  if (opened) return;
  run.console.ScreenPrint(message, name.c_str(), file.errorText().c_str());
  throw EndRun{};
}

// The output file, the report pages and the RTF file take the bulk of the run's output.
void writeInBackground(Run& run, platform::OutputFile& file) {
  file.writeInBackground();
  run.console.watchReportFile(file);
}

void openOutputFiles(Run& run) {
  RunOutputs& outputs = run.outputs;
  const RunOptions& options = run.options;
  const std::string& outputName = options.outputFileName;
  endUnlessOpened(run, outputs.output.open(outputName, platform::StreamMode::Text, false, kOutputBuffer),
                  outputs.output, "\nerror opening output file %s: %s", outputName);
  run.console.ProgressPrint("writing output file %s", outputName.c_str());
  if (run.items.itemCount() > 0 && options.HTML) {
    for (std::size_t page = 0; page < outputs.html.size(); ++page)
      endUnlessOpened(run, openPage(outputs.html[page], kHtmlReportPages[page]), outputs.html[page],
                      "\nerror opening HTML output file %s: %s", kHtmlReportPages[page]);
    run.console.ProgressPrint(", HTML-output files");
  }
  if (run.items.itemCount() > 0 && options.RTF) {
    const std::string& rtfName = options.rtfFileName;
    endUnlessOpened(run, outputs.rtf.open(rtfName, platform::StreamMode::Text, false, kHypertextBuffer), outputs.rtf,
                    "\nerror opening RTF output file %s: %s", rtfName);
    run.console.ProgressPrint(", RTF-output file %s", rtfName.c_str());
  }
  for (platform::OutputFile* file : {&outputs.output, &outputs.rtf})
    if (file->isOpen()) writeInBackground(run, *file);
  for (platform::OutputFile& page : outputs.html)
    if (page.isOpen()) writeInBackground(run, page);
  run.console.ProgressPrint("\n");
}

// The call tree page ended, the report pages closed and the navigation pages written; the RTF
// document ended and closed, and its help project written. The report run's files tell how far
// their frames stand.
void finishHypertext(Run& run, OutputSet& outputs) {
  ReportFrames frames(run.console, run.contextNumbers);
  if (outputs.htmlPage(kCallTreePage)) {
    frames.endCallTreePage(outputs);
    for (platform::OutputFile& page : run.outputs.html) run.console.CloseReportFile(page);
    frames.pages().writeNavigationPages();
  }
  if (outputs.rtf) {
    frames.endDocument(outputs, platform::kAnalyserName);
    run.console.CloseReportFile(run.outputs.rtf);
    writeHelpProject(run.console, run.options.rtfFileName);
  }
}

void writeOutputs(Run& run) {
  RunOutputs& outputs = run.outputs;
  if (!run.options.N) {
    openOutputFiles(run);
    run.boxes.WriteOutputPreamble(outputs.outputFile(),
                                  platform::dateText(platform::calendarFields(platform::currentTime())));
    writeStatusLegend(run.boxes, outputs.outputFile());
    if (run.options.cmdline) WriteCommandLineSection(run);
  }
  ReportContext context = run.reportContext();
  reportRun(context);
  finishHypertext(run, context.outputs);
  if (!run.options.N) {
    WriteFileInformation(run, "functions", run.options.p);
    run.console.CloseReportFile(outputs.output);
  }
  run.timer.addTo(Phase::Output);
}

void runSteps(Run& run, std::vector<std::string>& arguments) {
  readOptions(run, arguments);
  const OutputPlan plan(run.options, run.console.logOpen());
  checkOutputNames(run, plan);
  analyse(run, plan, arguments);
  writeOutputs(run);
}

// A run whose tables are left to the system, kept where a leak checker sees it until the
// process ends.
Run* runLeftToSystem = nullptr;

// Tables released and every file flushed and closed; a last write that fails is a full disk.
bool closingSteps(Run& run, RunMemory memory) {
  bool written = true;
  if (memory == RunMemory::Release) {
    run.items.releaseTables();
    run.sources.clear();
  }
  written &= run.console.closeChecked(run.outputs.output);
  for (platform::OutputFile& page : run.outputs.html) written &= run.console.closeChecked(page);
  written &= run.console.closeChecked(run.outputs.rtf);
  written &= run.console.closeLog();
  run.timer.addTo(Phase::Other);
  return written;
}

void printRuntimeInformation(Run& run) {
  struct Line {
    const char* label;
    std::int32_t milliseconds;
  };
  const RunTimer& timer = run.timer;
  const Line lines[] = {
      {"analysis", timer.phase(Phase::Analysis)},         {"output", timer.phase(Phase::Output)},
      {"database read", timer.phase(Phase::DatabaseRead)}, {"database write", timer.phase(Phase::DatabaseWrite)},
      {"other stuff", timer.phase(Phase::Other)},          {"total run", timer.total()},
  };
  run.console.ScreenPrint("\nRuntime information [min:sec.msec]\n");
  for (const Line& line : lines) {
    long ms = line.milliseconds;
    run.console.ScreenPrint("time for %-20s %3ld:%02ld.%03ld\n", line.label, ms / 60000, ms % 60000 / 1000, ms % 1000);
  }
}

}  // namespace

int RunAnalyser(std::vector<std::string> arguments, platform::Keyboard& keyboard, platform::FileSystem& fileSystem,
                RunMemory memory) {
  std::uint16_t status = 0;
  platform::useGmtTimeZone();
  auto owned = std::make_unique<Run>(keyboard, fileSystem);
  Run& run = *owned;
  run.timer.addTo(Phase::Other);
  try {
    try {
      run.console.ScreenPrint("%s\n\n", platform::kAnalyserBanner);
      if (arguments.empty())
        PrintHelpScreen(run.console);
      else
        runSteps(run, arguments);
    } catch (const std::bad_alloc&) {
      run.console.OutOfMemoryStop();
    }
  } catch (const EndRun&) {
  } catch (const FatalStop&) {
    status = 1;
  }
  if (!closingSteps(run, memory)) status = 1;
  if (status == 0 && run.options.time) printRuntimeInformation(run);
  std::fflush(stdout);
  std::fflush(stderr);
  if (memory == RunMemory::LeaveToSystem) runLeftToSystem = owned.release();
  return status;
}

}  // namespace kav
