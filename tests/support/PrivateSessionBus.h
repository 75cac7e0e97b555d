// A session bus of the test's own: a dbus-daemon started for the life of the object, its
// address in DBUS_SESSION_BUS_ADDRESS, so that what the program sends on "the session bus"
// reaches the test and nobody's desktop.
#pragma once

#include <stdlib.h>

#include <string>

#include "tests/support/ChildProgram.h"

class PrivateSessionBus {
 public:
  PrivateSessionBus() {
    // The address is the first line the daemon prints, once it listens.
    address_ = daemon_.ReadLine();
    if (!address_.empty()) setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
  }

  // Empty when the daemon could not be started (is Debian's package dbus installed?).
  const std::string& Address() const { return address_; }

 private:
  ChildProgram daemon_{{"dbus-daemon", "--session", "--print-address", "--nofork"}};
  std::string address_;
};
