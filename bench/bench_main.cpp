/*
 * Sends the first argument to one of four measuring routines, with the remaining arguments, and
 * prints the usage text for a missing or unknown command. The clock is read before anything else,
 * so the start-up figure counts from the start of main.
 */
#include "bench_main.h"

#include <cstdio>

namespace zorvek::bench {

int Usage() {
  std::fputs(
      "usage: zorvek_bench download URL FOLDER\n"
      "       zorvek_bench tick URL FOLDER COUNT\n"
      "       zorvek_bench extract ARCHIVE FOLDER [errors]\n"
      "       zorvek_bench startup\n",
      stderr);
  return 2;
}

int Fail(const char* what) {
  std::fprintf(stderr, "zorvek_bench: %s\n", what);
  return 1;
}

}  // namespace zorvek::bench

int main(int argc, char** argv) {
  using namespace zorvek::bench;
  Clock::time_point start = Clock::now();
  if (argc < 2) return Usage();
  std::string command = argv[1];
  std::vector<std::string> args(argv + 2, argv + argc);
  // Passed as the argument count, so the Qt side sees only argv[0] and not the subcommand or its
  // arguments.
  int qtArgc = 1;
  if (command == "download") return RunDownloadBench(args);
  if (command == "tick") return RunTickBench(args);
  if (command == "extract") return RunExtractionBench(qtArgc, argv, args);
  if (command == "startup") return RunStartupBench(start, qtArgc, argv);
  return Usage();
}
