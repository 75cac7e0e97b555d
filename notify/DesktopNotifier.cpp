// Sending desktop notifications asynchronously over D-Bus.
#include "notify/DesktopNotifier.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>
#include <cstdio>
#include <memory>

namespace {

// Sends each notification as one asynchronous D-Bus call. A missing bus is noticed at once in
// Notify, while a refusal by the service arrives later through the watcher's finished signal. Both
// end in TellFailureOnce with the same flag, so whichever comes first is the one told.
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

// The urgency hint's values: 1 normal, 2 critical.
constexpr unsigned char kNormal = 1;
constexpr unsigned char kCritical = 2;

}  // namespace

DesktopNotifier::DesktopNotifier() : DesktopNotifier(QDBusConnection::sessionBus()) {}

DesktopNotifier::DesktopNotifier(const QDBusConnection& bus) : bus_(bus) {}

void DesktopNotifier::Notify(const QString& summary, const QString& body, bool urgent) {
  if (!bus_.isConnected()) {
    TellFailureOnce(*failureTold_,
                    QStringLiteral("no session bus (%1)").arg(bus_.lastError().message()));
    return;
  }
  QDBusMessage call =
      QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Notify"));
  QVariantMap hints;
  // The uchar cast makes the hint a D-Bus byte, the type the service expects for urgency; a plain
  // int would travel as another type.
  hints.insert(QStringLiteral("urgency"),
               QVariant::fromValue(static_cast<uchar>(urgent ? kCritical : kNormal)));
  hints.insert(QStringLiteral("category"), QStringLiteral("device"));
  // Order and types must match the service's Notify method, so the 0u has to stay unsigned: it
  // says that no earlier notification is replaced. The last value is the time on screen: 0 never
  // expires, -1 leaves it to the service.
  call << QStringLiteral("templogger") << 0u << QStringLiteral("dialog-warning") << summary << body
       << QStringList() << hints << (urgent ? 0 : -1);
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call));
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                   [told = failureTold_](QDBusPendingCallWatcher* done) {
                     const QDBusPendingReply<uint> reply = *done;
                     if (reply.isError()) TellFailureOnce(*told, reply.error().message());
                     // The watcher has no parent, so it must delete itself. It does so later,
                     // because it is still emitting the signal that runs this code.
                     done->deleteLater();
                   });
}

void DesktopNotifier::TellFailureOnce(bool& told, const QString& why) {
  if (told) return;
  told = true;
  std::fprintf(stderr, "templogger: desktop notifications cannot be shown: %s\n",
               why.toLocal8Bit().constData());
}
