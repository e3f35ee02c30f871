#pragma once
// A run over a fake file system and scripted keys, for unit tests.

#include <string>
#include <vector>

#include "analyser/run/run.h"
#include "platform/fake_file_system.h"
#include "platform/keyboard.h"

namespace kav::testing {

struct TestRun {
  explicit TestRun(std::string keys = "", std::string currentDirectory = "C:\\WORK")
      : keyboard(std::move(keys)), fileSystem(std::move(currentDirectory)), run(keyboard, fileSystem) {}

  platform::ScriptedKeyboard keyboard;
  platform::FakeFileSystem fileSystem;
  Run run;
};

}  // namespace kav::testing
