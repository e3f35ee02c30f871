#include "analyser/hypertext/html_pages.h"

namespace kav {

bool openPage(platform::OutputFile& file, std::string_view name) {
  if (file.open(name, platform::StreamMode::Text)) return true;
  std::string_view shortened = name.empty() ? name : name.substr(0, name.size() - 1);
  return file.open(shortened, platform::StreamMode::Text);
}

}  // namespace kav
