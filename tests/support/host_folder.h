#pragma once
// A fresh folder on the host that is the current directory while the object lives, for tests
// of code that creates its files there.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "platform/dos_path.h"

namespace kav::testing {

class HostFolder {
 public:
  HostFolder() {
    char pattern[] = "/tmp/kav-unit-XXXXXX";
    if (mkdtemp(pattern) == nullptr) throw std::runtime_error("no temporary folder");
    root_ = pattern;
    // The resolver may have listed /tmp before this folder was made.
    platform::forgetDirectory(root_.parent_path().string());
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(root_);
  }
  ~HostFolder() {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(root_);
  }
  HostFolder(const HostFolder&) = delete;
  HostFolder& operator=(const HostFolder&) = delete;

  const std::filesystem::path& root() const { return root_; }
  void write(const std::string& name, const std::string& bytes) {
    std::filesystem::create_directories((root_ / name).parent_path());
    std::ofstream(root_ / name, std::ios::binary) << bytes;
    platform::forgetDirectory((root_ / name).parent_path().string());
  }
  void makeFolder(const std::string& name) {
    std::filesystem::create_directories(root_ / name);
    platform::forgetDirectory((root_ / name).parent_path().string());
  }
  std::string read(const std::string& name) const {
    std::ifstream in(root_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool exists(const std::string& name) const { return std::filesystem::exists(root_ / name); }
  // The file as the analyser names it: "C:" and the host path.
  std::string dos(const std::string& name) const { return "C:" + root_.string() + "/" + name; }

 private:
  std::filesystem::path root_, previous_;
};

}  // namespace kav::testing
