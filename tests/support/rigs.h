#pragma once
// The objects of a run, layer by layer as the run driver builds them, over a fake file system
// and scripted keys: each library's unit tests build the layers they need and nothing above.

#include <string>
#include <string_view>

#include "analyser/core/boxes.h"
#include "analyser/core/console.h"
#include "analyser/core/run_options.h"
#include "analyser/core/source_registry.h"
#include "tests/support/fake_file_system.h"
#include "tests/support/scripted_keyboard.h"

namespace kav::testing {

struct CoreRun {
  CoreRun(platform::Keyboard& keyboard, platform::FileSystem& fileSystem)
      : keyboard(keyboard),
        fileSystem(fileSystem),
        console(keyboard, position),
        boxes(console, options.boxCharacters),
        sources(fileSystem) {}

  platform::Keyboard& keyboard;
  platform::FileSystem& fileSystem;
  RunOptions options;
  SourcePosition position;
  Console console;
  Boxes boxes;
  SourceRegistry sources;
};

template <typename Objects>
struct Rig {
  explicit Rig(std::string keys = "", std::string currentDirectory = "C:\\WORK")
      : keyboard(std::move(keys)), fileSystem(std::move(currentDirectory)), run(keyboard, fileSystem) {}

  platform::ScriptedKeyboard keyboard;
  platform::FakeFileSystem fileSystem;
  Objects run;
};

using CoreRig = Rig<CoreRun>;

}  // namespace kav::testing
