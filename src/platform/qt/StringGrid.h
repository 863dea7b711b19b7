// The string grid: a table of text cells addressed by column and row.
#pragma once

#include <QTableWidget>
#include <functional>
#include <string>

// A string grid of cells addressed by (column, row) from 0; row 0 and column 0 are
// fixed cells, the others scroll under them. A row beyond the grid reads as empty text;
// a negative row raises EListError. Cells are not edited in place, and a text wider
// than its cell is cut at the cell's edge.
//
// The current cell is never a fixed one; it is (1, 1) at first. The grid notifies:
// - a left press on a non-fixed cell: OnSelectCell with that cell while the current cell
//   is still the old one (also when it is the same), then the move unless the handler
//   forbade it; with Shift the press only extends the selected range and notifies
//   nothing; moving with the button held extends the range;
// - the release after a press on a non-fixed cell: OnClick;
// - a move by the keyboard (arrows, Page Up, Page Down, Home, End) or the wheel (also
//   over the scroll bar): OnSelectCell, the move, OnClick;
// - a press on a fixed cell or beside the cells: nothing;
// - the second press of a left double click, anywhere on the grid: OnDblClick alone.
class TStringGrid : public QTableWidget {
 public:
  TStringGrid(int colCount, int rowCount, QWidget* parent);
  std::string Cell(int col, int row) const;
  void SetCell(int col, int row, const std::string& text);
  void SetDefaultColWidth(int width);
  int DefaultColWidth() const { return defaultColWidth_; }
  void SetRowHeight(int row, int height);
  int Col() const { return col_; }  // the current cell
  int Row() const { return row_; }
  // A non-fixed cell's rectangle in the viewport's coordinates.
  QRect CellRect(int col, int row) const;

  std::function<void(int col, int row, bool& canSelect)> OnSelectCell;
  std::function<void()> OnClick;
  std::function<void()> OnDblClick;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void inputMethodEvent(QInputMethodEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;

 private:
  QTableWidgetItem* CellItem(int col, int row) const;  // not the corner
  // The non-fixed cell under a viewport point; false beside the cells.
  bool CellAt(const QPoint& at, int& col, int& row) const;
  // A move by keyboard or wheel: select-cell, the move, click. With extend the range
  // from the anchor grows instead of starting again.
  void MoveBy(int col, int row, bool extend);
  void ShowSelection();  // the current cell and the range between it and the anchor
  void PaintCorner();
  QWidget* cornerCell_ = nullptr;
  int defaultColWidth_ = 64;
  std::string corner_;
  int col_ = 1, row_ = 1;              // the current cell
  int anchorCol_ = 1, anchorRow_ = 1;  // the other corner of the selected range
  bool selecting_ = false;             // a press on a non-fixed cell awaits its release
  int wheelDelta_ = 0;                 // wheel turns short of one step
};
