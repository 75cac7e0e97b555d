// The labels of the time axis' ticks. A tick says its time of day: "hh:mm" while the ticks lie
// on whole minutes, with seconds ("hh:mm:ss") and then fractions once they do not, so no two
// neighbouring ticks read the same. Once the ticks span several days, the first tick and each
// tick where the day changes say the date as well; a view inside one day of data that spans
// several names that day on its first tick.
#pragma once

#include <QString>
#include <QVector>
#include <functional>

// `keys` are chart keys (seconds since 1970, local time read as UTC) in ascending order;
// `shortDate` writes the date of a key. A tick at midnight that names its day shows the date
// alone; elsewhere the date comes before the time. `dataSpansDays` says that the data behind
// the view (a log, a measurement) covers more than one day.
QVector<QString> TimeTickLabels(const QVector<double>& keys,
                                const std::function<QString(double key)>& shortDate,
                                bool dataSpansDays = false);
