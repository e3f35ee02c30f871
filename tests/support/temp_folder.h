#pragma once
// A fresh host folder as the current directory for the length of a test, as a fixture.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "tests/support/host_folder.h"

namespace kav::testing {

class TempFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.emplace();
    root_ = folder_->root();
  }
  void TearDown() override { folder_.reset(); }

  std::string dos(const std::string& name) const { return folder_->dos(name); }
  void writeBytes(const std::string& name, const std::string& bytes) { folder_->write(name, bytes); }
  std::string readBytes(const std::string& name) const { return folder_->read(name); }
  bool exists(const std::string& name) const { return folder_->exists(name); }

  std::filesystem::path root_;

 private:
  std::optional<HostFolder> folder_;
};

}  // namespace kav::testing
