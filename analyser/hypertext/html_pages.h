#pragma once
// The HTML document set: the names of its pages and how a page file is opened.

#include <string_view>

#include "platform/streams.h"

namespace kav {

// The four HTML report pages, open while the reports are written.
enum HtmlPage { kCallTreePage = 0, kNamesPage, kFilesPage, kCrossReferencePage };
inline constexpr int kHtmlReportPageCount = 4;
inline constexpr const char* kHtmlReportPages[kHtmlReportPageCount] = {"KAV.HTM", "KAVNAMES.HTM", "KAVFILES.HTM",
                                                                      "KAVXREF.HTM"};

// Creates a page; when that fails, once more under the name without its last character.
bool openPage(platform::OutputFile& file, std::string_view name);

}  // namespace kav
