#include "platform/qt/StringGrid.h"

#include <QHeaderView>
#include <QMouseEvent>

#include "platform/Errors.h"
#include "platform/qt/Toolkit.h"

TStringGrid::TStringGrid(int colCount, int rowCount, QWidget* parent)
    : QTableWidget(rowCount - 1, colCount - 1, parent) {
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::ContiguousSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setWordWrap(false);
  setTabKeyNavigation(false);  // Tab leaves the grid
  setFocusPolicy(Qt::StrongFocus);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  horizontalHeader()->setHighlightSections(false);
  verticalHeader()->setHighlightSections(false);
  horizontalHeader()->setFixedHeight(18);
  verticalHeader()->setMinimumSectionSize(1);
  verticalHeader()->setDefaultSectionSize(18);
  auto fixedItem = [] {
    auto* item = new QTableWidgetItem(QString());
    item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return item;
  };
  for (int c = 0; c < columnCount(); ++c) setHorizontalHeaderItem(c, fixedItem());
  for (int r = 0; r < rowCount - 1; ++r) {
    setVerticalHeaderItem(r, fixedItem());
    for (int c = 0; c < columnCount(); ++c) setItem(r, c, new QTableWidgetItem(QString()));
  }
  // Qt's select-all button stands on the corner cell (0, 0), a fixed cell like the others.
  for (QAbstractButton* b : findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly)) {
    cornerCell_ = b;
    b->installEventFilter(this);
  }
  connect(horizontalHeader(), &QHeaderView::sectionDoubleClicked, this, [this] {
    if (OnDblClick) OnDblClick();
  });
  connect(verticalHeader(), &QHeaderView::sectionDoubleClicked, this, [this] {
    if (OnDblClick) OnDblClick();
  });
}

QTableWidgetItem* TStringGrid::CellItem(int col, int row) const {
  if (row == 0) return horizontalHeaderItem(col - 1);
  if (col == 0) return verticalHeaderItem(row - 1);
  return item(row - 1, col - 1);
}

std::string TStringGrid::Cell(int col, int row) const {
  if (row < 0) throw EListError(row);
  if (col < 0 || col > columnCount() || row > rowCount()) return std::string();
  if (row == 0 && col == 0) return corner_;
  return ToLocal(CellItem(col, row)->text());
}

void TStringGrid::SetCell(int col, int row, const std::string& text) {
  if (row < 0) throw EListError(row);
  if (col < 0 || col > columnCount() || row > rowCount()) return;
  if (row == 0 && col == 0) {
    corner_ = text;
    return;
  }
  QTableWidgetItem* item = CellItem(col, row);
  QString t = FromLocal(text);
  if (item->text() != t) item->setText(t);
}

void TStringGrid::SetDefaultColWidth(int width) {
  defaultColWidth_ = width;
  horizontalHeader()->setDefaultSectionSize(width);
  for (int c = 0; c < columnCount(); ++c) setColumnWidth(c, width);
  verticalHeader()->setFixedWidth(width);
}

void TStringGrid::SetRowHeight(int row, int height) {
  if (row == 0)
    horizontalHeader()->setFixedHeight(height);
  else if (row <= rowCount())
    setRowHeight(row - 1, height);
}

bool TStringGrid::eventFilter(QObject* watched, QEvent* e) {
  if (watched != cornerCell_) return QTableWidget::eventFilter(watched, e);
  switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
      return true;  // a click on a fixed cell selects nothing
    case QEvent::MouseButtonDblClick:
      if (OnDblClick) OnDblClick();
      return true;
    default:
      return QTableWidget::eventFilter(watched, e);
  }
}

void TStringGrid::mouseDoubleClickEvent(QMouseEvent* e) {
  QTableWidget::mouseDoubleClickEvent(e);
  if (OnDblClick) OnDblClick();
}
