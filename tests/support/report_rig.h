#pragma once
// The run's objects up to the reports: the context a report run gets, with the plain output
// file that a test may attach.

#include "analyser/hypertext/rtf_topics.h"
#include "analyser/reports/report_context.h"
#include "platform/streams.h"
#include "tests/support/analysis_rig.h"

namespace kav::testing {

struct ReportRun : AnalysisRun {
  using AnalysisRun::AnalysisRun;

  ReportContext reportContext() {
    OutputSet files;
    files.plain = output.isOpen() ? &output : nullptr;
    return ReportContext{options, items, sources, console, boxes, keyboard, timer, files,
                         ContextNumbers::forItems(items.itemCount())};
  }

  platform::OutputFile output;
};

using ReportRig = Rig<ReportRun>;

}  // namespace kav::testing
