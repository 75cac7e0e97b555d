// The fixture of the file tests: each test works in a temporary folder of its own, with the
// log handle bound to nothing before and after it.
#pragma once

#include <gtest/gtest.h>

#include "files/LogFile.h"
#include "tests/support/TempDir.h"

class TempDirTest : public testing::Test {
 protected:
  void SetUp() override { LogFile.Bind({}); }

  void TearDown() override {
    try {
      LogFile.Close();
    } catch (const LogFileError&) {
    }
    LogFile.Bind({});
  }

  TempWorkDir dir;
};
