/*
 * Keeps the table of export formats in help order and looks one up by its exact name, giving null
 * for an unknown one.
 */
#include "exporter/export_format.h"

#include <array>

namespace kavx {

namespace {

constexpr std::array<const ExportFormat*, 4> kFormats = {&kDotFormat, &kJsonFormat, &kCtagsFormat, &kEtagsFormat};

}  // namespace

std::span<const ExportFormat* const> exportFormats() { return kFormats; }

const ExportFormat* findFormat(std::string_view name) {
  for (const ExportFormat* format : kFormats)
    if (format->name == name) return format;
  return nullptr;
}

}  // namespace kavx
