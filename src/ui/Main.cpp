// The main window as designed: its controls at their places, the menus, the timer,
// the tab and arrow-key orders, and the binding of every event to its handler.
#include "ui/Main.h"

#include <QAction>
#include <algorithm>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QWindow>

#include "edition/Edition.h"
#include "editor/Edit.h"
#include "ui/About.h"
#include "engine/Settings.h"
#include "platform/qt/Menus.h"
#include "platform/qt/PageControl.h"
#include "platform/qt/Placement.h"

TMainForm* MainForm = nullptr;
bool CommentChanged = false;

namespace {

constexpr int ClientWidth = 596, ClientHeight = 377;
constexpr int PanHeight = 201;

template <class Control>
Control* Make(Control* c, int left, int top, int width, int height) {
  Place(c, left, top, width, height);
  return c;
}

void Bold(QWidget* w) {
  QFont f = w->font();
  f.setBold(true);
  w->setFont(f);
}

void PixelHeight(QWidget* w, int pixels) {
  QFont f = w->font();
  f.setPixelSize(pixels);
  w->setFont(f);
}

// A one-character symbol caption of a speed button.
TSpeedButton* Symbol(const char* symbol, QWidget* parent, int left, int top, int width,
                     int height, int pixels = 19) {
  auto* b = Make(new TSpeedButton(QString::fromUtf8(symbol), parent), left, top, width, height);
  PixelHeight(b, pixels);
  return b;
}

TLabel* Label(const QString& caption, QWidget* parent, int left, int top) {
  auto* l = new TLabel(caption, parent);
  l->move(left, top);
  l->adjustSize();
  return l;
}

TEdit* Field(QWidget* parent, int left, int top, int width, const char* text, QRgb background) {
  auto* e = Make(new TEdit(parent), left, top, width, 21);
  SetColours(e, background, clr::Black);
  e->SetText(text);
  return e;
}

}  // namespace

TMainForm::TMainForm() {
  // Stored before the creation handler runs: the listing reaches its grid through it.
  MainForm = this;
  setWindowTitle(Edition::ApplicationTitle);
  setWindowIcon(ProgramIcon());
  setFont(WindowFont());
  CreateControls();
  CreateMenus();

  Timer = new QTimer(this);
  Timer->setInterval(300);
  // A spin over a view that cannot be drawn would open a box at every tick.
  connect(Timer, &QTimer::timeout, this, [this] {
    if (std::exception_ptr fault = RepeatedDrawing(&TMainForm::TimerTimer))
      Guarded([&] { std::rethrow_exception(fault); });
  });
  Timer->start();

  EngineHost.ShowStepCount = [](int32_t count) { MainForm->LTime->setText(QString::number(count)); };
  EngineHost.DrawParticles = ::DrawParticles;
  EngineHost.FillListing = ::FillListing;
  EngineHost.ProcessMessages = ::ProcessMessages;
  EditorHost.Taoscope = [] { return MainForm->Taoscope->isChecked(); };
  EditorHost.Gravoscope = [] { return MainForm->Gravoscope->isChecked(); };

  resize(ClientWidth, ClientHeight + menuBar()->sizeHint().height());
  CentreOnScreen(this);
  if (layout()) layout()->activate();
  LayOutClient();
  SyncSettings();

  // The first control in tab order has the focus when the window first becomes active.
  TrackBar->setFocus(Qt::OtherFocusReason);

  Guarded([this] { FormCreate(); });
}

void TMainForm::CreateControls() {
  Client = new QWidget(this);
  setCentralWidget(Client);
  Client->installEventFilter(this);

  // Below every other control of the client.
  Canvas = new TCanvasArea(Client);
  Canvas->OnMouseDown = [this](Qt::MouseButton b, int x, int y) {
    Guarded([&] { FormMouseDown(b, x, y); });
  };
  Canvas->OnMouseUp = [this](Qt::MouseButton b, int x, int y) {
    Guarded([&] { FormMouseUp(b, x, y); });
  };
  Bevel = Make(new QWidget(Client), 0, 0, 4, 4);
  Bevel->hide();

  // On the window itself, over the top of the drawing area.
  Blockade = Make(new TCheckBox("* Blockade  X, Y, Z in positions - 1 -:- 4 *", Client), 0, 0, 361, 17);
  Thermos3X3 = Make(new TRadioButton("Thermos3X3", Client), 88, 16, 89, 17);
  Thermos20X20 = Make(new TRadioButton("Thermos20X20", Client), 176, 16, 97, 17);
  ThermosNXN = Make(new TRadioButton("ThermosNXN", Client), 272, 16, 89, 17);
  Thermosout = Make(new TRadioButton("ThermosOUT", Client), 0, 16, 89, 17);
  Thermosout->setChecked(true);

  Pan = new TPanel(Client);
  Pan->setAutoFillBackground(true);

  // The right-hand panel.
  Panel1 = Make(new TPanel(Pan), 362, 1, 231, 200);
  Panel1->setAutoFillBackground(true);
  // Its drawn controls. The symbols suggest each button's action: turn about x (up,
  // down), about z (left, right), about the depth axis, zoom out and in.
  DaoTeta1 = Symbol("\u25BC", Panel1, 44, 179, 23, 22);
  DaoStop = Symbol("", Panel1, 44, 155, 23, 22);
  DaoPsi = Symbol("\u21BA", Panel1, 68, 131, 23, 22);
  DaoPsi1 = Symbol("\u21BB", Panel1, 68, 179, 23, 22);
  DaoTeta = Symbol("\u25B2", Panel1, 44, 131, 23, 22);
  DaoPhi1 = Symbol("\u25B6", Panel1, 68, 155, 23, 22, 16);
  DaoPhi = Symbol("\u25C0", Panel1, 20, 155, 23, 22, 16);
  DaoForvard = Symbol("+", Panel1, 4, 179, 37, 22);
  DaoBack = Symbol("\u2212", Panel1, 4, 131, 37, 22);
  ShapeLime = Make(new TShape(clr::Lime, Panel1), 94, 153, 19, 21);
  ShapeRed = Make(new TShape(clr::Maroon, Panel1), 110, 129, 19, 21);
  LTime = new TLabel("0", Panel1);
  Bold(LTime);
  PixelHeight(LTime, 13);
  LTime->move(40, 96);
  LTime->resize(60, 16);
  Label1 = new TLabel("Time:", Panel1);
  Bold(Label1);
  PixelHeight(Label1, 13);
  SetTextColour(Label1, clr::Navy);
  Label1->move(0, 96);
  Label1->adjustSize();
  DtLabel = Label("dt=", Panel1, 0, 116);
  Null00 = Make(new TSpeedButton("0", Panel1), 72, 112, 41, 15);
  Null00->setFont(SansFont(16, true));
  Null00->setToolTip("Make null of velocity");
  Label2 = Label("A1", Panel1, 120, 8);
  Label3 = Label("B1", Panel1, 120, 32);
  Label4 = Label("C1", Panel1, 120, 56);
  Label9 = Label("D1", Panel1, 120, 80);
  Label5 = Label("F1", Panel1, 120, 104);
  Label11 = Label("A2", Panel1, 176, 8);
  Label7 = Label("B2", Panel1, 176, 32);
  Label10 = Label("C2", Panel1, 176, 56);
  Label8 = Label("D2", Panel1, 176, 80);
  Label6 = Label("F2", Panel1, 176, 104);

  // Its other controls.
  TrackBar = Make(new QSlider(Qt::Horizontal, Panel1), 144, 120, 81, 33);
  TrackBar->setRange(0, 10);
  TrackBar->setValue(5);
  TrackBar->setPageStep(2);
  TrackBar->setTickPosition(QSlider::TicksBelow);
  TrackBar->setTickInterval(1);
  TrackBar->setFocusPolicy(Qt::StrongFocus);
  TrackBar->setToolTip("Amplitude");
  Go = Make(new TBitBtn(TBitBtnKind::OK, Panel1), 91, 176, 54, 25);
  Go->setText("Go");
  Go->setEnabled(false);
  ShowList = Make(new TCheckBox("Show Listing", Panel1), 128, 152, 97, 17);
  Bold(ShowList);
  EditDT = Field(Panel1, 16, 112, 49, "0", QApplication::palette().color(QPalette::Base).rgb());
  RadioGroup1 = Make(new TGroupBox("Formula", Panel1), 0, 0, 113, 89);
  PolyExpon = Make(new TRadioButton("PE", Panel1), 64, 48, 41, 17);
  Exponential = Make(new TRadioButton("E", Panel1), 64, 32, 41, 17);
  Exponential->setChecked(true);
  PolyExpSum = Make(new TRadioButton("PES", Panel1), 64, 64, 41, 17);
  SetTextColour(PolyExpSum, clr::Blue);
  EditA1 = Field(Panel1, 136, 0, 33, "1", clr::Lime);
  EditB1 = Field(Panel1, 136, 24, 33, "1", clr::Lime);
  EditC1 = Field(Panel1, 136, 48, 33, "2", clr::Lime);
  EditD1 = Field(Panel1, 136, 72, 33, "3", clr::Lime);
  EditB2 = Field(Panel1, 192, 24, 33, "1", clr::Yellow);
  EditD2 = Field(Panel1, 192, 72, 33, "3", clr::Yellow);
  EditC2 = Field(Panel1, 192, 48, 33, "2", clr::Yellow);
  EditA2 = Field(Panel1, 192, 0, 33, "1", clr::Yellow);
  CheckBox1 = Make(new TCheckBox("(1+6)'", Panel1), 8, 32, 49, 17);
  CheckBox2 = Make(new TCheckBox("(2)'", Panel1), 8, 49, 49, 16);
  CheckBox3 = Make(new TCheckBox("(3-:-5)'", Panel1), 8, 64, 49, 17);
  for (TCheckBox* c : {CheckBox1, CheckBox2, CheckBox3}) SetTextColour(c, clr::Blue);
  EditF2 = Field(Panel1, 192, 96, 33, "4", clr::Yellow);
  EditF1 = Field(Panel1, 136, 96, 33, "4", clr::Lime);
  Cool = Make(new TCheckBox("Cooler", Panel1), 152, 184, 65, 17);
  SetColours(Cool, clr::Black, clr::White);
  Bold(Cool);
  Warm = Make(new TCheckBox("Heater", Panel1), 152, 168, 65, 17);
  SetColours(Warm, clr::Red, clr::White);
  Bold(Warm);
  ExpoPolyExpSum = Make(new TRadioButton("EPES", Panel1), 8, 16, 49, 17);
  EPESminus = Make(new TRadioButton("EPES-", Panel1), 64, 16, 49, 17);

  // The rest of the bottom panel.
  FName = Make(new TEdit(Pan), 0, 176, 353, 21);
  SetColours(FName, clr::Silver, clr::Blue);
  Bold(FName);
  FName->SetText("File Name");
  PageControl = Make(new TPageControl(Pan), 2, 8, 359, 169);
  TabSheet1 = new QWidget;
  TabSheet2 = new QWidget;
  PageControl->addTab(TabSheet1, "Listing");
  PageControl->addTab(TabSheet2, "Commentary");
  PageControl->setCurrentIndex(0);
  RadioGroup2 = Make(new TGroupBox(QString(), Pan), 120, 0, 225, 17);
  Taoscope = Make(new TRadioButton("Taoscope", Pan), 120, 0, 105, 17);
  Gravoscope = Make(new TRadioButton("Gravoscope", Pan), 120, 0, 225, 25);
  for (TRadioButton* r : {Taoscope, Gravoscope}) {
    r->setFont(SerifFont(19, true));
    SetTextColour(r, clr::Blue);
  }
  Gravoscope->setChecked(true);

  // The "Listing" page.
  DaonsTable = Make(new TStringGrid(4, 61, TabSheet1), 0, 6, 349, 99);
  DaonsTable->SetDefaultColWidth(80);
  DaonsTable->SetRowHeight(1, 20);
  DaonsTable->OnDblClick = [this] { Guarded([this] { DaonsTableDblClick(); }); };
  Colours = Make(new TGroupBox("Colours", TabSheet1), -4, 104, 353, 41);
  Ak = Make(new TRadioButton(QString(), TabSheet1), 8, 120, 17, 17);
  Ak->setChecked(true);
  Edit7 = Field(TabSheet1, 24, 120, 49, "1  -:- 30", clr::Lime);
  Edit8 = Field(TabSheet1, 72, 120, 49, "31 -:- 60", clr::Yellow);
  Bk = Make(new TRadioButton("Bk", TabSheet1), -103, 120, 104, 17);
  Ck = Make(new TRadioButton("Ck", TabSheet1), -32, 120, 33, 17);

  // The "Commentary" page.
  Comment = Make(new TMemo(TabSheet2), 0, 0, 341, 123);
  Comment->SetText("No Comment");
  Comment->OnChange = [this] { Guarded([this] { CommentChange(); }); };
  Comment->OnExit = [this] { Guarded([this] { CommentExit(); }); };

  // Handlers.
  auto bind = [this](QAbstractButton* b, void (TMainForm::*handler)()) {
    connect(b, &QAbstractButton::clicked, this, [this, handler] { Guarded([&] { (this->*handler)(); }); });
  };
  bind(DaoTeta1, &TMainForm::DaoTeta1Click);
  bind(DaoStop, &TMainForm::DaoStopClick);
  bind(DaoPsi, &TMainForm::DaoPsiClick);
  bind(DaoPsi1, &TMainForm::DaoPsi1Click);
  bind(DaoTeta, &TMainForm::DaoTetaClick);
  bind(DaoPhi1, &TMainForm::DaoPhi1Click);
  bind(DaoPhi, &TMainForm::DaoPhiClick);
  bind(DaoForvard, &TMainForm::DaoForvardClick);
  bind(DaoBack, &TMainForm::DaoBackClick);
  bind(Null00, &TMainForm::Null00Click);
  connect(Go, &QAbstractButton::clicked, this, [this] {
    Guarded([this] { GoClick(); });
    // A close that arrived during the run ends the program once every run has returned.
    if (runDepth_ == 0 && closeRequested_) {
      closeRequested_ = false;
      close();
    }
  });
  LTime->OnDblClick = [this] { Guarded([this] { LTimeDblClick(); }); };
  auto trackBarChange = [this] { Guarded([this] { TrackBarChange(); }); };
  connect(TrackBar, &QSlider::valueChanged, this, trackBarChange);
  connect(TrackBar, &QSlider::sliderReleased, this, trackBarChange);

  EditDT->OnExit = [this] { Guarded([this] { EditDTExit(); }); };
  EditDT->OnKeyPress = [this](char& key) { Guarded([&] { EditDTKeyPress(key); }); };
  EditA1->OnKeyPress = [this](char& key) { Guarded([&] { EditA1KeyPress(key); }); };
  EditB1->OnKeyPress = [this](char& key) { Guarded([&] { EditB1KeyPress(key); }); };
  EditC1->OnKeyPress = [this](char& key) { Guarded([&] { EditC1KeyPress(key); }); };
  EditD1->OnKeyPress = [this](char& key) { Guarded([&] { EditD1KeyPress(key); }); };

  // The engine's settings block follows the 21 settings controls.
  for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{
           Exponential, PolyExpon, PolyExpSum, ExpoPolyExpSum, EPESminus, CheckBox1, CheckBox2,
           CheckBox3, Ak, Bk, Ck, Taoscope, Gravoscope, Thermosout, Thermos3X3, Thermos20X20,
           ThermosNXN, Blockade, Warm, Cool, ShowList})
    connect(b, &QAbstractButton::toggled, this, [this] { SyncSettings(); });

  // Tab order: the window's controls by their numbers, each container followed at once
  // by its own controls.
  const std::vector<QWidget*> panel1Order = {
      TrackBar, Go, ShowList, EditDT, RadioGroup1, PolyExpon, Exponential, PolyExpSum,
      EditA1, EditB1, EditC1, EditD1, EditB2, EditD2, EditC2, EditA2, CheckBox1, CheckBox2,
      CheckBox3, EditF2, EditF1, Cool, Warm, ExpoPolyExpSum, EPESminus};
  const std::vector<QWidget*> sheet1Order = {DaonsTable, Colours, Ak, Edit7, Edit8, Bk, Ck};
  const std::vector<QWidget*> panOrder = {Panel1, FName, PageControl, RadioGroup2, Taoscope, Gravoscope};
  const std::vector<QWidget*> clientOrder = {Pan, Blockade, Thermos3X3, Thermos20X20, ThermosNXN, Thermosout};
  SetArrowOrder(Panel1, panel1Order);
  SetArrowOrder(TabSheet1, sheet1Order);
  SetArrowOrder(TabSheet2, {Comment});
  SetArrowOrder(Pan, panOrder);
  SetArrowOrder(Client, clientOrder);
  std::vector<QWidget*> chain = panel1Order;
  chain.push_back(FName);
  chain.push_back(PageControl);
  chain.insert(chain.end(), sheet1Order.begin(), sheet1Order.end());
  chain.push_back(Comment);
  for (QWidget* w : std::initializer_list<QWidget*>{RadioGroup2, Taoscope, Gravoscope, Blockade, Thermos3X3, Thermos20X20,
                     ThermosNXN, Thermosout})
    chain.push_back(w);
  // Frames take no tab stop; Qt's chain leaves them out.
  chain.erase(std::remove_if(chain.begin(), chain.end(),
                             [](QWidget* w) { return w->focusPolicy() == Qt::NoFocus; }),
              chain.end());
  for (size_t i = 1; i < chain.size(); ++i) setTabOrder(chain[i - 1], chain[i]);
}

void TMainForm::CreateMenus() {
  QMenuBar* bar = menuBar();
  // Each item runs its handler unless a menu above it is disabled; its shortcut works
  // also while the item's menu is hidden.
  auto item = [this](QMenu* menu, const char* caption, const QKeySequence& shortcut,
                     void (TMainForm::*handler)()) {
    QAction* a = menu->addAction(caption);
    a->setShortcut(shortcut);
    a->setShortcutContext(Qt::WindowShortcut);
    addAction(a);
    connect(a, &QAction::triggered, this, [this, a, menu, handler] {
      // A check mark is the handler's to set: undo Qt's own toggle first.
      if (a->isCheckable()) {
        QSignalBlocker quiet(a);
        a->setChecked(!a->isChecked());
      }
      // (Qt reports a hidden menu as disabled; its items' shortcuts work all the same.)
      for (QWidget* w = menu; w; w = w->parentWidget())
        if (auto* m = qobject_cast<QMenu*>(w);
            m && m->menuAction()->isVisible() && !m->menuAction()->isEnabled())
          return;
      Guarded([&] { (this->*handler)(); });
    });
    return a;
  };

  File1 = bar->addMenu("File");
  New1 = item(File1, "New", Qt::Key_F2, &TMainForm::New1Click);
  Open1 = item(File1, "Open", Qt::Key_F3, &TMainForm::Open1Click);
  Save1 = item(File1, "Save", Qt::CTRL | Qt::Key_S, &TMainForm::Save1Click);
  Saveas1 = item(File1, "Save As ...", QKeySequence(), &TMainForm::Saveas1Click);
  N1 = File1->addSeparator();
  Exit1 = item(File1, "Exit", Qt::ALT | Qt::Key_X, &TMainForm::Exit1Click);

  View1 = bar->addMenu("View");
  ImagesMenu = View1->addMenu("Show Images");
  Images = ImagesMenu->menuAction();
  Daons1 = item(ImagesMenu, "Taons", Qt::Key_F5, &TMainForm::Daons1Click);
  Spiral1 = item(ImagesMenu, "Spiral", QKeySequence(), &TMainForm::Spiral1Click);
  ShowSpin = item(View1, "ShowSpin", Qt::Key_F6, &TMainForm::ShowSpinClick);
  ShowNumbersOfPoints =
      item(View1, "Show Numbers of Points", Qt::Key_F7, &TMainForm::ShowNumbersOfPointsClick);
  MoveToCenter = item(View1, "Move to center", Qt::Key_F8, &TMainForm::MoveToCenterClick);
  ShowSpin->setCheckable(true);
  ShowNumbersOfPoints->setCheckable(true);

  Manager1 = bar->addMenu("Manager");
  Manager1->menuAction()->setVisible(false);
  Left1 = item(Manager1, "Left", Qt::CTRL | Qt::Key_Left, &TMainForm::Left1Click);
  Right1 = item(Manager1, "Right", Qt::CTRL | Qt::Key_Right, &TMainForm::Right1Click);
  Up1 = item(Manager1, "Up", Qt::CTRL | Qt::Key_Up, &TMainForm::Up1Click);
  Down1 = item(Manager1, "Down", Qt::CTRL | Qt::Key_Down, &TMainForm::Down1Click);

  Help0 = bar->addMenu("Help");
  Help1 = item(Help0, "English Help", Qt::Key_F1, &TMainForm::Help1Click);
  RusHelp = item(Help0, "Russian Help", Qt::CTRL | Qt::Key_F1, &TMainForm::RusHelpClick);
  PolHelp = item(Help0, "Poland Help", Qt::SHIFT | Qt::Key_F1, &TMainForm::PolHelpClick);
  About1 = item(Help0, "About", QKeySequence(), &TMainForm::About1Click);
  SetMenuLook(bar);
}

void TMainForm::LayOutClient() {
  int w = Client->width(), h = Client->height();
  Pan->setGeometry(0, h - PanHeight, w, PanHeight);
  Canvas->setGeometry(0, 0, qMax(w, OuterWidth()), Pan->y());
}

int TMainForm::OuterWidth() const { return frameGeometry().width(); }

void TMainForm::SyncSettings() {
  TSimulationSettings& s = Settings;
  s.Exponential = Exponential->isChecked();
  s.PolyExpon = PolyExpon->isChecked();
  s.PolyExpSum = PolyExpSum->isChecked();
  s.ExpoPolyExpSum = ExpoPolyExpSum->isChecked();
  s.EPESminus = EPESminus->isChecked();
  s.CheckBox1 = CheckBox1->isChecked();
  s.CheckBox2 = CheckBox2->isChecked();
  s.CheckBox3 = CheckBox3->isChecked();
  s.Ak = Ak->isChecked();
  s.Bk = Bk->isChecked();
  s.Ck = Ck->isChecked();
  s.Taoscope = Taoscope->isChecked();
  s.Gravoscope = Gravoscope->isChecked();
  s.Thermosout = Thermosout->isChecked();
  s.Thermos3X3 = Thermos3X3->isChecked();
  s.Thermos20X20 = Thermos20X20->isChecked();
  s.ThermosNXN = ThermosNXN->isChecked();
  s.Blockade = Blockade->isChecked();
  s.Warm = Warm->isChecked();
  s.Cool = Cool->isChecked();
  s.ShowList = ShowList->isChecked();
}

bool TMainForm::event(QEvent* e) {
  // Window-system repaints arrive as exposures of the native window; our own drawing
  // only asks the canvas for an update and never reaches FormPaint.
  if (e->type() == QEvent::Show && windowHandle() && !exposeWatched_) {
    windowHandle()->installEventFilter(this);
    exposeWatched_ = true;
  }
  return QMainWindow::event(e);
}

bool TMainForm::eventFilter(QObject* watched, QEvent* e) {
  if (watched == windowHandle() && e->type() == QEvent::Expose && windowHandle()->isExposed() &&
      !exposing_) {
    // A view that cannot be drawn faults at every exposure, and closing its error box
    // exposes the window again; the area stays as far as it was drawn.
    if (std::exception_ptr fault = RepeatedDrawing(&TMainForm::FormPaint)) {
      // The window shows what the exposure asks of it before the box opens over it;
      // opened from within the exposure, the box would stand over a window that is not
      // on the screen yet.
      exposing_ = true;
      QCoreApplication::sendEvent(watched, e);
      exposing_ = false;
      const bool keyboardElsewhere = QApplication::activeWindow() != nullptr;
      Guarded([&] { std::rethrow_exception(fault); });
      // Where no window had the keyboard before the box (the first showing, with no
      // window manager to give it), it comes back to the window the box stood over.
      if (!keyboardElsewhere && isVisible()) activateWindow();
      return true;
    }
  }
  if (watched == Client && e->type() == QEvent::Resize) {
    LayOutClient();
    if (windowHandle() && windowHandle()->isExposed()) {
      // A drag of the frame sends resize after resize, each faulting for a view that
      // cannot be drawn: one box for them all.
      if (std::exception_ptr fault = RepeatedDrawing(&TMainForm::FormResize)) ShowAfterResize(fault);
    } else {
      // Not on the screen yet (the first resize comes before the window maps): a box
      // now would stand alone on the screen. The window's first repaint draws the same
      // view and shows the fault over the window.
      try {
        FormResize();
      } catch (const std::exception&) {
        LastDrawingFailed = false;  // not shown
      }
    }
  }
  return QMainWindow::eventFilter(watched, e);
}

std::exception_ptr TMainForm::RepeatedDrawing(void (TMainForm::*draw)()) {
  const bool alreadyShown = LastDrawingFailed || resizeBoxDue_;
  try {
    (this->*draw)();
  } catch (const std::exception&) {
    if (!(alreadyShown && LastDrawingFailed)) return std::current_exception();
  }
  return nullptr;
}

void TMainForm::ShowAfterResize(std::exception_ptr fault) {
  // Qt lays the window out again while the resize is handled; a box's loop there would
  // take the next resize into the middle of that layout, which does not survive it.
  resizeBoxDue_ = true;
  QTimer::singleShot(0, this, [this, fault] {
    Guarded([&] { std::rethrow_exception(fault); });
    resizeBoxDue_ = false;
  });
}

void TMainForm::closeEvent(QCloseEvent* e) {
  // A run goes on: the window stays, and closes when the run's click handler returns.
  if (runDepth_ > 0) {
    closeRequested_ = true;
    e->ignore();
    return;
  }
  QMainWindow::closeEvent(e);
}

void TMainForm::keyPressEvent(QKeyEvent* e) {
  if (HandleDialogKey(this, e)) return;
  QMainWindow::keyPressEvent(e);
}
