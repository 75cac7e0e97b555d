// The broker named on the command line (--mqtt, --mqtt-cafile) for one run: it takes the place
// of the options file's in publishing and in the Options dialog, and is never saved.
#pragma once

#include <optional>
#include <string>

#include "publish/PublishOptions.h"

struct CommandLineBroker {
  std::optional<std::string> url;
  std::optional<std::string> caFile;

  bool Given() const { return url || caFile; }
  // The address and CA file are the command line's, not the options file's.
  bool GivesAddress() const { return url.has_value(); }
  bool GivesCaFile() const { return url || caFile; }
};

// The options in force: the file's, with the command line's address and CA file in their place.
// A CA file goes with the broker it was chosen for: with --mqtt, the file's is not used.
PublishOptions WithCommandLineBroker(PublishOptions file, const CommandLineBroker& given);

// What the options file keeps of `chosen`: its own address and CA file where the command line
// gave them, the rest as chosen.
PublishOptions WithoutCommandLineBroker(PublishOptions chosen, const PublishOptions& file,
                                        const CommandLineBroker& given);
