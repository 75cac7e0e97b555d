// The bytes the program must write, kept in tests/files/expected/, and what a folder holds.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "tests/support/WholeFile.h"

// The expected file of that name; an empty text, and a failure, when it is missing.
inline std::string Expected(const std::string& name) {
  const std::filesystem::path path = std::filesystem::path(TEMPLOGGER_EXPECTED_DIR) / name;
  EXPECT_TRUE(std::filesystem::exists(path)) << path;
  return ReadFile(path);
}

// The names in a folder, to show that an operation left nothing behind.
inline std::set<std::string> Listing(const std::filesystem::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}
