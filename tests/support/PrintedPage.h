// The chart printed as a user prints it, into a real PDF file, and the page read back with
// poppler's tools (pdftoppm, pdftotext), so a test sees what would come out of the printer.
#pragma once

#include <QImage>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <string>

#include "tests/support/ScriptedDialogs.h"

// The print dialog answers OK with an A4 PDF file at `pdf` as its printer.
inline void PrintIntoPdf(ScriptedDialogs& dialogs, const std::string& pdf) {
  dialogs.printAnswer = true;
  dialogs.preparePrinter = [pdf](QPrinter& printer) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    printer.setPageSize(QPageSize(QPageSize::A4));
  };
}

// The PDF's first page as pixels at `dpi`; a null image when it cannot be rendered.
inline QImage RenderedPage(const std::string& pdf, int dpi) {
  const QString png = QString::fromStdString(pdf) + QStringLiteral("-page");
  const int status =
      QProcess::execute(QStringLiteral("pdftoppm"),
                        {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                         QStringLiteral("-singlefile"), QString::fromStdString(pdf), png});
  return status == 0 ? QImage(png + QStringLiteral(".png")) : QImage();
}

// The words on the PDF's pages; with "-bbox" among `options`, each with its box.
inline QString PrintedText(const std::string& pdf, QStringList options = {}) {
  QProcess words;
  words.start(QStringLiteral("pdftotext"),
              options << QString::fromStdString(pdf) << QStringLiteral("-"));
  words.waitForFinished(20000);
  return QString::fromUtf8(words.readAllStandardOutput());
}

// What pdfinfo says of the PDF: its pages, their size.
inline QString PdfInfo(const std::string& pdf) {
  QProcess info;
  info.start(QStringLiteral("pdfinfo"), {QString::fromStdString(pdf)});
  info.waitForFinished(20000);
  return QString::fromUtf8(info.readAllStandardOutput());
}
