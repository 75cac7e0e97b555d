// The verification key in the Options dialog.
#include "ui/SealKeyRow.h"

#include <QClipboard>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <string>

#include "core/LogSeal.h"
#include "ui/UserDialogs.h"

SealKeyRow::SealKeyRow(UserDialogs& dialogs, std::function<void()> said, QWidget* parent)
    : QWidget(parent),
      dialogs_(dialogs),
      onSaid_(std::move(said)),
      label_(new QLabel(QStringLiteral("Seal &key"), this)),
      key_(new QLineEdit(this)),
      trouble_(new QLabel(this)),
      copy_(new QPushButton(QStringLiteral("Cop&y"), this)),
      export_(new QPushButton(QStringLiteral("E&xport…"), this)),
      purpose_(new QLabel(this)),
      said_(new QLabel(this)) {
  std::string error;
  verificationKey_ = SealVerificationKey(error);
  const bool haveKey = verificationKey_.has_value();

  label_->setBuddy(key_);
  key_->setReadOnly(true);
  key_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  trouble_->setTextFormat(Qt::PlainText);
  trouble_->setWordWrap(true);
  trouble_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // Red as the problems under the broker's fields.
  trouble_->setStyleSheet(QStringLiteral("color: #d33c3c"));
  if (haveKey) {
    const QString text = QString::fromStdString(KeyText(*verificationKey_));
    key_->setText(text);
    key_->setCursorPosition(0);
    // Whole, wherever the field is too narrow to show it all.
    key_->setToolTip(text);
  } else {
    trouble_->setText(QStringLiteral("No verification key: ") + QString::fromStdString(error));
  }
  key_->setEnabled(haveKey);
  copy_->setEnabled(haveKey);
  export_->setEnabled(haveKey);
  // Enter in a field is OK, never a copy or an export.
  copy_->setAutoDefault(false);
  export_->setAutoDefault(false);
  copy_->setToolTip(QStringLiteral("Puts the verification key on the clipboard"));
  export_->setToolTip(QStringLiteral("Writes the verification key into a file of its own"));

  purpose_->setTextFormat(Qt::PlainText);
  purpose_->setWordWrap(true);
  purpose_->setText(QStringLiteral(
      "Keep it away from this computer: templogger --verify LOG --key FILE checks a log with it."));
  said_->setTextFormat(Qt::PlainText);
  // One line whatever it holds: a long file name is cut, never a reason for the dialog to grow.
  said_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  said_->setVisible(false);
  said_->installEventFilter(this);

  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->addWidget(label_, 0, 0);
  grid->addWidget(key_, 0, 1);
  grid->addWidget(copy_, 0, 2);
  grid->addWidget(export_, 0, 3);
  // Without a key there is nothing to keep away: what is wrong is said in the sentence's place,
  // the whole width of the dialog, as few lines as it can.
  grid->addWidget(purpose_, 1, 0, 1, 4);
  grid->addWidget(trouble_, 1, 0, 1, 4);
  grid->setColumnStretch(1, 1);
  // The sentence belongs to the key above it; and the same gap whatever the style sheet of
  // the line under it.
  grid->setVerticalSpacing(2);
  purpose_->setVisible(haveKey);
  trouble_->setVisible(!haveKey);
  FitWidth();

  connect(copy_, &QPushButton::clicked, this, [this] { Copy(); });
  connect(export_, &QPushButton::clicked, this, [this] { Export(); });
}

void SealKeyRow::FitWidth() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (parentWidget() != nullptr && parentWidget()->screen() != nullptr) {
    screen = parentWidget()->screen();
  }
  if (screen == nullptr) return;
  // What the dialog's margins and the window's frame take, generously.
  const int room = screen->availableGeometry().width() - 48;
  // Glyphs' advances are not whole pixels: measured to the fraction and rounded up.
  const auto textWidth = [](const QWidget& widget, const QString& text) {
    return static_cast<int>(std::ceil(QFontMetricsF(widget.font()).horizontalAdvance(text)));
  };
  if (verificationKey_) {
    key_->ensurePolished();
    const int around =
        key_->sizeHint().width() - key_->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 17;
    const int rest = label_->sizeHint().width() + copy_->sizeHint().width() +
                     export_->sizeHint().width() + 3 * 6;
    key_->setMinimumWidth(std::max(key_->minimumSizeHint().width(),
                                   std::min(around + textWidth(*key_, key_->text()), room - rest)));
  } else {
    trouble_->ensurePolished();
    trouble_->setMinimumWidth(std::min(textWidth(*trouble_, trouble_->text()), room));
  }
}

void SealKeyRow::Copy() {
  if (!verificationKey_) return;
  QGuiApplication::clipboard()->setText(QString::fromStdString(KeyText(*verificationKey_)));
  Say(QStringLiteral("The key is on the clipboard."));
}

void SealKeyRow::Export() {
  if (!verificationKey_) return;
  QFileDialog dialog(this, QStringLiteral("Export the verification key"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters({QStringLiteral("Text Files (*.txt)"), QStringLiteral("All Files (*)")});
  dialog.setDirectory(QDir::homePath());
  dialog.selectFile(QDir::home().filePath(QLatin1String(kProposedName)));
  const QString name = dialogs_.ChooseFile(dialog);
  if (name.isEmpty()) return;
  const std::string failed = WriteKeyFile(QFile::encodeName(name).toStdString(), *verificationKey_);
  if (!failed.empty()) {
    dialogs_.Error(window(), QStringLiteral("The verification key was not exported. ") +
                                 QString::fromStdString(failed) +
                                 QStringLiteral(" Choose another place for it."));
    return;
  }
  Say(QStringLiteral("The key is in %1.").arg(name));
}

void SealKeyRow::Say(const QString& text) {
  saidText_ = text;
  said_->setToolTip(text);
  said_->setVisible(!text.isEmpty());
  ShowSaid();
  if (onSaid_) onSaid_();
}

bool SealKeyRow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == said_ && event->type() == QEvent::Resize) ShowSaid();
  return QWidget::eventFilter(watched, event);
}

void SealKeyRow::ShowSaid() {
  said_->setText(
      said_->fontMetrics().elidedText(saidText_, Qt::ElideMiddle, std::max(said_->width(), 1)));
}
