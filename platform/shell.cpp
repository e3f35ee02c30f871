/*
 * Hands command lines to a forked /bin/sh and wildcard patterns to fnmatch.
 */
#include "platform/shell.h"

#include <fnmatch.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

int runCommandLine(const std::string& commandLine) {
  pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    execl("/bin/sh", "sh", "-c", commandLine.c_str(), static_cast<char*>(nullptr));
    // Reached only when execl fails; exit() could write out the parent's copied stdio buffers
    // again.
    _exit(127);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0)
    if (errno != EINTR) return -1;
  // A shell killed by a signal gives -1, like a failed fork.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool matchesShellPattern(const std::string& pattern, const std::string& text) {
  return fnmatch(pattern.c_str(), text.c_str(), 0) == 0;
}

}  // namespace platform
