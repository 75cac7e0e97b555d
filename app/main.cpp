// Program entry.
#include <QApplication>
#include <QLabel>
#include <QString>

#include "core/SerialLink.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QString text = QStringLiteral("Temperature logger\n\nMeter ports:\n");
  for (const std::string& port : MeterPortList()) text += QString::fromStdString(port) + '\n';
  QLabel window(text);
  window.setWindowTitle(QStringLiteral("Logger"));
  window.setMinimumSize(320, 160);
  window.show();
  return app.exec();
}
