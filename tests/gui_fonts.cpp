// The faces of the window: the designs' Windows faces resolve to the metric-compatible
// Liberation families where those are installed, so the captions fit their boxes.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFontDatabase>
#include <QFontInfo>
#include <QMenu>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "support/WindowTest.h"
#include "ui/Main.h"

namespace {

// A caption's room: from the end of its indicator to the control's right edge.
int CaptionRoom(QAbstractButton* b) {
  // initFrom copies the button's rectangle, state, palette and font metrics but not its caption,
  // so the text is set separately before the style lays the contents out.
  QStyleOptionButton option;
  option.initFrom(b);
  option.text = b->text();
  // Radio buttons and check boxes have separate contents sub-elements, so the matching one is
  // asked for; any other button is measured as a check box.
  const bool radio = qobject_cast<QRadioButton*>(b) != nullptr;
  return b->style()
      ->subElementRect(radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &option, b)
      .width();
}

// Each test gets a main window created and shown active, after the start file is removed, and
// TearDown resets the shared state the window leaves behind.
class Faces : public ::testing::Test {
 protected:
  void SetUp() override {
    const QStringList installed = QFontDatabase::families();
    // A missing family skips the test rather than failing it, because the expected families can
    // only resolve where they exist; gtest still runs TearDown after the skip.
    for (const char* family : {"Liberation Sans", "Liberation Sans Narrow", "Liberation Serif"})
      if (!installed.contains(family))
        GTEST_SKIP() << family << " is not installed (Debian's fonts-liberation)";
    RemoveStartFile();
    CreateMainWindow();
    // An ASSERT in SetUp keeps the test body from running against a window that could not be shown
    // and activated.
    ASSERT_TRUE(ShowActive());
  }
  void TearDown() override { ResetSharedState(); }
};

TEST_F(Faces, ResolveToTheLiberationFamiliesWhereInstalled) {
  TMainForm* f = MainForm;
  // Each case pairs a control with the family its resolved font must report, and the label names
  // the design face and the control so a failure says which one.
  const struct {
    const char* label;
    QWidget* control;
    const char* family;
  } cases[] = {
      {"window font: (3-:-5)'", f->CheckBox3, "Liberation Sans Narrow"},
      {"window font: Colours", f->Colours, "Liberation Sans Narrow"},
      {"window font: colour key", f->Edit8, "Liberation Sans Narrow"},
      {"window font: Blockade", f->Blockade, "Liberation Sans Narrow"},
      {"window font: listing", f->DaonsTable, "Liberation Sans Narrow"},
      {"window font: memo", f->Comment, "Liberation Sans Narrow"},
      {"window font: page tabs", f->PageControl->tabBar(), "Liberation Sans Narrow"},
      {"window font: Time:", f->Label1, "Liberation Sans Narrow"},
      {"window font: View menu", f->View1, "Liberation Sans Narrow"},
      {"Arial: Null00", f->Null00, "Liberation Sans"},
      {"Times New Roman: Gravoscope", f->Gravoscope, "Liberation Serif"},
      {"Times New Roman: Taoscope", f->Taoscope, "Liberation Serif"},
  };
  // QFontInfo reports the family the font database actually matched, not the one requested, so
  // this compares what each control really draws with.
  for (const auto& c : cases)
    EXPECT_EQ(QFontInfo(c.control->font()).family().toStdString(), c.family) << c.label;
  // The shared window face is checked on its own as well, apart from any control that uses it.
  EXPECT_EQ(QFontInfo(WindowFont()).family().toStdString(), "Liberation Sans Narrow");
}

// A caption's advance width in its control's own font must not exceed the room the style leaves
// beside the indicator, or the caption would be cut.
TEST_F(Faces, CaptionsFitTheirDesignedBoxes) {
  TMainForm* f = MainForm;
  for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{
           f->CheckBox1, f->CheckBox2, f->CheckBox3, f->ExpoPolyExpSum, f->EPESminus, f->Exponential,
           f->PolyExpon, f->PolyExpSum, f->Thermosout, f->Thermos3X3, f->Thermos20X20, f->ThermosNXN,
           f->ShowList, f->Warm, f->Cool, f->Blockade})
    EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()), CaptionRoom(b)) << b->text().toStdString();
  // An edit field's text between its frame and inner margins, 3 pixels each side.
  for (TEdit* e : {f->Edit7, f->Edit8})
    EXPECT_LE(e->fontMetrics().horizontalAdvance(e->text()) + 6, e->width()) << e->Text();
  // The frame's caption lies wholly within the page, though the frame begins left of it.
  QStyleOptionGroupBox option;
  option.initFrom(f->Colours);
  option.text = f->Colours->title();
  // Both the frame and the label sub-controls are set, so the style places the label as it would
  // when painting the framed box.
  option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
  const QRect caption = f->Colours->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                            QStyle::SC_GroupBoxLabel, f->Colours);
  // caption.left() is in the frame's coordinates; adding the frame's x gives its place in the
  // page, where zero is the page's left edge.
  EXPECT_GE(f->Colours->x() + caption.left(), 0);
  // The label rectangle must be at least as wide as the text in the frame's font, so the style
  // does not clip the caption.
  EXPECT_GE(caption.width(), f->Colours->fontMetrics().horizontalAdvance("Colours"));
}

}  // namespace
