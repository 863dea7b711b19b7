// A modal dialog answered from inside its own modal loop, as a user answers it.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <functional>

// Runs action on the modal dialog once it shows, inside its own modal loop; a dialog
// that never shows, or stays open, fails the test instead of hanging it.
template <class Dialog>
void WhenShown(std::function<void(Dialog*)> action, int tries = 500) {
  QTimer::singleShot(10, [action, tries] {
    auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible()) {
      if (tries > 0) WhenShown<Dialog>(action, tries - 1);
      else ADD_FAILURE() << "no dialog showed";
      return;
    }
    action(dialog);
    if (dialog->isVisible()) {
      ADD_FAILURE() << "the dialog stayed open";
      static_cast<QDialog*>(dialog)->done(-1);
    }
  });
}
