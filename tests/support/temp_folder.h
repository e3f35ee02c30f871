#pragma once
// A fresh folder as the current directory for the length of a test, with file bytes in and out.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/dos_path.h"

namespace kav::testing {

namespace fs = std::filesystem;

class TempFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/kav-dbf-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    previous_ = fs::current_path();
    fs::current_path(root_);
  }
  void TearDown() override {
    fs::current_path(previous_);
    fs::remove_all(root_);
  }
  // The DOS path of a file in the folder.
  std::string dos(const std::string& name) const { return "C:" + (root_ / name).string(); }
  void writeBytes(const std::string& name, const std::string& bytes) {
    std::ofstream(root_ / name, std::ios::binary) << bytes;
    platform::forgetDirectory(root_.string());
  }
  std::string readBytes(const std::string& name) const {
    std::ifstream in(root_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool exists(const std::string& name) const { return fs::exists(root_ / name); }

  fs::path root_, previous_;
};

}  // namespace kav::testing
