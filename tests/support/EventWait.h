// Waiting in widget tests: the event loop runs while a condition is awaited, so queued work
// (the worker's samples, repaints) happens as it would for a user.
#pragma once

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <functional>

// Runs the event loop until `done` holds or `timeoutMs` has passed; true when it held.
inline bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 15000) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > timeoutMs) return false;
    QEventLoop loop;
    QTimer::singleShot(10, &loop, &QEventLoop::quit);
    loop.exec();
  }
  return true;
}

// Runs the event loop for a while.
inline void RunEventsFor(int milliseconds) {
  WaitUntil([] { return false; }, milliseconds);
}
