// Writing a reading as JSON for the broker.
#include "publish/ReadingPayload.h"

#include <QDate>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QTime>
#include <cmath>

#include "base/ReadingValue.h"

namespace {

constexpr double kMsPerDay = 86400000.0;

QJsonValue AlarmValue(AlarmLevel alarm) {
  switch (alarm) {
    case AlarmLevel::High:
      return QStringLiteral("high");
    case AlarmLevel::Low:
      return QStringLiteral("low");
    case AlarmLevel::None:
      break;
  }
  return QJsonValue::Null;
}

}  // namespace

std::string IsoLocalTime(DateTime time) {
  // The log's times are local wall-clock times: the day and the time of day, placed in the
  // local zone with the offset it had then.
  auto ms = static_cast<qint64>(std::llround(time * kMsPerDay));
  const qint64 msPerDay = static_cast<qint64>(kMsPerDay);
  const qint64 days = ms >= 0 ? ms / msPerDay : -((-ms + msPerDay - 1) / msPerDay);
  ms -= days * msPerDay;
  const QDateTime local(QDate(1899, 12, 30).addDays(days),
                        QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)), Qt::LocalTime);
  return local.toOffsetFromUtc(local.offsetFromUtc()).toString(Qt::ISODateWithMs).toStdString();
}

std::string ReadingPayload(const PublishedReading& reading) {
  const QJsonObject object{
      {QStringLiteral("time"), QString::fromStdString(IsoLocalTime(reading.time))},
      {QStringLiteral("count"), reading.count},
      {QStringLiteral("reading"), QString::fromStdString(reading.reading)},
      {QStringLiteral("value"),
       IsTemperature(reading.value) ? QJsonValue(reading.value) : QJsonValue(QJsonValue::Null)},
      {QStringLiteral("alarm"), AlarmValue(reading.alarm)},
      {QStringLiteral("model"), QString::fromStdString(reading.model)}};
  return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}
