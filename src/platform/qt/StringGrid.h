// The string grid: a table of text cells addressed by column and row.
#pragma once

#include <QTableWidget>
#include <functional>
#include <string>

// A string grid of cells addressed by (column, row) from 0; row 0 and column 0 are
// fixed cells. A row beyond the grid reads as empty text; a negative row raises
// EListError.
class TStringGrid : public QTableWidget {
 public:
  TStringGrid(int colCount, int rowCount, QWidget* parent);
  std::string Cell(int col, int row) const;
  void SetCell(int col, int row, const std::string& text);
  void SetDefaultColWidth(int width);
  int DefaultColWidth() const { return defaultColWidth_; }
  void SetRowHeight(int row, int height);
  std::function<void()> OnDblClick;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;

 private:
  QTableWidgetItem* CellItem(int col, int row) const;  // not the corner
  QWidget* cornerCell_ = nullptr;
  int defaultColWidth_ = 64;
  std::string corner_;
};
