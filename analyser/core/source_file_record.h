#pragma once
// One distinct source file of the run, and the position of the scan in progress.

#include <cstdint>
#include <string>

namespace kav {

enum SourceFileMark : std::uint16_t {
  kReadMark = 0x0001,           // read in pass 1
  kShowDirectoryMark = 0x0004,  // reports print the directory to tell same-named files apart
  kPass2ReadMark = 0x0008,      // read in pass 2
  kListedFunctionMark = 0x0010,
  kHtmlLinkedMark = 0x0020,
  kRtfLinkedMark = 0x0040,
};

inline constexpr const char* kUserDefinedPlace = "user defined name";

struct SourceFileRecord {
  std::string directory;  // "C:/WORK/SRC/", upper case; "user defined name" for the -D/-E place
  std::string name;       // "MAIN.LSP"
  std::uint32_t timeStamp = 0;
  std::uint32_t size = 0;
  std::uint32_t commentBytes = 0;
  std::uint32_t lines = 0;  // 32-bit: real programs have files of more than 65535 lines
  std::uint16_t functionCount = 0;
  std::uint16_t redefinitionCount = 0;
  std::uint16_t marks = 0;
  std::uint16_t number = 0;  // 1-based after the numbering, 0 before
  bool timeStampNoted = false;  // taken from the status the file was named with

  bool has(SourceFileMark mark) const { return (marks & mark) != 0; }
  bool isUserDefinedPlace() const { return directory == kUserDefinedPlace; }
  // The directory when the reports must tell this file from a namesake, else nothing.
  const char* shownDirectory() const { return has(kShowDirectoryMark) ? directory.c_str() : ""; }
};

// A place in a source: where a name is defined, called or defined again.
struct SourceSite {
  SourceFileRecord* file = nullptr;
  std::uint32_t line = 0;
};

// Where the analyser reads now: set by the scanner and by the database reader, read by the
// prefix of warning and error messages.
struct SourcePosition {
  SourceFileRecord* file = nullptr;
  std::string path;  // directory and name; empty when nothing is being read
  std::uint32_t line = 0;
};

}  // namespace kav
