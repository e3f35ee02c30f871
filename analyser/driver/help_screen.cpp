/*
 * Prints the option help as three fixed pages with a key wait between one page and the next. Each
 * page is a constant array of entries, and a single template function walks an array, picks the
 * print call that fits the values an entry carries, and ends the line. Limits and default file
 * names come from shared constants, so the help text follows them when they change. Nothing here
 * reads or sets the options of the run.
 */
#include "analyser/driver/help_screen.h"

#include "analyser/core/run_options.h"
#include "platform/banners.h"

namespace kav {

namespace {

// A help line is printed with at most one text or two numbers filled in.
struct HelpLine {
  // Used as a format only when text or first is set; otherwise it is printed as plain data, and a
  // percent sign in it would need no doubling.
  const char* format;
  // Takes precedence over the numbers, so an entry that had both would print the text alone.
  const char* text = nullptr;
  // Zero means that no number is given, so a line cannot show 0 as its first value.
  unsigned first = 0;
  // The -dn line has one placeholder and leaves this at 0; the -Wlevel line uses both numbers.
  unsigned second = 0;
};

const HelpLine kPage1[] = {
    {"Syntax: KAV [options [$cmdfile]] <[+]file> <@filelist>"},
    {"-XSCHEME  assume SCHEME source code for analysis (default: LISP)"},
    {"-defmacro recognize 'defmacro' in SCHEME source code"},
    {"-XLAMBDA  recognize 'lambda' keyword for unnamed function declaration"},
    {"-R        display the function tree hierarchy in reverse order as a list of"},
    {"          the calling functions of the referenced basic function"},
    {"-mname    start with function 'name' (-mname) or topmost (-m+)"},
    {"-a        list all functions (also previously referenced functions)"},
    {"-f        display in short form, only function names, no elements"},
    {"-iname    ignore function member 'name' in output calltree"},
    {"-noundef  ignore undefined functions in output calltree"},
    {"-u        list undefined functions"},
    {"-l[1]     list functions only once in case of consecutive calls, -l1 lists"},
    {"          only once for every function body"},
    {"-n[a]     display the most critical function call path, 'a' displays for"},
    {"          all functions without callers (descending order)"},
    {"-c[s]     number of calls to each function, 's' sorts by number of calls"},
    {"-Z[s]     list callers/members for each function, 's' sorts by number of calls"},
    {"-z        function call file reference"},
    {"-C[s]     list of files with function tables, 's' sorts by line numbers"},
    {"-y        file cross link list"},
};

// The values are positional: a line with numbers has to put nullptr in the place of the text
// first. The -Wlevel line passes its maximum twice, once for the range and once for the default.
const HelpLine kPage2[] = {
    {"-S[..]    specifies name (-Sname) or file with names (-S@namelist) of"},
    {"          functions to search for and to dump"},
    {"-Q[..]    specifies name (-Qname) or file with names (-Q@namelist) of source"},
    {"          files to dump contents"},
    {"-D[..]    specifies names (-Dname1=name2) or file with names (-D@namelist) of"},
    {"          functions which should be linked together"},
    {"-E[..]    specifies name (-Ename) or file with names (-E@namelist) of"},
    {"          external (builtin) functions"},
    {"-dn       limitation of the maximum function nestinglevel (n <= %u)", nullptr, kMaximumNestingLevel},
    {"-ofile    output to 'file' (default file: '%s')", kDefaultOutputFile},
    {"-N        do not write output file"},
    {"-L[L][+]  redirect screen output to file '%s', '+' writes to screen", kLogFileName},
    {"          and file, -LL[+] appends to existing file"},
    {"-Wlevel   set error message and warning level: 0...%u (default: %u)", nullptr, kMaximumWarningLevel,
     kMaximumWarningLevel},
    {"-charwarn warning if illegal characters are found in the source code"},
    {"-F        use ASCII characters for calltree output, default: semigraphic"},
    {"-RATIONAL generate Rational Rose Petal files for callgraph visualisation"},
    {"-TAGS[x]  generate TAGS file, 'x' is optional filename (default: TAGS)"},
    {"-HTML     generate HTML files"},
    {"-RTF[x]   generate RTF file, 'x' is optional filename (default: %s)", kDefaultRtfFile},
    {"-e[char]  generate formatted text-files with function and file list"},
    {"-G[name]  generate database, use 'name' as base name for database files"},
    {"-g[name]  read database, use 'name' as base name for database files"},
};

// The entry with the empty format prints as a blank line, since the line end is added separately.
const HelpLine kPage3[] = {
    {"-touch    touch file information in database if not up-to-date"},
    {"-cmdline  print command line information to output file"},
    {"-time     print runtime information"},
    {"-?        user help information, same as -h[elp]"},
    {"cmdfile   file(s) with (additional) command line options"},
    {"[+]file   source file(s), '+' searches also subdirectories for given file"},
    {"filelist  file(s) with list of source file(s), wildcards accepted"},
    {""},
    {"The use of command line wildcards '*' and '?' is possible."},
    {"Options can be stored in environment variable '%s' (use space as delimiter).", platform::kAnalyserName},
};

// The array length is deduced, so a line can be added to a page without keeping a count.
template <std::size_t N>
void printPage(Console& console, const HelpLine (&page)[N]) {
  for (const HelpLine& line : page) {
    if (line.text != nullptr)
      console.ScreenPrint(line.format, line.text);
    else if (line.first != 0)
      console.ScreenPrint(line.format, line.first, line.second);
    else
      console.ScreenPrint("%s", line.format);
    // The entries carry no line end of their own; all three branches rely on this one.
    console.ScreenPrint("\n");
  }
}

}  // namespace

// There is no wait after the last page, so control returns to the caller at once.
void PrintHelpScreen(Console& console) {
  printPage(console, kPage1);
  console.WaitForKey();
  printPage(console, kPage2);
  console.WaitForKey();
  printPage(console, kPage3);
}

}  // namespace kav
