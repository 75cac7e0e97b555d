// The seal is named after its log, as the events file is.
#pragma once

#include <string>

#include "files/FileNames.h"

// "qez1.seal" for "qez1.txt".
inline std::string SealFileNameFor(const std::string& logName) {
  return WithoutExtension(logName) + ".seal";
}
