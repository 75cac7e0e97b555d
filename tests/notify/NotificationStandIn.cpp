// A stand-in for the desktop's notification service, run by the tests as a process of its own
// on their private session bus, as the desktop's is. It owns org.freedesktop.Notifications and
// says "ready" once it has, then writes each notification it is sent as one line of JSON on
// standard output.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <cstdio>

class StandInNotifications : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

 public slots:
  uint Notify(const QString& app, uint /*replacesId*/, const QString& icon, const QString& summary,
              const QString& body, const QStringList& /*actions*/, const QVariantMap& hints,
              int timeout) {
    const QJsonObject line{
        {QStringLiteral("app"), app},
        {QStringLiteral("icon"), icon},
        {QStringLiteral("summary"), summary},
        {QStringLiteral("body"), body},
        {QStringLiteral("urgency"), hints.value(QStringLiteral("urgency")).toInt()},
        {QStringLiteral("timeout"), timeout}};
    std::printf("%s\n", QJsonDocument(line).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
    return ++sent_;
  }
  QStringList GetCapabilities() { return {QStringLiteral("body")}; }

 private:
  uint sent_ = 0;
};

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QDBusConnection bus = QDBusConnection::sessionBus();
  StandInNotifications service;
  // A stand-in of an earlier test may not have left the bus yet: this one takes its place.
  const bool taken = bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &service,
                                        QDBusConnection::ExportAllSlots) &&
                     bus.interface() != nullptr &&
                     bus.interface()
                         ->registerService(QStringLiteral("org.freedesktop.Notifications"),
                                           QDBusConnectionInterface::ReplaceExistingService,
                                           QDBusConnectionInterface::AllowReplacement)
                         .isValid();
  if (!taken) {
    std::fprintf(stderr, "notification stand-in: cannot take the service: %s\n",
                 qPrintable(bus.lastError().message()));
    return 1;
  }
  std::printf("ready\n");
  std::fflush(stdout);
  // Runs until the test kills it.
  return app.exec();
}

#include "NotificationStandIn.moc"
