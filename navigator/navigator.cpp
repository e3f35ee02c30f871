// The navigator's command line. Until its database queries are built, every invocation answers
// with the banner and the help text.

#include "navigator/navigator.h"

#include <cstdio>

#include "platform/banners.h"

namespace kavn {

namespace {

void printHelp() {
  std::printf("\n%s\n\n", platform::kNavigatorBanner);
  std::printf("Syntax: %s [options] pattern\n", platform::kNavigatorName);
  std::printf("-Eedit    editor invocation command 'edit'\n");
  std::printf("-F        display all source filenames\n");
  std::printf("-a        print all %ss\n", "function");
  std::printf("-B        print all %ss and their record #\n", "function");
  std::printf("-b[form]  batch mode, display location: 'file line' (or user defined 'form')\n");
  std::printf("-e        start editor and go to item (if found)\n");
  std::printf("-fname    assume database 'name'\n");
  std::printf("-r#       print location for record # (-r# pattern)\n");
  std::printf("-Ritem    print cross reference list (file line) for 'item'\n");
  std::printf("-Dfile    print contents list for 'file'\n");
  std::printf("-o[name]  print output to file 'name' (default: %s)\n", "KAVN.OUT");
  std::printf("pattern   search item, *pattern = substring, pattern* = startstring,\n");
  std::printf("          if pattern contains spaces, it must be 'quoted' like \"x y\"\n");
}

}  // namespace

int RunNavigator(const std::vector<std::string>&) {
  printHelp();
  return 0;
}

}  // namespace kavn
