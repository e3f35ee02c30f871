/*
 * Hands the arguments to the navigator once the standard descriptors are open.
 */
#include <string>
#include <vector>

#include "navigator/navigator.h"
#include "platform/descriptors.h"

int main(int argc, char** argv) {
  platform::openClosedStandardDescriptors();
  return kavn::RunNavigator(std::vector<std::string>(argv + 1, argv + argc));
}
