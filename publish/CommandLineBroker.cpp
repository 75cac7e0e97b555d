// Laying the command line's broker over the options file's, and taking it off again.
#include "publish/CommandLineBroker.h"

PublishOptions WithCommandLineBroker(PublishOptions file, const CommandLineBroker& given) {
  if (given.GivesAddress()) file.url = *given.url;
  if (given.GivesCaFile()) file.caFile = given.caFile.value_or(std::string());
  return file;
}

PublishOptions WithoutCommandLineBroker(PublishOptions chosen, const PublishOptions& file,
                                        const CommandLineBroker& given) {
  if (given.GivesAddress()) chosen.url = file.url;
  if (given.GivesCaFile()) chosen.caFile = file.caFile;
  return chosen;
}
