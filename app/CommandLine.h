// The program's command line. Its one option of its own is --version; everything else is
// left to the toolkit, which takes its own options (-platform, -style...) out of argv.
#pragma once

#include <optional>
#include <string>
#include <vector>

// Before the toolkit starts: with --version anywhere on the line, prints the name and version
// to standard output and gives the exit status 0, so it works without a display.
std::optional<int> AnswerVersion(int argc, char** argv);

// After the toolkit has taken its own options: the arguments that are left (without the
// program's name) are not understood, so they are reported on standard error and the exit
// status 2 is given. Nothing left, nothing to say.
std::optional<int> RefuseUnknownArguments(const std::vector<std::string>& leftOver);
