// An extraction in a child process of its own: one that limits its writes
// or its descriptors, kills itself, or runs beside another extraction of
// the test's process.
#pragma once

#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "archiver/extract_command.h"
#include "support/forked_child.h"

namespace zorvek::archiver {

struct ChildExtraction {
  std::filesystem::path archive{};
  std::filesystem::path folder{};
  OverwriteMode mode = OverwriteMode::kOverwrite;
  std::optional<rlim_t> fileSizeLimit{};  // writes past it fail (EFBIG), as on a full disk
  std::optional<rlim_t> moreFiles{};      // descriptors it may open beyond those it holds at its start
  bool namedTemporaries = false;          // as on a file system without anonymous files
  bool killMidFile = false;               // kills itself while a file is half written
  bool waitForInput = false;              // begins once a byte comes on its standard input
};

// How long an extraction in a child may take before it is killed: a few
// seconds on a quiet machine, many times that beside other work.
constexpr std::chrono::seconds kChildDeadline{30};

// Starts the extraction in a child that reports the extraction's messages
// and exits with its outcome; `input` becomes its standard input.
test::ReportingChild StartChildExtraction(const ChildExtraction& extraction, int input = -1);

// How a child's extraction ended: its outcome, empty when the child ended
// otherwise (killed, or still running at kChildDeadline and then killed),
// and its messages.
struct ChildOutcome {
  std::optional<int> outcome;
  std::string text;
};

ChildOutcome FinishChildExtraction(test::ReportingChild& child);

// Both: the extraction, run to its end in a child.
ChildOutcome ExtractInChild(const ChildExtraction& extraction);

}  // namespace zorvek::archiver
