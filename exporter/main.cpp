/*
 * Hands the arguments to the exporter once the standard descriptors are open.
 */
#include <string>
#include <vector>

#include "exporter/exporter.h"
#include "platform/descriptors.h"

int main(int argc, char** argv) {
  platform::openClosedStandardDescriptors();
  return kavx::RunExporter(std::vector<std::string>(argv + 1, argv + argc));
}
