#pragma once
// The navigator: one query on the analyser's database per run.

#include <string>
#include <vector>

#include "navigator/locations.h"
#include "platform/file_system.h"
#include "platform/keyboard.h"

namespace kavn {

// What a run uses of its surroundings: the keyboard of the questions, the files, the shell
// that starts the editor.
struct NavigatorServices {
  platform::Keyboard& keyboard;
  platform::FileSystem& fileSystem;
  CommandRunner runCommand;
};

// One whole run over the command-line arguments (without the program name); returns the
// exit code.
int RunNavigator(const std::vector<std::string>& arguments, const NavigatorServices& services);
// The same with this process's keyboard, files and shell.
int RunNavigator(const std::vector<std::string>& arguments);

}  // namespace kavn
