// What the progress dialog costs an extraction: the same solid 7z is
// extracted with the dialog and without it, in alternating rounds, and the
// medians are compared. Not a test: run it by hand on a quiet machine.
//
//   archiver_dialog_benchmark [MiB of data, default 320] [rounds, default 5] [same]
//
// With "same" both columns run without the dialog: the difference then is
// the noise floor of the machine and of the order of the runs.
//
// The archive and the output live under $TMPDIR (a memory file system keeps
// the disk out of the figures).
#include <time.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>
#include <tuple>
#include <vector>

#include "archiver/archive_extractor.h"
#include "archiver/progress_dialog.h"
#include "archiver/progress_reporter.h"
#include "installer/test_archives.h"

namespace zorvek::archiver {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kFileMiB = 8;

// Words from a small vocabulary in random order: it packs about as tightly
// and decodes about as fast as a game client's mix of data.
std::string WordData(std::size_t size, unsigned seed) {
  std::vector<std::string> words;
  unsigned state = 7;
  auto next = [&state] { return (state = state * 1103515245u + 12345u) >> 16; };
  for (int n = 0; n < 512; ++n) {
    std::string word;
    for (unsigned length = 3 + next() % 10; word.size() < length;) word.push_back(static_cast<char>(' ' + next() % 95));
    words.push_back(word);
  }
  state = seed;
  std::string data;
  data.reserve(size + 16);
  while (data.size() < size) data += words[next() % words.size()];
  data.resize(size);
  return data;
}

struct Seconds {
  double wall = 0;
  double cpu = 0;  // of this process: less swayed by other work on the machine
};

double CpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Nothing when the extraction failed (after telling why).
std::optional<Seconds> Extract(const ExtractCommand& command, bool withDialog) {
  fs::remove_all(command.outputFolder);
  auto start = std::chrono::steady_clock::now();
  double cpuStart = CpuSeconds();
  std::unique_ptr<ExtractProgressDialog> dialog;
  if (withDialog) dialog = ExtractProgressDialog::Open();
  ProgressReporter reporter(0, nullptr, dialog.get());
  OutputText output;
  ExtractOutcome outcome = ExtractArchive(command, reporter, output);
  dialog.reset();
  Seconds seconds{std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
                  CpuSeconds() - cpuStart};
  if (outcome != ExtractOutcome::kOk) {
    std::fprintf(stderr, "extraction failed:\n%s\n", output.Render(4096).c_str());
    return std::nullopt;
  }
  return seconds;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Returns instead of exiting on a failure, so that the work folder (hundreds
// of MiB, in memory under /dev/shm) goes with `work`.
int Run(std::size_t mib, int rounds, bool dialog) {
  test::TempFolder work;
  std::printf("making %zu MiB of data in %zu MiB files and a solid 7z of them...\n", mib, kFileMiB);
  for (std::size_t n = 0; n * kFileMiB < mib; ++n) {
    test::WriteFile(work.path() / "tree" / ("part" + std::to_string(n) + ".bin"), WordData(kFileMiB << 20, n));
  }
  fs::path archive = test::Make7zz(work.path() / "tree", work.path() / "bench.7z", {"-t7z", "-m0=lzma2", "-ms=on", "-mx=1"});
  fs::remove_all(work.path() / "tree");
  ExtractCommand command;
  command.archive = archive.string();
  command.outputFolder = (work.path() / "out").string();

  if (!Extract(command, false)) return 1;  // warms the page cache
  std::vector<double> wallWith, wallWithout, cpuWith, cpuWithout;
  for (int round = 0; round < rounds; ++round) {
    std::optional<Seconds> without = Extract(command, false);
    std::optional<Seconds> with = without ? Extract(command, dialog) : std::nullopt;
    if (!with) return 1;
    wallWithout.push_back(without->wall);
    cpuWithout.push_back(without->cpu);
    wallWith.push_back(with->wall);
    cpuWith.push_back(with->cpu);
    std::printf("round %d: without %.3f s (cpu %.3f), with %.3f s (cpu %.3f)\n", round + 1, without->wall,
                without->cpu, with->wall, with->cpu);
  }
  for (auto [what, without, with] : {std::tuple{"wall", &wallWithout, &wallWith}, std::tuple{"cpu", &cpuWithout, &cpuWith}}) {
    double base = Median(*without);
    double dialog = Median(*with);
    std::printf("median %s: without %.3f s, with %.3f s, dialog overhead %+.1f %%\n", what, base, dialog,
                (dialog / base - 1) * 100);
  }
  return 0;
}

}  // namespace
}  // namespace zorvek::archiver

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  std::size_t mib = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 320;
  int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
  bool dialog = !(argc > 3 && std::string(argv[3]) == "same");
  try {
    return zorvek::archiver::Run(std::max<std::size_t>(mib, 1), std::max(rounds, 1), dialog);
  } catch (const std::exception& error) {  // caught, so that the work folder is removed on the way
    std::fprintf(stderr, "archiver_dialog_benchmark: %s\n", error.what());
    return 1;
  }
}
