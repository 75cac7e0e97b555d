// The notes written on the chart, as small flags standing on the time axis at their moments.
// The screen shows a note's text when the mouse rests on its flag; pictures and prints, which
// nothing can hover, show each text beside its flag. It is told the notes and where they lie;
// what a note is and where it is kept is the window's business.
#pragma once

#include <QObject>
#include <QPoint>
#include <QString>
#include <optional>
#include <vector>

#include "base/DateTime.h"

class QCPAbstractItem;
class QCPItemText;
class QCPLayer;
class TemperatureChart;

struct ChartNote {
  int number = 0;
  DateTime x = 0.0;  // where the chart draws it
  QString text;

  friend bool operator==(const ChartNote&, const ChartNote&) = default;
};

class NoteFlags : public QObject {
  Q_OBJECT

 public:
  // A flag's size on the screen, in pixels.
  static constexpr int kHeight = 16;
  static constexpr int kWidth = 10;

  explicit NoteFlags(TemperatureChart& chart);
  ~NoteFlags() override;

  // Shows `notes` in place of those shown.
  void Show(const std::vector<ChartNote>& notes);
  const std::vector<ChartNote>& Shown() const { return notes_; }

  // The note whose flag is under `at` (the plot's pixels), of two the nearer; none elsewhere.
  std::optional<ChartNote> NoteAt(const QPoint& at) const;
  // Where the flag of the note shown at `index` stands on the plot: the foot of its pole.
  QPoint FlagFoot(std::size_t index) const;
  // The text the screen shows for the flag under the mouse; empty when there is none.
  QString HoverText() const { return hoverText_; }
  // The texts drawn beside the flags in pictures and prints.
  const std::vector<QCPItemText*>& Labels() const { return labels_; }

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Hover(const QPoint& at);
  void LayOutLabels();

  TemperatureChart& chart_;
  QCPLayer* flagLayer_;
  QCPLayer* textLayer_;
  std::vector<ChartNote> notes_;
  std::vector<QCPAbstractItem*> flags_;
  std::vector<QCPItemText*> labels_;
  QString hoverText_;
};
