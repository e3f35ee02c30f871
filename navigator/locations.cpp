/*
 * Fills a form with a file name and line, then prints the result or runs it as a command, and puts
 * the yes, no or quit question. formatLocation chooses the name first, as it stands for printing
 * or as a quoted host path for the shell, and passes it to fillForm. Output is flushed before a
 * program starts or a key is read.
 */
#include "navigator/locations.h"

#include <optional>

#include "platform/dos_path.h"
#include "platform/question.h"

namespace kavn {

namespace {

// The host path of the file a DOS name gives, in single quotes for the shell; a name of no
// host file (another drive) is quoted as it stands.
std::string quotedHostPath(const std::string& dosName) {
  std::optional<std::string> host = platform::hostPath(dosName);
  const std::string& path = host ? *host : dosName;
  std::string quoted = "'";
  for (char c : path) {
    // A single quote cannot stand inside single quotes, so the quoting is closed, an escaped quote
    // added and the quoting reopened: it's becomes 'it'\''s'.
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted += c;
  }
  return quoted + "'";
}

}  // namespace

std::string fillForm(std::string_view form, std::string_view name, std::int64_t line) {
  const std::string lineText = std::to_string(line);
  std::string filled;
  bool lineUsed = false, nameUsed = false;
  for (std::size_t i = 0; i < form.size(); ++i) {
    if (form[i] == '%' && i + 1 < form.size()) {
      const char conversion = form[i + 1];
      if (conversion == '%') {
        filled += '%';
        ++i;
        continue;
      }
      if (conversion == 'd' && !lineUsed) {
        filled += lineText;
        lineUsed = true;
        ++i;
        continue;
      }
      if (conversion == 's' && !nameUsed) {
        filled += name;
        nameUsed = true;
        ++i;
        continue;
      }
    }
    filled += form[i];
  }
  if (lineUsed || nameUsed) return filled;
  std::string commandLine(form);
  commandLine += ' ';
  commandLine += name;
  return commandLine;
}

void formatLocation(const LocationServices& services, std::string_view form, const std::string& fullName,
                    std::int64_t line, bool run) {
  if (form.empty()) return;
  const std::string commandLine = fillForm(form, run ? quotedHostPath(fullName) : fullName, line);
  // The limit applies to the filled text, quotes included; exactly 199 characters still pass.
  if (commandLine.size() > kCommandLimit) {
    services.out.print("error - command line longer than %u characters\n", static_cast<unsigned>(kCommandLimit));
    return;
  }
  if (!run) {
    services.out.print("%s\n", commandLine.c_str());
    return;
  }
  services.out.flush();
  services.runCommand(commandLine);
}

char ask(const LocationServices& services) {
  services.out.flush();
  const char answer = platform::askChoice(services.keyboard, "YNQ", 'Q', platform::Discard::BeforeEachKey);
  services.out.print("%c\n", answer);
  return answer;
}

}  // namespace kavn
