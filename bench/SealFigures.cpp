// Checking a sealed log of ten million records.
#include "bench/SealFigures.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/LogGenerator.h"
#include "seal/SealKeys.h"
#include "seal/SealVerifier.h"
#include "seal/SealWriter.h"

namespace {

constexpr int kRecords = 10000000;

// The seal as the logger would have written it over the log's months: the clock moves two
// seconds a record, and the seal is put on disk at least once an epoch, so that every epoch
// keeps its signature. (The logger flushes every cycle; the entries and signatures kept are
// the same.)
void SealLog(const std::string& log, SealKeys& keys, SealWriter& writer, int64_t& now) {
  std::ifstream in(log, std::ios::binary);
  writer.Begin(log);
  std::string line;
  int lines = 0;
  while (std::getline(in, line)) {
    line += '\n';
    writer.LogLines(line);
    if (++lines > 2) now += 2;
    if (lines % 450 == 0) writer.Flush();
  }
  writer.Flush();
  (void)keys;
}

}  // namespace

std::vector<Figure> SealFigures() {
  // On a file system in memory when there is one: writing the seal syncs it 22,000 times.
  const std::filesystem::path base =
      std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
  const std::filesystem::path work = base / ("templogger-seal-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(work);
  const std::string log = (work / "months.txt").string();

  const auto start = std::chrono::steady_clock::now();
  WriteBenchmarkLog(log, kRecords);
  int64_t now = 1'765'411'200;
  SealKeys keys((work / "keys").string(), [&now] { return now; });
  SealWriter writer(keys);
  SealLog(log, keys, writer, now);
  std::printf("%-58s %10.0f ms\n", "  (writing the 10,000,000-record log and its seal)",
              MillisecondsSince(start));

  Figure verify{"a 10,000,000-record sealed log checked (--verify)", "ms", {}, 2000};
  for (int run = 0; run < 5; ++run) {
    const auto begun = std::chrono::steady_clock::now();
    const SealCheck check = VerifySeal(log, keys.Key());
    verify.samples.push_back(MillisecondsSince(begun));
    if (check.outcome != SealCheck::Outcome::Intact) {
      std::printf("  the check did not find the log intact: %s\n", check.message.c_str());
      verify.samples.back() = 1e9;
    }
  }
  std::filesystem::remove_all(work);
  return {verify};
}
