// Runs Options > Options... on `form` as a user would, with `answer` acting on the dialog it
// opens while it is modal (set its fields, then accept or reject it). A dialog that `answer`
// leaves open (OK refused what was typed) is a failure, and is cancelled so the test goes on.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <functional>

#include "ui/OptionsDialog.h"
#include "ui/RS_23.h"

inline void ChooseOptions(TForm1& form, const std::function<void(OptionsDialog&)>& answer) {
  bool answered = false;
  QTimer::singleShot(0, [&] {
    auto* dialog = dynamic_cast<OptionsDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr) << "Options... opened no dialog";
    answer(*dialog);
    answered = true;
    if (dialog->isVisible()) {
      QString problems;
      for (const BrokerField field :
           {BrokerField::Address, BrokerField::CaFile, BrokerField::Prefix}) {
        if (dialog->Problem(field)->isVisibleTo(dialog)) problems += dialog->Problem(field)->text();
      }
      ADD_FAILURE() << "the dialog is still open: " << problems.toStdString();
      dialog->reject();
    }
  });
  form.OptionsItem()->trigger();
  EXPECT_TRUE(answered);
}
