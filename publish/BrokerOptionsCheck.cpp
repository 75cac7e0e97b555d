// Checking the broker's options before they are used.
#include "publish/BrokerOptionsCheck.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>

#include "base/QuotedText.h"
#include "files/PosixFile.h"
#include "publish/BrokerAddress.h"
#include "publish/MqttTopics.h"

namespace {

// What a path that failed to open as a regular file holds, or why it failed.
std::string WhatIsThere(int error) {
  // The codes are those OpenRegularFd returns: errno values, and the kIs ones for things that
  // opened as no regular file. Each answer is the middle of a sentence, which CaFileProblem begins
  // with the file's name and ends with what to name instead.
  switch (error) {
    case ENOENT:
      return "does not exist";
    case EACCES:
    case EPERM:
      return "cannot be read (access denied)";
    case EISDIR:
      return "is a folder";
    case kIsFifo:
      return "is a named pipe";
    case kIsDevice:
      return "is a device";
    case kIsSocket:
      return "is a socket";
    case kIsNotAFile:
      return "is no regular file";
    default:
      return std::string("cannot be opened (") + std::strerror(error) + ")";
  }
}

}  // namespace

std::optional<std::string> CaFileProblem(const std::string& caFile) {
  const std::string instead =
      "; name the PEM file of the CA that signed the broker's certificate, or none to trust the "
      "system's CAs";
  UniqueFd fd;
  const int error = OpenRegularFd(caFile.c_str(), O_RDONLY, 0, fd);
  if (error != 0) return "the CA file " + Quoted(caFile) + " " + WhatIsThere(error) + instead;
  struct stat status;
  // The size is asked of the open descriptor, not of the path, so it belongs to the very file that
  // was opened even if the path is replaced meanwhile. Only the size is looked at here, not the
  // contents, and a failing fstat is not reported as a problem.
  if (::fstat(fd.Get(), &status) == 0 && status.st_size == 0) {
    return "the CA file " + Quoted(caFile) + " is empty" + instead;
  }
  return std::nullopt;
}

std::optional<BrokerProblem> CheckBrokerOptions(const PublishOptions& options) {
  if (!options.url.empty()) {
    const auto address = ParseBrokerAddress(options.url);
    if (const auto* why = std::get_if<std::string>(&address)) {
      return BrokerProblem{BrokerField::Address, *why};
    }
    const BrokerAddress& broker = std::get<BrokerAddress>(address);
    // This comes before the file is opened: with a plain address the CA file is refused whether or
    // not it exists.
    if (!options.caFile.empty() && !broker.tls) {
      BrokerAddress tls = broker;
      tls.tls = true;
      tls.port = 8883;
      return BrokerProblem{BrokerField::CaFile,
                           "a CA file is for a TLS connection, and " + broker.Text() +
                               " is not encrypted; to use the CA file write the broker as " +
                               tls.Text() + " (its TLS port), or name no CA file"};
    }
    if (!options.caFile.empty()) {
      if (auto why = CaFileProblem(options.caFile)) {
        return BrokerProblem{BrokerField::CaFile, std::move(*why)};
      }
    }
  }
  // Checked last, so when the address and the prefix are both wrong, the address is the one
  // reported and the prefix shows up at the next check.
  if (auto why = TopicPrefixProblem(options.prefix)) {
    return BrokerProblem{BrokerField::Prefix, std::move(*why)};
  }
  return std::nullopt;
}
