#pragma once
// The names, version and banner texts of both programs, as they appear in every output.

namespace platform {

inline constexpr const char* kVersion = "1.35";

inline constexpr const char* kAnalyserName = "KAV";
inline constexpr const char* kAnalyserBanner =
    "KAV(TM) LISP/SCHEME Call Tree Analyser  Version 1.35  (c) 2026 the KAV team";
inline constexpr const char* kAnalyserTitle = "KAV(TM) LISP/SCHEME Call Tree Analyser";

inline constexpr const char* kNavigatorName = "KAVN";
inline constexpr const char* kNavigatorBanner =
    "KAVN(TM) LISP/SCHEME Navigator  Version 1.35  (c) 2026 the KAV team";

// The exporter is a Linux tool of today and goes by its command's name.
inline constexpr const char* kExporterName = "kavx";

}  // namespace platform
