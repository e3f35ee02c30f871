#pragma once
// Where a definition lies, as the navigator prints it, and what it does with it: the location
// in a form of the user's (batch mode, the editor command) and the edit dialogue.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "dbf/dbf_table.h"
#include "navigator/output.h"
#include "platform/file_system.h"
#include "platform/keyboard.h"

namespace kavn {

// The longest command line or location a form may give.
inline constexpr std::size_t kCommandLimit = 199;

// The form filled with the line and the file name: "%d" takes the line and "%s" the name,
// each once, in the order they stand in the form ("%%" gives "%"); a form with neither is
// followed by a blank and the name. Any other "%" is kept as it stands.
std::string fillForm(std::string_view form, std::string_view name, std::int64_t line);

// The shell runs a command line and waits for its end.
using CommandRunner = std::function<int(const std::string& commandLine)>;

struct LocationServices {
  NavigatorOutput& out;
  platform::Keyboard& keyboard;
  platform::FileSystem& fileSystem;
  CommandRunner runCommand;
};

// Writes the filled form as a line, or with run hands it to the shell. The started program
// gets the file's host path, quoted for the shell, in place of the DOS name, so that a Linux
// editor can open it and no file name from a database can run a command of its own. An empty
// form does nothing; a form that gives more than 199 characters is refused.
void formatLocation(const LocationServices& services, std::string_view form, const std::string& fullName,
                    std::int64_t line, bool run);

// Y, N or Q, echoed in upper case; at the end of input Q.
char ask(const LocationServices& services);

}  // namespace kavn
