// Desktop notifications through the freedesktop notification service on the session bus.
// Never blocks and never fails the caller: with no bus or no service, one line on standard
// error tells why, and the window's caption still says what happened.
#pragma once

#include <QDBusConnection>
#include <QString>
#include <memory>

class DesktopNotifier {
 public:
  // On the session bus of DBUS_SESSION_BUS_ADDRESS.
  DesktopNotifier();
  explicit DesktopNotifier(const QDBusConnection& bus);

  // Sends the notification without waiting for its answer. `urgent` asks the service to keep
  // it on screen until the user closes it.
  void Notify(const QString& summary, const QString& body, bool urgent);

 private:
  // Tells standard error once why notifications do not arrive. An answer may come after this
  // notifier has gone, so the flag is shared with the calls under way.
  static void TellFailureOnce(bool& told, const QString& why);

  QDBusConnection bus_;
  std::shared_ptr<bool> failureTold_ = std::make_shared<bool>(false);
};
