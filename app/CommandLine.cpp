// The program's command line.
#include "app/CommandLine.h"

#include <cstdio>
#include <cstring>

#include "ui/ProgramVersion.h"

std::optional<int> AnswerVersion(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("templogger %s\n", kProgramVersion);
      return 0;
    }
  }
  return std::nullopt;
}

std::optional<int> RefuseUnknownArguments(const std::vector<std::string>& leftOver) {
  if (leftOver.empty()) return std::nullopt;
  for (const std::string& argument : leftOver) {
    std::fprintf(stderr, "templogger: unknown argument '%s'\n", argument.c_str());
  }
  std::fprintf(stderr,
               "The logger takes no arguments; its only option is --version. Start it from the "
               "directory where its log (qez1.txt) and settings (config.kav) should go.\n");
  return 2;
}
