// The Options dialog's rows for the seal: this computer's verification key, shown read-only so
// that it can be selected, with Copy (to the clipboard) and Export… (to a key file), and a
// sentence on what it is for. When the key cannot be had, why is shown in its place and the
// buttons are off. A row with a label rather than a framed group, and what Copy and Export…
// did on one line beside the dialog's buttons (Said): the dialog must still fit a laptop's
// screen at twice the scale.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "seal/VerificationKey.h"

class QEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class UserDialogs;

class SealKeyRow : public QWidget {
 public:
  // The name Export… proposes, in the home folder.
  static constexpr const char* kProposedName = "templogger-verification-key.txt";

  // `said` is called whenever what was said changes.
  SealKeyRow(UserDialogs& dialogs, std::function<void()> said, QWidget* parent);

  // "Seal key", the row's label.
  QLabel* Label() const { return label_; }
  // The key as text, read-only; hidden when there is no key.
  QLineEdit* Key() const { return key_; }
  // Why there is no key; shown only then.
  QLabel* Trouble() const { return trouble_; }
  QPushButton* CopyButton() const { return copy_; }
  QPushButton* ExportButton() const { return export_; }
  // What the key is for; shown with the key.
  QLabel* Purpose() const { return purpose_; }
  // What the last Copy or Export… did, on one line (the whole of it in its tooltip); hidden
  // before. The dialog places it, beside its own buttons.
  QLabel* Said() const { return said_; }

 protected:
  // The said line is cut anew to each width the dialog gives it.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Cuts what was said to the line's width, so that a long file name never widens the dialog.
  void ShowSaid();
  void Copy();
  void Export();
  void Say(const QString& text);
  // As wide as the whole key, or the whole trouble on one line, where the screen has room for
  // it; on a narrow screen (a laptop's at twice the scale) the key scrolls in its field, whole
  // in its tooltip and copied whole, and the trouble wraps.
  void FitWidth();

  UserDialogs& dialogs_;
  std::function<void()> onSaid_;
  std::optional<VerificationKey> verificationKey_;
  QLabel* label_;
  QLineEdit* key_;
  QLabel* trouble_;
  QPushButton* copy_;
  QPushButton* export_;
  QLabel* purpose_;
  QLabel* said_;
  QString saidText_;
};
