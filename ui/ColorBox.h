// The colour picker of the plot line: a drop-down list of named colours whose values are
// those of ColourValues.h, as the settings file stores them.
#pragma once

#include <QComboBox>
#include <cstdint>

#include "ui/ColourValues.h"

class TColorBox : public QComboBox {
  Q_OBJECT

 public:
  explicit TColorBox(QWidget* parent = nullptr);

  // The selected colour, or TColors::None when the list has no selection.
  int32_t Selected() const;
  // Selects the item of that colour. A colour the list lacks (one only the settings file can
  // hold) is kept: it becomes an item of its own at the end, named as the settings file's
  // colour with its value, and replaces any such item of an earlier call. Like a selection
  // made from code anywhere in this program, this signals no user change.
  void SetSelected(int32_t value);

 protected:
  // The closed box shows the colour itself over the whole of its field: at the box's narrow
  // width an item's swatch and name would leave a sliver of colour.
  void paintEvent(QPaintEvent* event) override;

 private:
  // The item of a colour from outside the list, or -1.
  int extra_ = -1;
};
