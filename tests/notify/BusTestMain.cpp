// Test entry for the notification tests: a QApplication on the offscreen platform, as for the
// other window tests, on a session bus chosen before it starts: a private one of the test's
// own (PRIVATE_SESSION_BUS), or an address where no bus is.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <clocale>
#include <cstdio>
#include <cstdlib>

#include "tests/support/PrivateSessionBus.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen:configfile=" LAPTOP_SCREEN, 0);
#if PRIVATE_SESSION_BUS
  PrivateSessionBus bus;
  if (bus.Address().empty()) {
    std::fprintf(stderr, "cannot start dbus-daemon: install Debian's package dbus\n");
    return 1;
  }
#else
  setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/templogger-test-bus", 1);
#endif
  QApplication app(argc, argv);
  // Never the user's own configuration, as in every window test.
  QTemporaryDir config;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config.path());
  setenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()).constData(), 1);
  std::setlocale(LC_ALL, "C");
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
