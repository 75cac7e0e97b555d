// The colour picker of the plot line: a drop-down list of named colours whose values are
// 32-bit colours with red in the low byte, as the settings file stores them. Values whose
// high byte is FF name a system colour by its index in the low byte.
#pragma once

#include <QColor>
#include <QComboBox>
#include <cstdint>

// Named colour values, red in the low byte.
namespace TColors {
inline constexpr int32_t Black = 0x000000;
inline constexpr int32_t Red = 0x0000FF;
inline constexpr int32_t Blue = 0xFF0000;
inline constexpr int32_t Silver = 0xC0C0C0;
inline constexpr int32_t White = 0xFFFFFF;
inline constexpr int32_t WindowText = static_cast<int32_t>(0xFF000008u);
// What the picker reports when nothing is selected.
inline constexpr int32_t None = static_cast<int32_t>(0xFF000000u);
}  // namespace TColors

// The colour a value stands for; system colours resolve through the application palette.
QColor ColorFromTColor(int32_t value);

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
