#include "platform/descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace platform {

void openClosedStandardDescriptors() {
  for (int descriptor = 0; descriptor <= 2; ++descriptor) {
    if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
    // Opened in order, so the lowest free number is the one that is missing.
    int opened = open("/dev/null", descriptor == 0 ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != descriptor) {
      dup2(opened, descriptor);
      close(opened);
    }
  }
}

void bufferStandardOutput() { std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16); }

void bufferStandardError() {
  if (!isatty(STDERR_FILENO)) std::setvbuf(stderr, nullptr, _IOFBF, 1 << 16);
}

}  // namespace platform
