/*
 * A grid of text cells, addressed as (column, row) from 0, whose row 0 and column 0 are fixed:
 * they are Qt's headers, the corner's text is kept in corner_ and painted over Qt's corner button,
 * and the other cells are the table's items one row and one column back. The current cell (col_,
 * row_) and an anchor span the selection, which ShowSelection hands to Qt's selection model
 * whenever either moves; keys, the wheel and the mouse change them here instead of through Qt's
 * own handling. OnSelectCell may refuse a new current cell before it is taken, OnClick follows a
 * move or a finished mouse press, and OnDblClick follows a left double click anywhere, fixed cells
 * included. An event filter on the headers, the corner button and the scroll bar keeps the fixed
 * cells from selecting and turns the wheel into moves.
 */
#include "platform/qt/StringGrid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QWheelEvent>

#include "platform/Errors.h"
#include "platform/qt/Toolkit.h"

// Qt's table gets one row and one column fewer than the grid, since the fixed ones are its
// headers.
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
  // A minimum of 1 lets SetRowHeight make a row as low as one pixel.
  verticalHeader()->setMinimumSectionSize(1);
  verticalHeader()->setDefaultSectionSize(18);
  // A text that does not fit is cut at the cell's edge, not shortened with an ellipsis.
  setTextElideMode(Qt::ElideNone);
  horizontalHeader()->setTextElideMode(Qt::ElideNone);
  verticalHeader()->setTextElideMode(Qt::ElideNone);
  // Header items sit left and vertically centred, as PaintCorner draws the corner's text.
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
  // The fixed row and column are Qt's headers; Qt's select-all button stands on the
  // corner cell (0, 0). All three take the double click and nothing else of the mouse.
  horizontalHeader()->viewport()->installEventFilter(this);
  verticalHeader()->viewport()->installEventFilter(this);
  verticalScrollBar()->installEventFilter(this);  // the wheel over it moves as elsewhere
  // Each direct child button gets the filter, and the last one found is taken as the corner cell.
  for (QAbstractButton* b : findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly)) {
    cornerCell_ = b;
    b->installEventFilter(this);
  }
  ShowSelection();
}

// Row 0 maps to the horizontal header's item of column col - 1 and column 0 to the vertical
// header's item of row row - 1; for example, (3, 0) is horizontal header item 2. Callers handle
// (0, 0) themselves.
QTableWidgetItem* TStringGrid::CellItem(int col, int row) const {
  if (row == 0) return horizontalHeaderItem(col - 1);
  if (col == 0) return verticalHeaderItem(row - 1);
  return item(row - 1, col - 1);
}

// Valid columns run from 0 to columnCount(), since Qt's count is one less than the grid's. A
// negative row raises EListError, and any other place outside the grid gives an empty string.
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
    // Only a changed corner text repaints the corner button.
    if (corner_ != text && cornerCell_) cornerCell_->update();
    corner_ = text;
    return;
  }
  QTableWidgetItem* item = CellItem(col, row);
  QString t = FromLocal(text);
  // An unchanged text leaves the item untouched.
  if (item->text() != t) item->setText(t);
}

void TStringGrid::SetDefaultColWidth(int width) {
  defaultColWidth_ = width;
  horizontalHeader()->setDefaultSectionSize(width);
  for (int c = 0; c < columnCount(); ++c) setColumnWidth(c, width);
  // The fixed column is the vertical header, so it takes the same width.
  verticalHeader()->setFixedWidth(width);
}

void TStringGrid::SetRowHeight(int row, int height) {
  if (row == 0)
    horizontalHeader()->setFixedHeight(height);
  else if (row <= rowCount())
    setRowHeight(row - 1, height);
}

QRect TStringGrid::CellRect(int col, int row) const {
  // Fixed cells and places outside the grid have no rectangle and give an empty QRect.
  if (col < 1 || row < 1 || col > columnCount() || row > rowCount()) return QRect();
  return visualRect(model()->index(row - 1, col - 1));
}

bool TStringGrid::CellAt(const QPoint& at, int& col, int& row) const {
  const QModelIndex index = indexAt(at);
  if (!index.isValid()) return false;
  // Qt counts from the first non-fixed cell, so one is added to each index.
  col = index.column() + 1;
  row = index.row() + 1;
  return true;
}

void TStringGrid::ShowSelection() {
  QItemSelectionModel* s = selectionModel();
  const QModelIndex current = model()->index(row_ - 1, col_ - 1);
  const QModelIndex anchor = model()->index(anchorRow_ - 1, anchorCol_ - 1);
  s->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
  // The current index is set with NoUpdate so that it selects nothing by itself. The rectangle
  // from it to the anchor then replaces any earlier selection.
  s->select(QItemSelection(current, anchor), QItemSelectionModel::ClearAndSelect);
}

void TStringGrid::MoveBy(int col, int row, bool extend) {
  // For example, from row 3 a PageUp of 10 gives -7 and lands on row 1. A move that ends where it
  // started calls nothing.
  col = qBound(1, col, columnCount());
  row = qBound(1, row, rowCount());
  if (col == col_ && row == row_) return;
  bool canSelect = true;
  if (OnSelectCell) OnSelectCell(col, row, canSelect);
  if (!canSelect) return;
  col_ = col;
  row_ = row;
  // With Shift the anchor stays, so the selection stretches from it to the new current cell.
  if (!extend) {
    anchorCol_ = col;
    anchorRow_ = row;
  }
  ShowSelection();
  scrollTo(currentIndex());
  if (OnClick) OnClick();
}

void TStringGrid::keyPressEvent(QKeyEvent* e) {
  // Shift only extends, and the keypad flag comes with the number pad's arrows, so neither counts
  // as held. Alt or Meta leaves the key to the window.
  const Qt::KeyboardModifiers held = e->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
  const bool ctrl = held == Qt::ControlModifier;
  const bool extend = e->modifiers() & Qt::ShiftModifier;
  if (held != Qt::NoModifier && !ctrl) {
    e->ignore();
    return;
  }
  // A page is the rows that fit in the viewport at the default height, less one, and at least one.
  // For example, a 200-pixel viewport holds 11 rows of 18, so a page is 10.
  const int page = qMax(1, viewport()->height() / verticalHeader()->defaultSectionSize() - 1);
  int col = col_, row = row_;
  switch (e->key()) {
    case Qt::Key_Up: row -= 1; break;
    case Qt::Key_Down: row += 1; break;
    case Qt::Key_Left: col -= 1; break;
    case Qt::Key_Right: col += 1; break;
    case Qt::Key_PageUp: row -= page; break;
    case Qt::Key_PageDown: row += page; break;
    case Qt::Key_Home:
      col = 1;
      if (ctrl) row = 1;
      break;
    case Qt::Key_End:
      col = columnCount();
      if (ctrl) row = rowCount();
      break;
    default:
      // Enter, Escape, Tab and the rest belong to the window; typed letters search
      // nothing.
      e->ignore();
      return;
  }
  // Ctrl with an arrow or a page key is a window's shortcut, not a move.
  if (ctrl && e->key() != Qt::Key_Home && e->key() != Qt::Key_End) {
    e->ignore();
    return;
  }
  e->accept();
  MoveBy(col, row, extend);
}

void TStringGrid::inputMethodEvent(QInputMethodEvent* e) { e->ignore(); }

void TStringGrid::mousePressEvent(QMouseEvent* e) {
  int col, row;
  if (e->button() != Qt::LeftButton || !CellAt(e->position().toPoint(), col, row)) return;
  selecting_ = true;
  // A click with Shift keeps the current cell and moves the anchor to the clicked cell, without
  // asking OnSelectCell.
  if (e->modifiers() & Qt::ShiftModifier) {
    anchorCol_ = col;
    anchorRow_ = row;
    ShowSelection();
    return;
  }
  bool canSelect = true;
  if (OnSelectCell) OnSelectCell(col, row, canSelect);
  if (!canSelect) return;
  col_ = anchorCol_ = col;
  row_ = anchorRow_ = row;
  ShowSelection();
}

// Dragging moves the anchor, so the selection spans from the pressed cell to the cell under the
// mouse.
void TStringGrid::mouseMoveEvent(QMouseEvent* e) {
  int col, row;
  if (!selecting_ || !(e->buttons() & Qt::LeftButton) || !CellAt(e->position().toPoint(), col, row))
    return;
  if (col == anchorCol_ && row == anchorRow_) return;
  anchorCol_ = col;
  anchorRow_ = row;
  ShowSelection();
}

void TStringGrid::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || !selecting_) return;
  selecting_ = false;
  if (OnClick) OnClick();
}

void TStringGrid::mouseDoubleClickEvent(QMouseEvent* e) {
  // Qt delivers the second press of a double click as this event alone; only the left
  // button's counts.
  if (e->button() != Qt::LeftButton) return;
  // Clearing selecting_ keeps the release that ends the double click from calling OnClick.
  selecting_ = false;
  if (OnDblClick) OnDblClick();
}

void TStringGrid::wheelEvent(QWheelEvent* e) {
  // One notch moves the current cell one row, as the arrow keys do.
  e->accept();
  // Partial deltas add up: two events of 60 make one step of 120 (DefaultDeltasPerStep), which
  // moves one row up. The remainder waits for the next event, and a turn toward the user gives
  // negative steps and moves down.
  wheelDelta_ += e->angleDelta().y();
  const int steps = wheelDelta_ / QWheelEvent::DefaultDeltasPerStep;
  if (steps == 0) return;
  wheelDelta_ -= steps * QWheelEvent::DefaultDeltasPerStep;
  MoveBy(col_, row_ - steps, false);
}

void TStringGrid::PaintCorner() {
  QStyleOptionHeaderV2 opt;
  opt.initFrom(cornerCell_);
  // The state comes from enablement and activation only, so the corner never looks pressed or
  // hovered.
  opt.state = QStyle::State_None;
  if (cornerCell_->isEnabled()) opt.state |= QStyle::State_Enabled;
  if (cornerCell_->isActiveWindow()) opt.state |= QStyle::State_Active;
  opt.rect = cornerCell_->rect();
  opt.position = QStyleOptionHeader::OnlyOneSection;
  opt.text = FromLocal(corner_);
  opt.textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
  opt.textElideMode = Qt::ElideNone;
  QPainter painter(cornerCell_);
  cornerCell_->style()->drawControl(QStyle::CE_Header, &opt, &painter, cornerCell_);
}

bool TStringGrid::eventFilter(QObject* watched, QEvent* e) {
  // The wheel over the scroll bar moves the current cell instead of scrolling.
  if (watched == verticalScrollBar() && e->type() == QEvent::Wheel) {
    wheelEvent(static_cast<QWheelEvent*>(e));
    return true;
  }
  const bool fixed = watched == cornerCell_ || watched == horizontalHeader()->viewport() ||
                     watched == verticalHeader()->viewport();
  if (!fixed) return QTableWidget::eventFilter(watched, e);
  switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
      return true;  // a fixed cell selects and moves nothing
    case QEvent::MouseButtonDblClick:
      if (static_cast<QMouseEvent*>(e)->button() != Qt::LeftButton) return true;
      selecting_ = false;
      if (OnDblClick) OnDblClick();
      return true;
    case QEvent::Wheel:
      wheelEvent(static_cast<QWheelEvent*>(e));
      return true;
    case QEvent::Paint:
      // The headers paint as Qt draws them; only the corner button's paint is replaced.
      if (watched != cornerCell_) break;
      PaintCorner();
      return true;
    default:
      break;
  }
  return QTableWidget::eventFilter(watched, e);
}
