// What an operation on the log ended in, as one comparable line, so that a table of cases can
// hold the expected error next to the case.
#pragma once

#include <exception>
#include <functional>
#include <string>

#include "files/LogFileError.h"

// "no error" or "<kind>: <message>".
inline std::string OutcomeOf(const std::function<void()>& operation) {
  static const char* const kKinds[] = {"NotFound", "AccessDenied", "NoSpace", "Other", "InUse"};
  try {
    operation();
    return "no error";
  } catch (const LogFileError& e) {
    return std::string(kKinds[static_cast<int>(e.kind())]) + ": " + e.what();
  } catch (const std::exception& e) {
    return std::string("unexpected exception: ") + e.what();
  }
}
