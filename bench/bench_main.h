// The measuring programs that bench/run.sh runs, one per subcommand; each
// prints one line of figures on success.
#pragma once

#include <string>
#include <vector>

#include "bench_engine.h"

namespace zorvek::bench {

int Usage();
int Fail(const char* what);

int RunDownloadBench(const std::vector<std::string>& args);
int RunTickBench(const std::vector<std::string>& args);
int RunExtractionBench(int& argc, char** argv, const std::vector<std::string>& args);
int RunStartupBench(Clock::time_point processStart, int& argc, char** argv);

}  // namespace zorvek::bench
