#include "editor/Edit.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

TEditDlg* EditDlg = nullptr;

TEditDlg::TEditDlg() {
  auto* layout = new QVBoxLayout(this);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(QDialogButtonBox::Ok);
  QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
  layout->addWidget(buttons);
  connect(ok, &QPushButton::clicked, this, [this] { done(1); });
  connect(cancel, &QPushButton::clicked, this, [this] { done(2); });
}
