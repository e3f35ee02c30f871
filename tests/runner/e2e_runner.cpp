// Runs one end-to-end case: copies its input files into a fresh temporary folder, runs the
// program there with the case's arguments, standard input and environment, and compares the
// standard output, standard error, exit status and every file the run left behind with the
// case's expected files, byte for byte.
//
// A case folder holds:
//   args        one argument a line (may be empty)
//   stdin       optional, the bytes given on standard input (empty when missing)
//   env         optional, NAME=VALUE lines; a NAME line alone removes the variable
//   setup       optional, a shell script run in the temporary folder before the program
//               (odd bytes, file times, links); $KAV_ANALYSER names the analyser, so a setup
//               can write a database for the run
//   check       optional, a shell script run in the temporary folder after the program, with
//               $KAV_ANALYSER too; its standard output must equal expected/check
//   changes     optional, names of files (one a line) that the run may write or change
//               without an expected file: the check script examines them (binary tables)
//   program     optional, "kavn" to run the navigator or "kavx" the exporter instead of the
//               analyser
//   closed      optional, standard descriptors (0, 1, 2; one a line) the program starts without
//   fixtures    optional, names of files or folders of tests/fixtures/ (one a line) copied into
//               the temporary folder as inputs of the run
//   README      one line naming the rule the case checks
//   expected/   stdout, stderr, exit and every output file; a missing stdout or stderr must be
//               empty, a missing exit means 0
//   everything else is an input file of the run.
// Shared fragments: "@@name@@" anywhere in args, stdin, env, setup or an expected file stands
// for the bytes of tests/fixtures/name (expanded before the placeholders below).
// Placeholders in expected files and arguments:
//   @CWD@                     the run folder as the analyser names it, "C:/TMP/KAV-E2E-1A2B3C/"
//   @cwd@                     the same in lower case
//   @BCWD@                    the same with backslashes, as the navigator prints it
//   @HOSTCWD@                 the run folder as the host names it, "/tmp/kav-e2e-1a2B3c/run/"
//   @CTIME@@@@@@@@@@@@@@@@@@  the 24-character date of the run, "Mon Dec 21 11:21:10 1996"
//   @MMDDYY@                  the date as "12/21/96" (month, day, years since 1900)
//   @MSEC@                    a time of the runtime information, "%3ld:%02ld.%03ld" ("  0:00.012")

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kTimeLimitSeconds = 60;
const std::set<std::string> kCaseFiles = {"args",   "stdin",    "env",      "setup",  "program", "check",
                                          "README", "expected", "fixtures", "closed", "changes"};
fs::path fixtureDirectory;
std::string hostDirectory;

std::string readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Replaces every "@@name@@" by the bytes of that fixture; fragments may hold fragments.
std::string expandFragments(std::string text, int depth = 0) {
  static const std::regex fragment("@@([A-Za-z0-9._/-]+)@@");
  std::string result;
  std::smatch match;
  while (std::regex_search(text, match, fragment)) {
    const fs::path file = fixtureDirectory / match[1].str();
    if (!fs::is_regular_file(file)) {
      std::cerr << "missing fixture " << file << "\n";
      std::exit(2);
    }
    result += match.prefix().str();
    result += depth < 8 ? expandFragments(readBytes(file), depth + 1) : readBytes(file);
    text = match.suffix().str();
  }
  return result + text;
}

// A case file or an expected file, with its fragments expanded.
std::string readFile(const fs::path& path) { return expandFragments(readBytes(path)); }

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::string line;
  std::istringstream in(text);
  while (std::getline(in, line)) result.push_back(line);
  return result;
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

struct Dates {
  std::string ctime, mmddyy;
};

Dates datesAt(std::time_t when) {
  std::tm fields;
  gmtime_r(&when, &fields);
  char ctimeText[64], mmddyy[32];
  std::strftime(ctimeText, sizeof ctimeText, "%a %b %e %H:%M:%S %Y", &fields);
  std::snprintf(mmddyy, sizeof mmddyy, "%02d/%02d/%02d", fields.tm_mon + 1, fields.tm_mday, fields.tm_year);
  return {ctimeText, mmddyy};
}

std::string fill(std::string text, const std::string& dosDirectory, const Dates& dates) {
  text = replaceAll(text, "@CWD@", dosDirectory);
  text = replaceAll(text, "@cwd@", lower(dosDirectory));
  text = replaceAll(text, "@BCWD@", replaceAll(dosDirectory, "/", "\\"));
  text = replaceAll(text, "@HOSTCWD@", hostDirectory);
  text = replaceAll(text, "@CTIME@@@@@@@@@@@@@@@@@@", dates.ctime);
  text = replaceAll(text, "@MMDDYY@", dates.mmddyy);
  return text;
}

// Where the two texts first differ, shown as escaped lines.
std::string describeDifference(const std::string& expected, const std::string& actual) {
  size_t at = 0;
  while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
  auto escape = [](const std::string& text, size_t from) {
    std::string shown;
    size_t start = text.rfind('\n', from == 0 ? 0 : from - 1);
    start = start == std::string::npos ? 0 : start + 1;
    for (size_t i = start; i < text.size() && i < from + 120; ++i) {
      unsigned char c = static_cast<unsigned char>(text[i]);
      if (c == '\n') {
        shown += "\\n";
        if (i > from) break;
      } else if (c == '\r') {
        shown += "\\r";
      } else if (c < 32 || c >= 127) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02X", c);
        shown += hex;
      } else {
        shown += static_cast<char>(c);
      }
    }
    return shown;
  };
  std::ostringstream out;
  out << "  first difference at byte " << at << " (expected " << expected.size() << " bytes, got " << actual.size()
      << ")\n    expected: " << escape(expected, at) << "\n    actual:   " << escape(actual, at) << "\n";
  return out.str();
}

std::map<std::string, std::string> snapshot(const fs::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_symlink() || !entry.is_regular_file()) continue;
    files[fs::relative(entry.path(), root).generic_string()] = readBytes(entry.path());
  }
  return files;
}

int runProgram(const std::string& program, const std::vector<std::string>& arguments, const fs::path& workDirectory,
               const fs::path& stdinFile, const fs::path& stdoutFile, const fs::path& stderrFile,
               const std::vector<std::pair<std::string, std::optional<std::string>>>& environment,
               const std::vector<int>& closedDescriptors, bool& timedOut) {
  pid_t child = fork();
  if (child == 0) {
    if (chdir(workDirectory.c_str()) != 0) _exit(126);
    int in = open(stdinFile.c_str(), O_RDONLY);
    int out = open(stdoutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0) _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    for (int descriptor : {in, out, err})
      if (descriptor > 2) close(descriptor);
    for (int descriptor : closedDescriptors) close(descriptor);
    for (const char* name : {"KAV", "KAVNEDIT", "KAVNBASE"}) unsetenv(name);
    for (const auto& [name, value] : environment) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kTimeLimitSeconds);
  int status = 0;
  timedOut = false;
  for (;;) {
    pid_t done = waitpid(child, &status, WNOHANG);
    if (done == child) break;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      timedOut = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::cerr << "usage: e2e_runner <case folder> <kav> <kavn> <fixtures folder> <kavx>\n";
    return 2;
  }
  fixtureDirectory = fs::absolute(argv[4]);
  const fs::path caseDirectory = fs::absolute(argv[1]);
  const std::string analyser = fs::absolute(argv[2]).string();
  const std::string navigator = fs::absolute(argv[3]).string();
  const std::string exporter = fs::absolute(argv[5]).string();

  char pattern[] = "/tmp/kav-e2e-XXXXXX";
  if (mkdtemp(pattern) == nullptr) {
    std::perror("mkdtemp");
    return 2;
  }
  const fs::path work = fs::path(pattern) / "run";
  const fs::path scratch = fs::path(pattern) / "io";
  fs::create_directories(work);
  fs::create_directories(scratch);
  const std::string dosDirectory = "C:" + upper(work.string()) + "/";

  for (const auto& entry : fs::directory_iterator(caseDirectory)) {
    std::string name = entry.path().filename().string();
    if (kCaseFiles.count(name) == 0)
      fs::copy(entry.path(), work / name, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  }
  if (fs::exists(caseDirectory / "fixtures")) {
    for (const std::string& name : lines(readBytes(caseDirectory / "fixtures")))
      if (!name.empty())
        fs::copy(fixtureDirectory / name, work / fs::path(name).filename(),
                 fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  }
  hostDirectory = work.string() + "/";
  // A script of the case, run in the run folder with the analyser at hand and the programs'
  // own variables cleared.
  auto runScript = [&](const std::string& name, const std::string& redirection) {
    std::ofstream(scratch / name, std::ios::binary) << readFile(caseDirectory / name);
    std::string command = "cd '" + work.string() + "' && unset KAV KAVNEDIT KAVNBASE && KAV_ANALYSER='" + analyser +
                          "' /bin/sh '" + (scratch / name).string() + "'" + redirection;
    return std::system(command.c_str()) == 0;
  };
  if (fs::exists(caseDirectory / "setup") && !runScript("setup", "")) {
    std::cerr << "setup failed\n";
    return 1;
  }

  const std::time_t started = std::time(nullptr);
  Dates before = datesAt(started);
  std::vector<std::string> arguments;
  for (const std::string& line : lines(readFile(caseDirectory / "args"))) arguments.push_back(fill(line, dosDirectory, before));
  std::vector<std::pair<std::string, std::optional<std::string>>> environment;
  if (fs::exists(caseDirectory / "env")) {
    for (const std::string& line : lines(readFile(caseDirectory / "env"))) {
      if (line.empty()) continue;
      size_t equals = line.find('=');
      if (equals == std::string::npos)
        environment.emplace_back(line, std::nullopt);
      else
        environment.emplace_back(line.substr(0, equals), fill(line.substr(equals + 1), dosDirectory, before));
    }
  }
  fs::path stdinFile = "/dev/null";
  if (fs::exists(caseDirectory / "stdin")) {
    stdinFile = scratch / "stdin";
    std::ofstream(stdinFile, std::ios::binary) << readFile(caseDirectory / "stdin");
  }
  std::string program = analyser;
  if (fs::exists(caseDirectory / "program")) {
    const std::string chosen = lines(readFile(caseDirectory / "program")).at(0);
    if (chosen == "kavn") {
      program = navigator;
    } else if (chosen == "kavx") {
      program = exporter;
    } else {
      std::cerr << "unknown program '" << chosen << "'\n";
      return 2;
    }
  }

  std::vector<int> closedDescriptors;
  if (fs::exists(caseDirectory / "closed"))
    for (const std::string& line : lines(readBytes(caseDirectory / "closed")))
      if (!line.empty()) closedDescriptors.push_back(std::stoi(line));

  const auto inputs = snapshot(work);
  bool timedOut = false;
  int status = runProgram(program, arguments, work, stdinFile, scratch / "stdout", scratch / "stderr", environment,
                          closedDescriptors, timedOut);
  const std::time_t ended = std::time(nullptr);

  std::vector<std::string> failures;
  if (timedOut) failures.push_back("the run did not end within " + std::to_string(kTimeLimitSeconds) + " seconds\n");

  // Runtime figures vary: each @MSEC@ matches any time of the runtime information's form.
  auto matchesTimes = [](const std::string& expectedText, const std::string& actual) {
    if (expectedText.find("@MSEC@") == std::string::npos) return false;
    std::string pattern;
    for (size_t at = 0; at < expectedText.size();) {
      if (expectedText.compare(at, 6, "@MSEC@") == 0) {
        pattern += "[ 0-9]{2}[0-9]:[0-5][0-9]\\.[0-9]{3}";
        at += 6;
        continue;
      }
      char c = expectedText[at++];
      if (c != '\0' && std::strchr("\\^$.|?*+()[]{}", c)) pattern += '\\';
      pattern += c;
    }
    return std::regex_match(actual, std::regex(pattern));
  };
  // The run writes its date at any second from its start to its end: a slow run (one core,
  // sanitizers) takes several.
  auto compare = [&](const std::string& what, const std::string& expectedTemplate, const std::string& actual) {
    const std::string first = fill(expectedTemplate, dosDirectory, before);
    for (std::time_t when = started; when <= ended; ++when) {
      const std::string filled = when == started ? first : fill(expectedTemplate, dosDirectory, datesAt(when));
      if (actual == filled || matchesTimes(filled, actual)) return;
    }
    failures.push_back(what + " differs\n" + describeDifference(first, actual));
  };

  const fs::path expected = caseDirectory / "expected";
  auto expectedText = [&](const std::string& name) {
    return fs::exists(expected / name) ? readFile(expected / name) : std::string();
  };
  compare("stdout", expectedText("stdout"), readBytes(scratch / "stdout"));
  compare("stderr", expectedText("stderr"), readBytes(scratch / "stderr"));
  std::string exitText = fs::exists(expected / "exit") ? lines(readFile(expected / "exit")).at(0) : "0";
  if (std::to_string(status) != exitText)
    failures.push_back("exit status " + std::to_string(status) + ", expected " + exitText + "\n");

  const auto outputs = snapshot(work);
  std::set<std::string> expectedFiles;
  if (fs::exists(caseDirectory / "changes"))
    for (const std::string& name : lines(readBytes(caseDirectory / "changes")))
      if (!name.empty()) expectedFiles.insert(name);
  if (fs::exists(caseDirectory / "check")) {
    if (!runScript("check", " </dev/null >'" + (scratch / "check.out").string() + "'"))
      failures.push_back("check script failed\n");
    compare("check output", expectedText("check"), readBytes(scratch / "check.out"));
  }
  if (fs::exists(expected)) {
    for (const auto& entry : fs::recursive_directory_iterator(expected)) {
      if (!entry.is_regular_file()) continue;
      std::string name = fs::relative(entry.path(), expected).generic_string();
      if (name == "stdout" || name == "stderr" || name == "exit" || name == "check") continue;
      expectedFiles.insert(name);
      auto found = outputs.find(name);
      if (found == outputs.end())
        failures.push_back("expected file " + name + " was not written\n");
      else
        compare("file " + name, readFile(entry.path()), found->second);
    }
  }
  for (const auto& [name, content] : outputs) {
    if (expectedFiles.count(name)) continue;
    auto input = inputs.find(name);
    if (input == inputs.end())
      failures.push_back("unexpected file " + name + " was written\n");
    else if (input->second != content)
      failures.push_back("input file " + name + " was changed\n");
  }

  if (failures.empty()) {
    fs::remove_all(pattern);
    return 0;
  }
  std::cerr << "case " << caseDirectory.string() << " failed (run folder kept: " << work.string() << ")\n";
  for (const std::string& failure : failures) std::cerr << failure;
  return 1;
}
