// The view on the canvas: particle blocks and their colours, numbers on black, the
// spiral's segments, the view centre, and the sizes the resize handler sets.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "model/Figures.h"
#include "model/Global.h"
#include "platform/Conversions.h"
#include "support/FakeDialogs.h"
#include "support/FileFixtures.h"
#include "support/WindowTest.h"
#include "ui/Main.h"

namespace {

QRgb PixelAt(int x, int y) { return MainForm->Canvas->Picture.pixel(x, y) | 0xFF000000; }

class View : public ::testing::Test {
 protected:
  // Particle mode with no particle present, the identity view.
  void SetUp() override {
    WriteStartFileContent(FreshFolder() + "/missing.tvx");
    CreateMainWindow();
    for (int i = 1; i <= 60; ++i) Present[i] = 0;
  }
  void TearDown() override { ResetSharedState(); }

  static void Put(int i, Extended x, Extended y, Extended z) {
    Present[i] = 1;
    ViewX[i] = x;
    ViewY[i] = y;
    ViewZ[i] = z;
  }
  TFakeDialogs dialogs;
};

struct TColourCase {
  bool Taoscope;
  char Option;  // 'A', 'B', 'C'
  int Particle;
  QRgb Colour;
};

TEST_F(View, ParticleIsATwoByTwoBlockAtItsProjectedPlaceInItsColour) {
  const TColourCase cases[] = {
      {true, 'A', 7, clr::Red},      {true, 'A', 8, clr::Lime},     {true, 'C', 60, clr::Lime},
      {true, 'B', 51, clr::Red},     {false, 'A', 30, clr::Lime},   {false, 'A', 31, clr::Yellow},
      {false, 'B', 45, clr::Lime},   {false, 'B', 46, clr::Yellow}, {false, 'C', 50, clr::Lime},
      {false, 'C', 51, clr::Yellow}, {false, 'C', 1, clr::Lime},    {false, 'A', 60, clr::Yellow}};
  for (const TColourCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.Taoscope ? "Taoscope " : "Gravoscope ") << c.Option
                                      << "k particle " << c.Particle);
    (c.Taoscope ? MainForm->Taoscope : MainForm->Gravoscope)->setChecked(true);
    (c.Option == 'A' ? MainForm->Ak : c.Option == 'B' ? MainForm->Bk : MainForm->Ck)->setChecked(true);
    for (int i = 1; i <= 60; ++i) Present[i] = 0;
    // x 0.5 and z -0.25 at zoom 120 lie 30 pixels right of and 15 above the centre;
    // the depth plays no part.
    Put(c.Particle, 0.5L, 7, -0.25L);
    DrawParticles();
    const int sx = CenterX + 30, sy = CenterY - 15;
    EXPECT_EQ(ScreenX[c.Particle], sx);
    EXPECT_EQ(ScreenY[c.Particle], sy);
    for (int dx = -1; dx <= 2; ++dx)
      for (int dy = -1; dy <= 2; ++dy) {
        bool inside = dx >= 0 && dx <= 1 && dy >= 0 && dy <= 1;
        EXPECT_EQ(PixelAt(sx + dx, sy + dy), inside ? c.Colour : clr::Black) << dx << "," << dy;
      }
  }
}

TEST_F(View, AbsentParticleIsNeitherProjectedNorDrawn) {
  ScreenX[5] = -7;
  ScreenY[5] = -8;
  RotX[5] = 3;
  ViewX[5] = 0;
  ViewZ[5] = 0;
  DrawParticles();
  EXPECT_EQ(ScreenX[5], -7);
  EXPECT_EQ(ScreenY[5], -8);
  EXPECT_EQ(RotX[5], 3);
  EXPECT_EQ(PixelAt(CenterX, CenterY), clr::Black);
}

TEST_F(View, ScreenPositionsRoundHalvesToEven) {
  // Zoom 1: x 1 lands at CenterX + 0.5, x 3 at CenterX + 1.5.
  CenterX = 302;
  CenterY = 88;
  Zoom = 1;
  Put(1, 1, 0, 1);
  Put(2, 3, 0, 3);
  DrawParticles();
  EXPECT_EQ(ScreenX[1], 302);
  EXPECT_EQ(ScreenX[2], 304);
  EXPECT_EQ(ScreenY[1], CenterY);  // 88.5
  EXPECT_EQ(ScreenY[2], CenterY + 2);
}

TEST_F(View, ANumbersBlackBoxHidesThePointsUnderIt) {
  ShowNumbers = true;
  Put(1, 0, 0, 0);
  Put(31, 0.05L, 0, 0.05L);  // three pixels right of and below particle 1: under its number
  DrawParticles();
  const int x = ScreenX[1], y = ScreenY[1];
  ASSERT_EQ(ScreenX[31], x + 3);
  ASSERT_EQ(ScreenY[31], y + 3);
  // Particle 1's number box covers particle 31's yellow block; the box holds black and
  // the lime digit only. Particle 31's own number stands at (x + 5, y + 5), further right.
  int lime = 0;
  for (int px = x + 2; px < x + 5; ++px)
    for (int py = y + 2; py < y + 5; ++py) {
      QRgb c = PixelAt(px, py);
      EXPECT_TRUE(c == clr::Black || c == clr::Lime) << px - x << "," << py - y;
      lime += c == clr::Lime;
    }
  EXPECT_EQ(PixelAt(x, y), clr::Lime);  // the block itself is not covered
  int digitPixels = 0;
  for (int px = x + 2; px < x + 12; ++px)
    for (int py = y + 2; py < y + 16; ++py) digitPixels += PixelAt(px, py) == clr::Lime;
  EXPECT_GT(digitPixels, 3);
  EXPECT_GT(lime, 0);  // the digit's strokes inside the covered square
  // Each number takes its particle's colour: particle 31's is yellow.
  int yellow = 0;
  for (int px = x + 5; px < x + 25; ++px)
    for (int py = y + 5; py < y + 19; ++py) yellow += PixelAt(px, py) == clr::Yellow;
  EXPECT_GT(yellow, 3);
}

TEST_F(View, PointsAtTheEdgeOfThePixelRangeDrawNothingAndTheRestDraws) {
  // Zoom 2 maps x and z one to one onto pixels.
  Zoom = 2;
  ShowNumbers = true;
  const Extended edgeX = 2147483647.0L - CenterX, edgeZ = 2147483647.0L - CenterY;
  Put(1, edgeX, 0, edgeZ);
  Put(2, 0, 0, 0);
  Put(3, edgeX, 0, 0);
  Put(4, 0, 0, edgeZ);
  DrawParticles();
  EXPECT_EQ(ScreenX[1], 2147483647);
  EXPECT_EQ(ScreenY[1], 2147483647);
  EXPECT_EQ(ScreenX[3], 2147483647);
  EXPECT_EQ(ScreenY[4], 2147483647);
  // Only particle 2's block and number show.
  const QImage& picture = MainForm->Canvas->Picture;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      if (PixelAt(x, y) != clr::Black) {
        ASSERT_GE(x, CenterX);
        ASSERT_LT(x, CenterX + 16);
        ASSERT_GE(y, CenterY);
        ASSERT_LT(y, CenterY + 20);
      }
  EXPECT_EQ(PixelAt(CenterX + 1, CenterY + 1), clr::Lime);
}

// Distance of a pixel from the segment between two points.
double Distance(int px, int py, int ax, int ay, int bx, int by) {
  double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
  double t = len2 == 0 ? 0 : std::clamp(((px - ax) * dx + (py - ay) * dy) / len2, 0.0, 1.0);
  return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

TEST_F(View, SpiralHasThreeWhiteSegmentsAndTheRestRed) {
  ImageMode = 1;
  BuildFigure();
  DrawImage();
  const int white[3][2] = {{1, 2}, {2, 10}, {10, 16}};
  const QImage& picture = MainForm->Canvas->Picture;
  int whiteCount = 0, redCount = 0;
  for (int x = 0; x < picture.width(); ++x)
    for (int y = 0; y < MainForm->Pan->y(); ++y) {
      QRgb c = PixelAt(x, y);
      if (c == clr::Red) ++redCount;
      if (c != clr::White) continue;
      ++whiteCount;
      double nearest = 1e9;
      for (const auto& s : white)
        nearest = std::min(nearest, Distance(x, y, ScreenX[s[0]], ScreenY[s[0]], ScreenX[s[1]], ScreenY[s[1]]));
      EXPECT_LE(nearest, 1.0) << "white pixel off the three segments at " << x << "," << y;
    }
  EXPECT_GT(redCount, whiteCount);
  // Each white segment shows white somewhere near its middle.
  for (const auto& s : white) {
    int mx = (ScreenX[s[0]] + ScreenX[s[1]]) / 2, my = (ScreenY[s[0]] + ScreenY[s[1]]) / 2;
    bool found = false;
    for (int dx = -2; dx <= 2; ++dx)
      for (int dy = -2; dy <= 2; ++dy) found = found || PixelAt(mx + dx, my + dy) == clr::White;
    EXPECT_TRUE(found) << s[0] << "-" << s[1] << " from " << ScreenX[s[0]] << "," << ScreenY[s[0]]
                       << " to " << ScreenX[s[1]] << "," << ScreenY[s[1]];
  }
}

TEST_F(View, SpiralWithZeroIncrementsNeverMovesAndLabelsStandAtThePoints) {
  ImageMode = 1;
  BuildFigure();
  std::vector<Extended> before(ViewX + 1, ViewX + 20);
  ShowNumbers = true;
  for (int k = 0; k < 5; ++k) DrawImage();
  EXPECT_EQ(std::vector<Extended>(ViewX + 1, ViewX + 20), before);
  // Label 19 is drawn last, its box's top-left corner at the point.
  QRgb corner = PixelAt(ScreenX[19], ScreenY[19]);
  EXPECT_TRUE(corner == clr::Black || corner == clr::Lime);

  // Another figure kind draws nothing and moves nothing.
  ImageKind = 2;
  DTeta = 0.5L;
  DrawImage();
  EXPECT_EQ(std::vector<Extended>(ViewX + 1, ViewX + 20), before);
  for (int x = 0; x < 596; x += 7)
    for (int y = 0; y < MainForm->Pan->y(); y += 5) ASSERT_EQ(PixelAt(x, y), clr::Black);
}

TEST_F(View, IncrementTurnsTheSpiralAtEveryRedraw) {
  ImageMode = 1;
  BuildFigure();
  const Extended y3 = ViewY[3], z3 = ViewZ[3];
  DTeta = 0.01L;
  DrawImage();
  DrawImage();
  // Two turns of 0.01 about x: the x coordinates stay, y and z turn.
  EXPECT_NE(ViewZ[3], z3);
  EXPECT_NEAR(static_cast<double>(ViewY[3] * ViewY[3] + ViewZ[3] * ViewZ[3]),
              static_cast<double>(y3 * y3 + z3 * z3), 1e-12);
}

struct TCentreCase {
  int Width, PanTop, CenterX, CenterY;
};

TEST_F(View, ViewCentreIsHalfTheOuterWidthAndHalfPansTopRoundedToEven) {
  const TCentreCase cases[] = {{605, 177, 302, 88}, {603, 179, 302, 90}, {607, 176, 304, 88},
                               {596, 176, 298, 88}, {700, 301, 350, 150}};
  MainForm->show();
  const int menu = MainForm->height() - MainForm->Client->height();
  // The frame, where the window system reports one, counts to the outer width.
  const int frame = MainForm->frameGeometry().width() - MainForm->width();
  for (const TCentreCase& c : cases) {
    MainForm->resize(c.Width - frame, c.PanTop + 201 + menu);
    ASSERT_EQ(MainForm->OuterWidth(), c.Width);
    ASSERT_EQ(MainForm->Pan->y(), c.PanTop);
    EXPECT_EQ(CenterX, c.CenterX) << c.Width;
    EXPECT_EQ(CenterY, c.CenterY) << c.PanTop;
  }
}

TEST_F(View, ResizeSetsTheLowerPanelsSizesAndWideningGrowsOnlyTheDrawingArea) {
  MainForm->show();
  EXPECT_EQ(MainForm->Client->size(), QSize(596, 377));
  EXPECT_EQ(MainForm->Pan->geometry(), QRect(0, 176, 596, 201));
  EXPECT_EQ(MainForm->FName->width(), 360);
  EXPECT_EQ(MainForm->Comment->height(), 140);
  EXPECT_EQ(MainForm->Comment->width(), 360);
  EXPECT_EQ(MainForm->PageControl->width(), 357);
  EXPECT_EQ(MainForm->DaonsTable->width(), 355);
  EXPECT_EQ(MainForm->DaonsTable->DefaultColWidth(), 54);

  MainForm->resize(800, MainForm->height() + 100);
  EXPECT_EQ(MainForm->Pan->geometry(), QRect(0, 276, 800, 201));
  EXPECT_EQ(MainForm->Panel1->x(), 362);
  EXPECT_EQ(MainForm->FName->width(), 360);
  EXPECT_EQ(MainForm->DaonsTable->DefaultColWidth(), 54);
  EXPECT_GE(MainForm->Canvas->width(), 800);
  EXPECT_EQ(MainForm->Canvas->height(), 276);
  EXPECT_EQ(PixelAt(799, 275), clr::Black);

  // A resize redraws the view but leaves the listing as it was.
  Put(1, 0, 0, 0);
  MainForm->DaonsTable->SetCell(1, 1, "kept");
  MainForm->Canvas->Picture.setPixel(5, 40, clr::Blue);
  MainForm->FormResize();
  EXPECT_EQ(PixelAt(5, 40), clr::Black);
  EXPECT_EQ(PixelAt(CenterX, CenterY), clr::Lime);
  EXPECT_EQ(MainForm->DaonsTable->Cell(1, 1), "kept");
}

TEST_F(View, OwnDrawingNeverReachesTheRepaintHandlerButAnExposureDoes) {
  MainForm->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(MainForm));
  QApplication::processEvents();
  LastFileName = "from the start file";
  CurrentFileName = "current";
  Put(1, 0, 0, 0);
  DrawParticles();
  QApplication::processEvents();
  EXPECT_EQ(CurrentFileName, "current");
  EXPECT_EQ(MainForm->DaonsTable->Cell(1, 1), "");

  // A repaint from the window system copies the name and refills the listing.
  MainForm->hide();
  MainForm->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(MainForm));
  QApplication::processEvents();
  EXPECT_EQ(CurrentFileName, "from the start file");
  EXPECT_EQ(MainForm->DaonsTable->Cell(1, 1), FloatToStr(X[1]));
}

TEST_F(View, ADrawingFaultEndsEachHandlerInTheErrorBox) {
  MainForm->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(MainForm));
  QApplication::processEvents();
  // Particle 1 projects; particle 2 lies beyond any 64-bit pixel.
  Put(1, 0.5L, 0, 0);
  Put(2, 1e30L, 0, 0);
  const struct {
    const char* Handler;
    std::function<void()> Act;
  } cases[] = {
      {"mouse release", [] { QTest::mouseClick(MainForm->Canvas, Qt::LeftButton, {}, {50, 50}); }},
      {"speed button", [] { MainForm->DaoForvard->click(); }},
      {"pan shortcut", [] { QTest::keyClick(MainForm, Qt::Key_Right, Qt::ControlModifier); }},
      {"menu shortcut", [] { QTest::keyClick(MainForm, Qt::Key_F7); }},
      {"timer tick", [] {
         Spin = true;
         QTest::qWait(450);
         Spin = false;
       }},
      {"resize", [] {
         MainForm->resize(MainForm->width() + 10, MainForm->height());
         QApplication::processEvents();  // its box shows once the resize has been handled
       }},
      {"repaint", [] {
         MainForm->hide();
         MainForm->show();
         ASSERT_TRUE(QTest::qWaitForWindowExposed(MainForm));
         QApplication::processEvents();
       }}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Handler);
    // Each from a view that was drawn: a repaint stays quiet only after a failed drawing.
    Present[2] = 0;
    DrawParticles();
    Present[2] = 1;
    dialogs.Errors.clear();
    ScreenX[1] = -1;
    MainForm->Canvas->Picture.setPixel(5, 40, clr::Blue);
    c.Act();
    ASSERT_FALSE(dialogs.Errors.empty());
    for (const std::string& e : dialogs.Errors) EXPECT_EQ(e, "Invalid floating point operation.");
    // What was stored before the fault stays; the area was not cleared yet.
    EXPECT_NE(ScreenX[1], -1);
    EXPECT_EQ(PixelAt(5, 40), clr::Blue);
  }
  EXPECT_EQ(PanX, 5);
}

TEST_F(View, EachStepOfARunDrawsAtOnce) {
  Put(1, 0, 0, 0);
  X[1] = Y[1] = Z[1] = 0;
  NewX[1] = NewY[1] = NewZ[1] = 0;
  Ux[1] = NewUx[1] = 100;  // one step of 0.001 moves it 0.1, six pixels
  bool checked = false;
  QTimer::singleShot(0, MainForm, [&] {
    EXPECT_EQ(ScreenX[1], CenterX + 6);
    EXPECT_EQ(PixelAt(ScreenX[1], ScreenY[1]), clr::Lime);
    EXPECT_EQ(PixelAt(CenterX, CenterY), clr::Black);
    checked = true;
    MainForm->Go->click();
  });
  MainForm->Go->click();
  EXPECT_TRUE(checked);
}

}  // namespace
