#pragma once
// How the fuzz targets cut an input into several texts: at every NUL byte.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline std::vector<std::string> segmentsOf(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> segments(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0)
      segments.emplace_back();
    else
      segments.back() += static_cast<char>(data[i]);
  }
  return segments;
}
