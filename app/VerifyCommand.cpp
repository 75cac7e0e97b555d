// Checking a log's seal from the command line.
#include "app/VerifyCommand.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>

#include "base/QuotedText.h"
#include "seal/SealVerifier.h"
#include "seal/VerificationKey.h"

namespace {

// Why `path` cannot be checked, or nothing. A name that leads nowhere would otherwise read as
// a log without a seal, which says nothing of the mistyped name.
std::optional<std::string> WhyNotChecked(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return std::strerror(errno);
  if (S_ISDIR(status.st_mode)) return "it is a folder, not a log";
  if (!S_ISREG(status.st_mode)) return "it is not a regular file";
  if (::access(path.c_str(), R_OK) != 0) return std::strerror(errno);
  return std::nullopt;
}

}  // namespace

int VerifyLog(const std::string& log, const std::optional<std::string>& keyFile, std::FILE* out,
              std::FILE* err) {
  if (const auto why = WhyNotChecked(log)) {
    std::fprintf(err, "templogger: cannot check the log %s: %s\n", Quoted(log).c_str(),
                 why->c_str());
    return 2;
  }
  std::optional<VerificationKey> key;
  if (keyFile) {
    std::string error;
    key = ReadKeyFile(*keyFile, error);
    if (!key) {
      std::fprintf(err, "templogger: %s\n", error.c_str());
      return 2;
    }
  }
  SealCheck check;
  try {
    check = VerifySeal(log, key);
  } catch (const std::exception& error) {
    // Out of memory, say: a status a script can tell from "altered", never an abort.
    std::fprintf(err, "templogger: cannot check the log %s: %s\n", Quoted(log).c_str(),
                 error.what());
    return 2;
  }
  std::string message = check.message;
  if (message.empty() || message.back() != '\n') message += '\n';
  std::fputs(message.c_str(), out);
  std::fflush(out);
  return ExitStatusOf(check);
}
