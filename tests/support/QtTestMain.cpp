// Test entry for tests that need widgets: a QApplication on the offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <clocale>
#include <cstdlib>

int main(int argc, char** argv) {
  // Headless, on a laptop-sized screen, unless the caller chose a platform (ctest sets the
  // same).
  setenv("QT_QPA_PLATFORM", "offscreen:configfile=" LAPTOP_SCREEN, 0);
  // Nor the user's desktop: an alarm in a test sends its notification nowhere.
  setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/templogger-test-bus", 1);
  QApplication app(argc, argv);
  // Never the user's own configuration: what a test window remembers stays in the test's
  // folders, and so does what the programs it starts remember.
  QTemporaryDir config;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config.path());
  setenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()).constData(), 1);
  // Dates and times in the tests' expectations are those of the C locale unless a test
  // switches locale itself.
  std::setlocale(LC_ALL, "C");
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
