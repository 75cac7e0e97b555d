// The handlers of the chart's and the interval's fields: the line shown and coloured, the
// floating window's length enabled, the interval handed to the worker.
#include "core/Pause.h"
#include "ui/RS_23.h"

void TForm1::CheckBox1Click(QObject* /*sender*/) {
  chart_->SetSeriesColor(ColorFromTColor(ColorBox1->Selected()));
  chart_->SetSeriesVisible(CheckBox1->isChecked());
  ColorBox1->setEnabled(CheckBox1->isChecked());
}

void TForm1::ColorBox1Change(QObject* /*sender*/) {
  chart_->SetSeriesColor(ColorFromTColor(ColorBox1->Selected()));
}

void TForm1::CheckBox2Click(QObject* /*sender*/) {
  Edit10->setEnabled(CheckBox2->isChecked());
  Label3->setEnabled(CheckBox2->isChecked());
}

void TForm1::Edit1Change(QObject* /*sender*/) {
  session_.Interval().SetMinutes(Edit1->text().toStdString());
  ComputeMinutePart(Edit1->text().toStdString());
}

void TForm1::Edit2Change(QObject* /*sender*/) {
  session_.Interval().SetSeconds(Edit2->text().toStdString());
  ComputeSecondPart(Edit2->text().toStdString());
}
