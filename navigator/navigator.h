#pragma once
// The navigator: one query on the analyser's database per run.

#include <string>
#include <vector>

namespace kavn {

// One whole run over the command-line arguments (without the program name); returns the
// exit code.
int RunNavigator(const std::vector<std::string>& arguments);

}  // namespace kavn
