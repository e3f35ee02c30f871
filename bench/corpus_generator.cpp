// Writes a realistic LISP program for timing the analyser: a few hundred files of defuns with
// comments, strings, quoted data and calls to other functions of the program.
//   corpus_generator <folder> [functions] [files]

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: corpus_generator <folder> [functions] [files]\n");
    return 2;
  }
  std::filesystem::path folder = argv[1];
  const int functions = argc > 2 ? std::atoi(argv[2]) : 15000;
  const int files = argc > 3 ? std::atoi(argv[3]) : 300;
  std::filesystem::create_directories(folder);
  std::mt19937 random(1996);
  auto pick = [&](int below) { return static_cast<int>(random() % static_cast<unsigned>(below)); };
  auto name = [](int index) { return "module-function-" + std::to_string(index); };

  const int perFile = (functions + files - 1) / files;
  for (int file = 0; file < files; ++file) {
    std::ofstream out(folder / ("module" + std::to_string(file) + ".lsp"), std::ios::binary);
    out << ";;; Module " << file << " of the generated program.\n;;; Every function calls a few others.\n\n";
    for (int f = file * perFile; f < std::min(functions, (file + 1) * perFile); ++f) {
      out << "(defun " << name(f) << " (argument &optional (depth 0))\n";
      out << "  \"Documentation of " << name(f) << ", with a (parenthesis) inside.\"\n";
      out << "  ; the local state of this step\n";
      out << "  (let ((result '(quoted list of symbols 1 2 3))\n        (counter (+ depth 1)))\n";
      int calls = 3 + pick(9);
      for (int c = 0; c < calls; ++c) {
        // Like real programs: most calls go to neighbours in the same module or to a core of
        // utilities, a few anywhere.
        int kind = pick(100);
        int callee = kind < 60   ? std::clamp(f - 30 + pick(61), 0, functions - 1)
                     : kind < 85 ? pick(200)
                                 : pick(functions);
        out << "    (setq result (" << name(callee) << " argument counter))";
        if (pick(3) == 0) out << " ; why this call is needed";
        out << "\n";
      }
      out << "    (when (> counter 10) (format t \"depth ~a~%\" counter))\n";
      out << "    (mapcar #'" << name(pick(functions)) << " (list argument result))))\n\n";
    }
  }
  return 0;
}
