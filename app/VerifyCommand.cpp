// Checking a log's seal from the command line.
#include "app/VerifyCommand.h"


#include <exception>

#include "app/CommandLine.h"
#include "base/QuotedText.h"
#include "seal/SealVerifier.h"
#include "seal/VerificationKey.h"

int VerifyLog(const std::string& log, const std::optional<std::string>& keyFile, std::FILE* out,
              std::FILE* err) {
  if (const auto why = WhyNotOpened(log)) {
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
