// The port list the program reads from the environment (TEMPLOGGER_PORTS), owned by one test:
// cleared at the start, so nothing of the shell's leaks in, and put back exactly as it was,
// set or unset, however the test ends.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

class ScopedPortList {
 public:
  ScopedPortList() {
    if (const char* value = std::getenv(kName)) saved_ = value;
    unsetenv(kName);
  }
  ~ScopedPortList() {
    if (saved_) {
      setenv(kName, saved_->c_str(), 1);
    } else {
      unsetenv(kName);
    }
  }
  ScopedPortList(const ScopedPortList&) = delete;
  ScopedPortList& operator=(const ScopedPortList&) = delete;

  void Set(const std::string& value) { setenv(kName, value.c_str(), 1); }

 private:
  static constexpr const char* kName = "TEMPLOGGER_PORTS";
  std::optional<std::string> saved_;
};
