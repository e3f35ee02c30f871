#include <string>
#include <vector>

#include "navigator/navigator.h"

int main(int argc, char** argv) { return kavn::RunNavigator(std::vector<std::string>(argv + 1, argv + argc)); }
