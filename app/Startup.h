// The start-up sequence shared by the program and its end-to-end tests: the main window is
// created (which resets the logger state and empties the default log), the settings are
// loaded into it, and it is shown; then the log named on the command line, if any, is opened
// as File > Open opens it.
#pragma once

#include <memory>
#include <optional>
#include <string>

class Clock;
class TForm1;
class UserDialogs;

std::unique_ptr<TForm1> StartLogger(UserDialogs& dialogs, Clock& clock,
                                    const std::optional<std::string>& log = std::nullopt);
