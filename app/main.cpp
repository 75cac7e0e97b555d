// Program entry: the toolkit, the main window, then the event loop.
#include <QApplication>
#include <clocale>

#include "app/Startup.h"
#include "core/Clock.h"
#include "ui/RS_23.h"
#include "ui/UserDialogs.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // Dates and times in the log follow the user's locale; numbers never do.
  std::setlocale(LC_ALL, "");
  std::setlocale(LC_NUMERIC, "C");

  SystemClock clock;
  QtUserDialogs dialogs;
  const auto form = StartLogger(dialogs, clock);
  return app.exec();
}
