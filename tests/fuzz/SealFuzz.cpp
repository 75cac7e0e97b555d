// Fuzz target for the seal's reader: any bytes as a seal file, read on their own and as the
// seal of a small log with its events file. Reading must stay inside the bytes, agree with
// itself whether or not it keeps the lines' check sums, and a check must end in one of its
// outcomes with the exit status that belongs to it.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "seal/SealCheck.h"
#include "seal/SealReading.h"
#include "seal/SealVerifier.h"
#include "tests/fuzz/FuzzCheck.h"

namespace {

// The log and events file the seeds were sealed with (tests/fuzz/corpus/seal).
constexpr std::string_view kLog =
    "VELMO - Temperature saving:  11/12/26\r\n\r\n"
    "1\t10:00:01\t+21.1\r\n2\t10:00:02\t+22.2\r\n3\t10:00:03\t+23.3\r\n";
constexpr std::string_view kEvents = "2026-12-11 10:00:02\tALARM-HIGH\t22.2\t22\n";

// Made once and removed when the program ends. Never destroyed itself: the removal at exit
// runs after the statics made before it are gone.
const std::string& Folder() {
  static const std::string* const folder = [] {
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("templogger-seal-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(path);
    std::ofstream(path / "run.txt", std::ios::binary) << kLog;
    std::ofstream(path / "run.events.txt", std::ios::binary) << kEvents;
    auto* made = new std::string(path.string());
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(Folder(), ignored);
    });
    return made;
  }();
  return *folder;
}

void CheckReading(std::string_view bytes) {
  const SealReading whole = ReadSeal(bytes);
  const SealReading brief = ReadSeal(bytes, /*withChecks=*/false);
  FUZZ_CHECK(whole.problem == brief.problem);
  FUZZ_CHECK(whole.entryBytes == brief.entryBytes);
  FUZZ_CHECK(whole.closes.size() == brief.closes.size());
  FUZZ_CHECK(whole.slots.size() == brief.slots.size());
  FUZZ_CHECK(brief.logChecks.empty() && brief.eventsChecks.empty());
  FUZZ_CHECK(whole.slots.size() <= 2);
  if (bytes.size() < kSealEntriesStart) {
    FUZZ_CHECK(!whole.key && whole.entryBytes == 0);
    return;
  }
  FUZZ_CHECK(whole.entryBytes <= bytes.size() - kSealEntriesStart);
  // Every line entry takes seven bytes.
  FUZZ_CHECK((whole.logChecks.size() + whole.eventsChecks.size()) * 7 <= whole.entryBytes);
  for (const SealSignatureAt& close : whole.closes) {
    FUZZ_CHECK(close.coverage.sealBytes <= whole.entryBytes);
  }
  for (const auto* list : {&whole.closes, &whole.slots}) {
    for (const SealSignatureAt& at : *list) {
      // A hash is only ever taken where an entry ends, inside what was read.
      if (at.sealHash) FUZZ_CHECK(at.coverage.sealBytes <= whole.entryBytes);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CheckReading(bytes);

  const std::string folder = Folder();
  std::ofstream(folder + "/run.seal", std::ios::binary | std::ios::trunc) << bytes;
  const SealCheck check = VerifySeal(folder + "/run.txt", std::nullopt);
  const int status = ExitStatusOf(check);
  FUZZ_CHECK(status >= 0 && status <= 2);
  FUZZ_CHECK(!check.message.empty());
  FUZZ_CHECK((status == 0) == (check.outcome == SealCheck::Outcome::Intact));
  if (check.outcome == SealCheck::Outcome::Intact) {
    FUZZ_CHECK(check.records == 3 && check.sealedRecords == 3);
  }
  if (check.outcome == SealCheck::Outcome::Altered) FUZZ_CHECK(!check.kind.empty());
  return 0;
}
