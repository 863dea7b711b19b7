// The value editor: the parameter block and one particle slot at a time in edit fields,
// all 60 slots in a table of positions or velocities, "&Yes" to write the shown slot
// back, OK to apply the parameters and save the set as the current file, "Save As" to
// save a copy, and four distance calculators. It works on the shared state itself.
#pragma once

#include <QDialog>
#include <QIcon>
#include <QPixmap>
#include <cstdint>
#include <string>

#include "platform/qt/Dialogs.h"
#include "platform/qt/Toolkit.h"

class QKeyEvent;

// What the editor reads of the main window: the checked states of its two display-mode
// buttons, of which exactly one is checked. The main window sets them at its creation;
// an empty hook reads as unchecked.
struct TEditorHost {
  bool (*Taoscope)() = nullptr;
  bool (*Gravoscope)() = nullptr;
};
extern TEditorHost EditorHost;

// The table lists velocities instead of positions; 0 at start, changed only by the
// table's double click, kept between showings.
extern uint8_t ShowVelocities;

// Closes with 1 (OK) or 2 (Cancel, Escape, the title bar's close box). A button with a
// result sets it before its click handler runs, and the dialog closes with it when the
// handler returns, also after an error box.
class TEditDlg : public QDialog {
 public:
  TEditDlg();

  // The parameter block.
  TEdit *EditDT, *EditA1, *EditB1, *EditC1, *EditD1, *EditF1;
  TEdit *EditA2, *EditB2, *EditC2, *EditD2, *EditF2;
  // The slot of the table's current row.
  TLabel* NumberOfTaon;
  TEdit *EditX, *EditY, *EditZ;  // position
  TEdit *EditV, *EditU, *EditW;  // velocity Ux, Uy, Uz
  TCheckBox* DaoTrue;            // presence
  TButton* Submit;               // "&Yes"
  TButton* Saveas;
  TEdit* EditFileName;
  TStringGrid* DaonsTable;
  TButton *OKBtn, *CancelBtn;
  TFileDialog SaveDialog{true};  // shared by OK and "Save As"

  // The four distance calculators: two slot numbers and the result each.
  TEdit *EditCal1Part1, *EditCal1Part2, *EditResult1;
  TEdit *EditCal2Part1, *EditCal2Part2, *EditResult2;
  TEdit *EditCal3Part1, *EditCal3Part2, *EditResult3;
  TEdit *EditCal4Part1, *EditCal4Part2, *EditResult4;
  TButton *Calculate1, *Reset1, *Calculate2, *Reset2, *Calculate3, *Reset3, *Calculate4, *Reset4;

  // Event handlers.
  void FormPaint();
  void DaonsTableSelectCell(int ACol, int ARow, bool& CanSelect);
  void DaonsTableClick();
  void DaonsTableDblClick();
  void SubmitClick();
  void OKBtnClick();
  void SaveasClick();
  void EditDTKeyPress(char& Key);
  void EditA1KeyPress(char& Key);
  void EditB1KeyPress(char& Key);
  void EditC1KeyPress(char& Key);
  void EditD1KeyPress(char& Key);
  void EditXKeyPress(char& Key);
  void EditYKeyPress(char& Key);
  void EditZKeyPress(char& Key);
  void EditVKeyPress(char& Key);
  void EditUKeyPress(char& Key);
  void EditWKeyPress(char& Key);
  void Calculate1Click();
  void Calculate2Click();
  void Calculate3Click();
  void Calculate4Click();
  void Reset1Click();
  void Reset2Click();
  void Reset3Click();
  void Reset4Click();

  // NumberOfTaon's caption; a new text repaints the label's part of the dialog's
  // surface, which reloads the fields (FormPaint) once the pending messages are handled.
  void SetNumberOfTaon(const std::string& caption);

  void reject() override { done(2); }  // Escape, the close box

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;

 private:
  void CreateControls();
  void CreateCalculators();
  void SetTabOrder();
  // The eleven parameter fields in the order of the parameter block: text-to-float,
  // each stored before the next is read.
  void ApplyParameterFields();
  void CalculateDistance(TEdit* first, TEdit* second, TEdit* result);
  void Reset(TEdit* first, TEdit* second, TEdit* result);
  // The repaint reload, run for the repaints the window system asks for and for a new
  // caption of NumberOfTaon; never for the repaints of a control under the mouse.
  void RepaintSurface();
  bool placed_ = false;       // centred at its first showing, later where it was left
  bool exposed_ = false;      // the window system shows the dialog
  bool reloadPending_ = false;
};

extern TEditDlg* EditDlg;

// The table from the state: headers, slot numbers, and the positions or velocities of
// the present slots (absent slots' cells empty).
void FillTable();
// The slot of the table's current row in the particle fields.
void ShowParticle();

// The dialog's icon (red spheres joined by yellow bars on blue) and the check-mark glyph
// of "&Yes", with its grey outline for the disabled state.
QPixmap EditorIconPixmap();
QIcon SubmitGlyph();
