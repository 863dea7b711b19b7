// The value editor as designed: its controls at their places, the tab order, the
// binding of every event to its handler, the modal results, and the repaint reload.
#include "editor/Edit.h"

#include <QWindow>
#include <vector>

#include "platform/qt/KeyFilter.h"
#include "platform/qt/Placement.h"

// This file never assigns the pointer; it stays null until a dialog is stored in it elsewhere.
TEditDlg* EditDlg = nullptr;
TEditorHost EditorHost;

namespace {

// The dialog's fixed client size, set in the constructor; every control below is placed at
// absolute pixel positions inside it.
constexpr int ClientWidth = 787, ClientHeight = 449;

// Font sizes of the design in points, at 96 pixels per inch.
int Pixels(int points) { return (points * 96 + 36) / 72; }

void SetFont(QWidget* w, int points, bool bold) {
  QFont f = w->font();
  // Pixels rounds to the nearest pixel, since 36 is half of 72: 8 pt gives 804 / 72 = 11 px, 10 pt
  // gives 13 px and 12 pt gives 16 px.
  f.setPixelSize(Pixels(points));
  f.setBold(bold);
  w->setFont(f);
}

// The label is sized to its caption at its current font. A caller that changes the font afterwards
// must size it again, which the adjustSize loop at the end of CreateControls does.
TLabel* Label(const char* name, const QString& caption, QWidget* parent, int left, int top) {
  auto* l = new TLabel(caption, parent);
  l->setObjectName(name);
  l->move(left, top);
  l->adjustSize();
  return l;
}

// The text set here is the design text the field shows until the dialog's handlers fill it.
TEdit* Field(QWidget* parent, int left, int top, int width, int height, const char* text) {
  auto* e = new TEdit(parent);
  Place(e, left, top, width, height);
  e->SetText(text);
  return e;
}

TButton* Button(const QString& caption, QWidget* parent, int left, int top, int width, int height) {
  auto* b = new TButton(caption, parent);
  Place(b, left, top, width, height);
  return b;
}

}  // namespace

// The order of the steps matters: SetTabOrder chains widgets that CreateControls and
// CreateCalculators must already have made.
TEditDlg::TEditDlg() {
  setWindowTitle(" Editing of gravon's or taon's values");
  // A dialog's border: fixed size, a title bar with the close box only.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  // The fixed size below means the user cannot resize the dialog, so the absolute positions always
  // hold.
  setWindowIcon(QIcon(EditorIconPixmap()));
  setFont(WindowFont());
  setFixedSize(ClientWidth, ClientHeight);
  CreateControls();
  CreateCalculators();
  SetTabOrder();
  // The first control in tab order has the focus at the first showing.
  OKBtn->setFocus(Qt::OtherFocusReason);
}

void TEditDlg::CreateControls() {
  // The group-1 fields are lime and the group-2 fields yellow, each group sharing its colours
  // through the loop after it.
  EditDT = Field(this, 16, 16, 65, 21, "0,01");
  EditA1 = Field(this, 200, 16, 81, 21, "1");
  EditB1 = Field(this, 200, 40, 81, 21, "1");
  EditC1 = Field(this, 200, 64, 81, 21, "2");
  EditD1 = Field(this, 200, 88, 81, 21, "3");
  EditF1 = Field(this, 200, 112, 81, 21, "4");
  for (TEdit* e : {EditA1, EditB1, EditC1, EditD1, EditF1}) SetColours(e, clr::Lime, clr::Black);
  EditA2 = Field(this, 304, 16, 81, 21, "1");
  EditB2 = Field(this, 304, 40, 81, 21, "1");
  EditC2 = Field(this, 304, 64, 81, 21, "2");
  EditD2 = Field(this, 304, 88, 81, 21, "3");
  EditF2 = Field(this, 304, 112, 81, 21, "4");
  for (TEdit* e : {EditA2, EditB2, EditC2, EditD2, EditF2}) SetColours(e, clr::Yellow, clr::Black);

  // Its font changes after Label has sized it, so it is sized again straight away.
  NumberOfTaon = Label("NumberOfTaon", "1", this, 336, 149);
  SetFont(NumberOfTaon, 12, true);
  NumberOfTaon->adjustSize();
  EditX = Field(this, 240, 192, 121, 21, "0");
  EditY = Field(this, 240, 216, 121, 21, "0");
  EditZ = Field(this, 240, 240, 121, 21, "0");
  EditV = Field(this, 240, 288, 121, 21, "0");
  EditU = Field(this, 240, 312, 121, 21, "0");
  EditW = Field(this, 240, 336, 121, 21, "0");
  DaoTrue = new TCheckBox("There is Gravon or Taon", this);
  Place(DaoTrue, 224, 368, 137, 17);
  Submit = Button("&Yes", this, 224, 387, 65, 25);
  Submit->setIcon(SubmitGlyph());
  Saveas = Button("Save As", this, 296, 387, 67, 25);
  EditFileName = Field(this, 8, 419, 593, 24, "EditFileName");
  SetTextColour(EditFileName, clr::Blue);
  SetFont(EditFileName, 10, true);

  // Rows 6 and 12 get their own heights; every other row keeps the grid's default height.
  DaonsTable = new TStringGrid(4, 61, this);
  Place(DaonsTable, 386, 2, 399, 399);
  DaonsTable->SetDefaultColWidth(92);
  DaonsTable->SetRowHeight(6, 20);
  DaonsTable->SetRowHeight(12, 19);

  OKBtn = Button("OK", this, 623, 418, 75, 26);
  // As the default button, OK is clicked by Enter from any control that does not take the key
  // itself.
  OKBtn->setDefault(true);
  CancelBtn = Button("Cancel", this, 703, 418, 75, 26);

  // Labels.
  Label("Label16", "Differential of time", this, 0, 0);
  // This label's new font leaves it at its old size until the adjustSize loop below runs.
  SetFont(Label("Label15", "dt=", this, 0, 21), 10, false);
  Label("Label1", "Parametrs", this, 200, 0);
  const char* const group1[] = {"Label2", "Label3", "Label24", "Label25", "Label17"};
  const char* const group2[] = {"Label21", "Label14", "Label18", "Label19", "Label23"};
  const char* const letters[] = {"A", "B", "C", "D", "F"};
  // Row i of both groups sits at top 24 + 24 × i, so A is at 24 and F at 120, with group 1 at x
  // 184 and group 2 at x 288.
  for (int i = 0; i < 5; ++i) {
    Label(group1[i], QString(letters[i]) + "1", this, 184, 24 + 24 * i);
    Label(group2[i], QString(letters[i]) + "2", this, 288, 24 + 24 * i);
  }
  SetFont(Label("Label30", "Serial number of grav. or taons", this, 0, 40), 8, true);
  TLabel* which = Label("Label12", "Gravon or Taon", this, 240, 152);
  SetTextColour(which, clr::Navy);
  SetFont(which, 10, false);
  Label("Label4", "Coordinats", this, 240, 176);
  Label("Label5", "X =", this, 224, 200);
  Label("Label6", "Y =", this, 224, 224);
  Label("Label7", "Z =", this, 224, 248);
  Label("Label8", "VeloCity", this, 240, 272);
  Label("Label9", "u(x)=", this, 216, 296);
  Label("Label10", "u(y)=", this, 216, 320);
  Label("Label11", "u(z)=", this, 216, 344);
  TLabel* fileName = Label("Label13", "FileName", this, 16, 400);
  SetTextColour(fileName, clr::Navy);
  SetFont(fileName, 10, false);
  const std::pair<const char*, int> separators[] = {
      {"Label39", 56}, {"Label35", 136}, {"Label36", 216}, {"Label37", 296}, {"Label38", 383}};
  // Five rows of 34 blue stars split the left column into bands at the listed tops.
  for (const auto& [name, top] : separators) {
    TLabel* stars = Label(name, QString(34, '*'), this, 8, top);
    SetTextColour(stars, clr::Blue);
    SetFont(stars, 8, true);
  }
  // Labels with a new font need their size again.
  for (TLabel* l : findChildren<TLabel*>()) l->adjustSize();

  // Handlers. A button with a modal result has it set before its handler runs; the
  // dialog closes with it when the handler returns, whether or not the handler failed.
  auto modal = [this](QAbstractButton* b, int result, void (TEditDlg::*handler)()) {
    // done(result) is called with the captured result, so any result the handler sets is replaced
    // when the dialog closes.
    connect(b, &QAbstractButton::clicked, this, [this, result, handler] {
      setResult(result);
      if (handler) Guarded([&] { (this->*handler)(); });
      done(result);
    });
  };
  // OK closes with result 1 after OKBtnClick; Cancel closes with result 2 and runs no handler.
  modal(OKBtn, 1, &TEditDlg::OKBtnClick);
  modal(CancelBtn, 2, nullptr);
  // Buttons bound here have no modal result, so the dialog stays open after their handlers run.
  auto bind = [this](QAbstractButton* b, void (TEditDlg::*handler)()) {
    connect(b, &QAbstractButton::clicked, this, [this, handler] { Guarded([&] { (this->*handler)(); }); });
  };
  bind(Submit, &TEditDlg::SubmitClick);
  bind(Saveas, &TEditDlg::SaveasClick);

  // canSelect is passed by reference, so the handler can refuse the cell the grid is about to
  // select.
  DaonsTable->OnSelectCell = [this](int col, int row, bool& canSelect) {
    Guarded([&] { DaonsTableSelectCell(col, row, canSelect); });
  };
  DaonsTable->OnClick = [this] { Guarded([this] { DaonsTableClick(); }); };
  DaonsTable->OnDblClick = [this] { Guarded([this] { DaonsTableDblClick(); }); };

  // Only these eleven fields get the numeric key filter. F1, the group-2 fields, the file name and
  // the calculator fields take any key.
  const std::pair<TEdit*, void (TEditDlg::*)(char&)> filtered[] = {
      {EditDT, &TEditDlg::EditDTKeyPress}, {EditA1, &TEditDlg::EditA1KeyPress},
      {EditB1, &TEditDlg::EditB1KeyPress}, {EditC1, &TEditDlg::EditC1KeyPress},
      {EditD1, &TEditDlg::EditD1KeyPress}, {EditX, &TEditDlg::EditXKeyPress},
      {EditY, &TEditDlg::EditYKeyPress},   {EditZ, &TEditDlg::EditZKeyPress},
      {EditV, &TEditDlg::EditVKeyPress},   {EditU, &TEditDlg::EditUKeyPress},
      {EditW, &TEditDlg::EditWKeyPress}};
  // The init-capture copies the member pointer, because before C++20 a lambda cannot capture a
  // structured binding directly.
  for (const auto& [field, handler] : filtered)
    field->OnKeyPress = [this, handler = handler](char& key) { Guarded([&] { (this->*handler)(key); }); };
}

// The four calculators are identical. Each parallel array below holds one slot per calculator, and
// the loop fills slot n for calculator n + 1.
void TEditDlg::CreateCalculators() {
  TEdit** const firsts[] = {&EditCal1Part1, &EditCal2Part1, &EditCal3Part1, &EditCal4Part1};
  TEdit** const seconds[] = {&EditCal1Part2, &EditCal2Part2, &EditCal3Part2, &EditCal4Part2};
  TEdit** const results[] = {&EditResult1, &EditResult2, &EditResult3, &EditResult4};
  TButton** const calculates[] = {&Calculate1, &Calculate2, &Calculate3, &Calculate4};
  TButton** const resets[] = {&Reset1, &Reset2, &Reset3, &Reset4};
  const char* const headings[] = {"Label26", "Label27", "Label28", "Label29"};
  const char* const resultLabels[] = {"Label34", "Label31", "Label32", "Label33"};
  void (TEditDlg::*const calculateClicks[])() = {&TEditDlg::Calculate1Click, &TEditDlg::Calculate2Click,
                                                 &TEditDlg::Calculate3Click, &TEditDlg::Calculate4Click};
  void (TEditDlg::*const resetClicks[])() = {&TEditDlg::Reset1Click, &TEditDlg::Reset2Click,
                                             &TEditDlg::Reset3Click, &TEditDlg::Reset4Click};
  // Tops of the labels, the fields and the buttons of each calculator.
  const int labelTops[] = {72, 152, 232, 312}, fieldTops[] = {88, 168, 248, 327},
            buttonTops[] = {112, 192, 272, 355};
  for (int n = 0; n < 4; ++n) {
    const QString number = QString::number(n + 1);
    TLabel* heading = Label(headings[n], "Calculation of distance " + number, this, 8, labelTops[n]);
    // After adjustSize the height is pinned to 13 px, keeping each caption's width.
    heading->resize(heading->width(), 13);
    TLabel* result = Label(resultLabels[n], "Result " + number, this, 136, labelTops[n]);
    result->resize(result->width(), 13);
    *firsts[n] = Field(this, 8, fieldTops[n], 25, 21, "0");
    *seconds[n] = Field(this, 40, fieldTops[n], 25, 21, "0");
    *results[n] = Field(this, 72, fieldTops[n], 105, 21, "0");
    *calculates[n] = Button("Calculate " + number, this, 8, buttonTops[n], 57, 25);
    *resets[n] = Button("Reset " + number, this, 72, buttonTops[n], 105, 25);
    // The factory returns a slot that runs the given member handler through Guarded, like every
    // other handler in the dialog.
    auto click = [this](void (TEditDlg::*handler)()) {
      return [this, handler] { Guarded([&] { (this->*handler)(); }); };
    };
    connect(*calculates[n], &QAbstractButton::clicked, this, click(calculateClicks[n]));
    connect(*resets[n], &QAbstractButton::clicked, this, click(resetClicks[n]));
  }
}

// OK comes first, matching the constructor, which gives OK the focus at the first showing.
void TEditDlg::SetTabOrder() {
  const std::vector<QWidget*> order = {
      OKBtn,         CancelBtn,     DaonsTable,    EditA1,        EditB1,        EditX,
      EditY,         EditZ,         EditV,         EditU,         EditW,         Submit,
      EditDT,        DaoTrue,       Saveas,        EditFileName,  EditC1,        EditD1,
      EditB2,        EditC2,        EditD2,        EditA2,        EditF1,        EditF2,
      EditCal1Part1, EditCal1Part2, EditCal2Part1, EditCal2Part2, EditCal3Part1, EditCal3Part2,
      EditCal4Part1, EditCal4Part2, EditResult1,   EditResult2,   EditResult3,   EditResult4,
      Calculate1,    Reset1,        Calculate2,    Reset2,        Calculate3,    Reset3,
      Calculate4,    Reset4};
  // Each neighbouring pair is linked in turn: the 44 widgets take 43 setTabOrder calls.
  for (size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
  // The arrow keys follow the same order as Tab.
  SetArrowOrder(this, order);
}

// placed_ is set only here, so the dialog is centred on its first showing alone.
void TEditDlg::showEvent(QShowEvent* e) {
  if (!placed_) {
    placed_ = true;
    CentreOnScreen(this);  // from now on the place it was left
  }
  // Clearing the result on each showing keeps the last OK or Cancel from carrying over into this
  // one.
  setResult(0);
  QDialog::showEvent(e);
  // Expose events go to the native window, not to the widget, so the filter has to sit on
  // windowHandle().
  if (windowHandle()) windowHandle()->installEventFilter(this);  // once: Qt skips a repeat
}

// Clearing exposed_ makes the first exposure after the next showing reload the values.
void TEditDlg::hideEvent(QHideEvent* e) {
  exposed_ = false;
  QDialog::hideEvent(e);
}

bool TEditDlg::eventFilter(QObject* watched, QEvent* e) {
  // The window system paints the dialog when it shows it. Exposures while it stays
  // shown, and the repaints Qt makes for a control under the mouse, reload nothing:
  // they would throw away what was typed and not yet applied.
  if (watched == windowHandle() && e->type() == QEvent::Expose) {
    // A reload happens only when the window goes from unexposed to exposed. After a showing, or
    // after isExposed() turns false (when minimised, for example) and then true again, FormPaint
    // runs once; further exposures while it stays exposed do nothing.
    const bool exposed = windowHandle()->isExposed();
    if (exposed && !exposed_) {
      exposed_ = true;
      Guarded([this] { FormPaint(); });
    }
    exposed_ = exposed;
  }
  // The event is always passed on, never consumed, so Qt still handles the exposure itself.
  return QDialog::eventFilter(watched, e);
}

void TEditDlg::SetNumberOfTaon(const std::string& caption) {
  const QString text = FromLocal(caption);
  // This check also stops a loop: the reload sets the same caption again and returns here without
  // asking for another repaint.
  if (NumberOfTaon->text() == text) return;  // the same text paints nothing
  NumberOfTaon->setText(text);
  NumberOfTaon->adjustSize();
  RepaintSurface();
}

void TEditDlg::RepaintSurface() {
  // The label is drawn on the dialog's surface: its repaint is the dialog's, and runs
  // once the pending messages are handled. The reload sets the same caption again, so
  // it asks for no further reload.
  if (!exposed_ || reloadPending_) return;
  reloadPending_ = true;
  // The queued call runs only after the events being handled now, so a batch of caption changes
  // causes one reload.
  QMetaObject::invokeMethod(
      this,
      [this] {
        reloadPending_ = false;
        // The dialog may have been hidden between queueing and running, so exposure is checked
        // again before reloading.
        if (exposed_) Guarded([this] { FormPaint(); });
      },
      Qt::QueuedConnection);
}

// Every numeric field hands its key to the same NumericKeyFilter, which gets the key by reference
// and so can change it.
void TEditDlg::EditDTKeyPress(char& Key) { NumericKeyFilter(Key); }
void TEditDlg::EditA1KeyPress(char& Key) { NumericKeyFilter(Key); }
void TEditDlg::EditB1KeyPress(char& Key) { NumericKeyFilter(Key); }
void TEditDlg::EditC1KeyPress(char& Key) { NumericKeyFilter(Key); }
void TEditDlg::EditD1KeyPress(char& Key) { NumericKeyFilter(Key); }
void TEditDlg::EditXKeyPress(char& Key) { NumericKeyFilter(Key); }
void TEditDlg::EditYKeyPress(char& Key) { NumericKeyFilter(Key); }
void TEditDlg::EditZKeyPress(char& Key) { NumericKeyFilter(Key); }
void TEditDlg::EditVKeyPress(char& Key) { NumericKeyFilter(Key); }
void TEditDlg::EditUKeyPress(char& Key) { NumericKeyFilter(Key); }
void TEditDlg::EditWKeyPress(char& Key) { NumericKeyFilter(Key); }
