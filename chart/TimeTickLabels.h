// The labels of the time axis' ticks. Within one day a tick says its time of day ("hh:mm");
// once the ticks span several days, the first tick and each tick where the day changes say
// the date as well, so a log of many days reads as that many days.
#pragma once

#include <QString>
#include <QVector>
#include <functional>

// `keys` are chart keys (seconds since 1970, local time read as UTC) in ascending order;
// `shortDate` writes the date of a key. A tick at midnight that names its day shows the date
// alone; elsewhere the date comes before the time.
QVector<QString> TimeTickLabels(const QVector<double>& keys,
                                const std::function<QString(double key)>& shortDate);
