// Runs Options > Options... on `form` as a user would, with `answer` acting on the dialog it
// opens while it is modal (set its fields, then accept or reject it).
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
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
  });
  form.OptionsItem()->trigger();
  EXPECT_TRUE(answered);
}
