#include "platform/descriptors.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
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

bool standardStreamsShowOrder() {
  if (isatty(STDOUT_FILENO) || isatty(STDERR_FILENO)) return true;
  struct stat out, error;
  if (fstat(STDOUT_FILENO, &out) != 0 || fstat(STDERR_FILENO, &error) != 0) return true;
  if (out.st_dev != error.st_dev || out.st_ino != error.st_ino) return false;
  // The null device (character device 1, 3) keeps nothing whose order could be seen.
  const bool nullDevice = S_ISCHR(out.st_mode) && major(out.st_rdev) == 1 && minor(out.st_rdev) == 3;
  return !nullDevice;
}

}  // namespace platform
