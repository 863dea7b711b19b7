// The main window: the view of the particles, the settings, the run control, the
// listing and parameter fields, the menus; and the module's drawing routines and
// switches.
#pragma once

#include <QMainWindow>
#include <cstdint>
#include <exception>
#include <string>

#include "model/Records.h"
#include "platform/X87.h"
#include "platform/qt/Dialogs.h"
#include "platform/qt/KeyFilter.h"
#include "platform/qt/Toolkit.h"

class QAction;
class QMenu;
class QTabWidget;
class QTimer;

class TMainForm : public QMainWindow {
 public:
  TMainForm();

  // The client area (the window below its menu bar).
  QWidget* Client;
  // The drawing area's picture, below every other control of the client.
  TCanvasArea* Canvas;
  QWidget* Bevel;  // invisible, marks the drawing area's top-left corner

  // On the window itself, over the top of the drawing area.
  TCheckBox* Blockade;
  TRadioButton *Thermos3X3, *Thermos20X20, *ThermosNXN, *Thermosout;

  // The bottom panel and its controls.
  TPanel* Pan;
  TPanel* Panel1;
  TEdit* FName;
  QTabWidget* PageControl;
  QWidget *TabSheet1, *TabSheet2;
  TGroupBox* RadioGroup2;
  TRadioButton *Taoscope, *Gravoscope;

  // The "Listing" page.
  TStringGrid* DaonsTable;
  TGroupBox* Colours;
  TRadioButton* Ak;
  TEdit *Edit7, *Edit8;
  TRadioButton *Bk, *Ck;

  // The "Commentary" page.
  TMemo* Comment;

  // The right-hand panel: drawn controls.
  TSpeedButton *DaoTeta1, *DaoStop, *DaoPsi, *DaoPsi1, *DaoTeta, *DaoPhi1, *DaoPhi, *DaoForvard,
      *DaoBack;
  TShape *ShapeLime, *ShapeRed;
  TLabel *LTime, *Label1, *DtLabel;
  TSpeedButton* Null00;
  TLabel *Label2, *Label3, *Label4, *Label9, *Label5;   // A1, B1, C1, D1, F1
  TLabel *Label11, *Label7, *Label10, *Label8, *Label6;  // A2, B2, C2, D2, F2

  // The right-hand panel: the other controls.
  QSlider* TrackBar;
  TBitBtn* Go;
  TCheckBox* ShowList;
  TEdit* EditDT;
  TGroupBox* RadioGroup1;
  TRadioButton *PolyExpon, *Exponential, *PolyExpSum;
  TEdit *EditA1, *EditB1, *EditC1, *EditD1, *EditB2, *EditD2, *EditC2, *EditA2;
  TCheckBox *CheckBox1, *CheckBox2, *CheckBox3;
  TEdit *EditF2, *EditF1;
  TCheckBox *Cool, *Warm;
  TRadioButton *ExpoPolyExpSum, *EPESminus;

  // Menus.
  QMenu *File1, *View1, *ImagesMenu, *Manager1, *Help0;
  QAction *New1, *Open1, *Save1, *Saveas1, *N1, *Exit1;
  QAction* Images;  // the "Show Images" submenu's own item
  QAction *Daons1, *Spiral1, *ShowSpin, *ShowNumbersOfPoints, *MoveToCenter;
  QAction *Left1, *Right1, *Up1, *Down1;
  QAction *Help1, *RusHelp, *PolHelp, *About1;

  QTimer* Timer;
  TFileDialog OpenDialog{false};
  TFileDialog SaveDialog{true};

  // The drawing area's outer width W: the window's width with its frame where the
  // window system reports one.
  int OuterWidth() const;

  // Event handlers.
  void FormCreate();
  void FormPaint();
  void FormResize();
  void FormMouseDown(Qt::MouseButton Button, int X, int Y);
  void FormMouseUp(Qt::MouseButton Button, int X, int Y);
  void GoClick();
  void Null00Click();
  void LTimeDblClick();
  void DaonsTableDblClick();
  void EditDTExit();
  void EditDTKeyPress(char& Key);
  void EditA1KeyPress(char& Key);
  void EditB1KeyPress(char& Key);
  void EditC1KeyPress(char& Key);
  void EditD1KeyPress(char& Key);
  void New1Click();
  void Open1Click();
  void Save1Click();
  void Saveas1Click();
  void Exit1Click();
  void Daons1Click();
  void Spiral1Click();
  void CommentChange();
  void CommentExit();
  void Help1Click();
  void RusHelpClick();
  void PolHelpClick();
  void About1Click();
  void DaoTeta1Click();
  void DaoStopClick();
  void DaoPsiClick();
  void DaoPsi1Click();
  void DaoTetaClick();
  void DaoPhi1Click();
  void DaoPhiClick();
  void DaoForvardClick();
  void DaoBackClick();
  void TrackBarChange();
  void TimerTimer();
  void ShowSpinClick();
  void ShowNumbersOfPointsClick();
  void MoveToCenterClick();
  void Left1Click();
  void Right1Click();
  void Up1Click();
  void Down1Click();

 protected:
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void CreateControls();
  void CreateMenus();
  void LayOutClient();
  void SyncSettings();
  void SetRunningLook(bool running);
  // The save dialog, then the set written under the chosen name, which becomes the
  // current file and the start file's name; nothing when the dialog is cancelled.
  // Only Save As leaves the start file's creation untested.
  void SaveUnderChosenName(TStartFileCreation startFileCreation = TStartFileCreation::Raising);
  // The memo from the current file's comment file; without one the memo keeps its text.
  void LoadComment();
  // A drawing that comes again by itself (a window-system repaint, a resize, a timer
  // tick). When the drawing before it already failed and showed its box, or a resize's
  // box is about to show or up, its own fault shows none: the next box comes only after
  // a drawing has succeeded again. Gives the fault that is to be shown, or none.
  std::exception_ptr RepeatedDrawing(void (TMainForm::*draw)());
  // The standard error box for a resize's fault, once the resize has been handled.
  void ShowAfterResize(std::exception_ptr fault);
  int runDepth_ = 0;          // nested GoClick runs in progress
  bool closeRequested_ = false;  // a close arrived during a run
  bool exposeWatched_ = false;
  bool exposing_ = false;  // the window itself handles an exposure
  bool resizeBoxDue_ = false;  // a resize's error box is about to show or up
};

extern TMainForm* MainForm;

// The view (the drawing area of MainForm).
void ClearView();
void DrawParticles();
void RotateImage(int32_t Count);
void DrawImage();
// The last drawing of the view raised its fault (and so ended in the error box); a
// drawing that completes clears it.
extern bool LastDrawingFailed;
// The listing grid and the eleven parameter fields from the shared state.
void FillListing();
void FillParameterFields();

// Switches and steps of the module.
extern bool ShowNumbers;                        // draw point numbers
extern Extended PanStep, ZoomStep, AngleStep;   // view steps
extern bool Spin;                               // the timer redraws
extern int32_t LeftDownX, LeftDownY;            // last left or middle press
extern int32_t RightDownX, RightDownY;          // last right press
extern bool CommentChanged;                     // the memo changed since it was left
extern uint8_t ListVelocities;                  // the listing shows velocities
