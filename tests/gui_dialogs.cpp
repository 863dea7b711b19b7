// Qt's own dialogs behind the dialog interface: the message boxes' titles, buttons and
// keys, the standard error box's caption, and the file dialogs' options.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <string>

#include "platform/Errors.h"
#include "platform/qt/Dialogs.h"
#include "platform/qt/Placement.h"
#include "support/FileFixtures.h"
#include "support/WhenShown.h"

namespace {

QStringList ButtonTexts(QMessageBox* box) {
  QStringList texts;
  for (QAbstractButton* b : box->buttons()) texts << b->text();
  return texts;
}

TEST(QtDialogs, InformationBoxHasItsTitleAndOneOkButton) {
  QString title, text;
  QStringList buttons;
  WhenShown<QMessageBox>([&](QMessageBox* box) {
    title = box->windowTitle();
    text = box->text();
    buttons = ButtonTexts(box);
    box->buttons().first()->click();
  });
  Dialogs().Information("The start File not found.");
  EXPECT_EQ(title, "Information");
  EXPECT_EQ(text, "The start File not found.");
  EXPECT_EQ(buttons, QStringList{"OK"});
}

TEST(QtDialogs, ConfirmationBoxAnswersYesByDefaultAndNoByEscape) {
  const struct {
    const char* label;
    std::function<void(QMessageBox*)> answer;
    bool yes;
  } cases[] = {
      {"Enter", [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); }, true},
      {"Escape", [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); }, false},
      {"close box", [](QMessageBox* box) { box->close(); }, false},
      {"No", [](QMessageBox* box) { box->buttons().at(1)->click(); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    QString title;
    QStringList buttons;
    bool yesIsDefault = false;
    WhenShown<QMessageBox>([&](QMessageBox* box) {
      title = box->windowTitle();
      buttons = ButtonTexts(box);
      yesIsDefault = box->defaultButton() && box->defaultButton()->text() == "&Yes";
      c.answer(box);
    });
    EXPECT_EQ(Dialogs().Confirm("The text was changed. Save now?"), c.yes);
    EXPECT_EQ(title, "Confirm");
    EXPECT_EQ(buttons, (QStringList{"&Yes", "&No"}));
    EXPECT_TRUE(yesIsDefault);
  }
}

TEST(QtDialogs, ErrorBoxIsCaptionedWithTheApplicationTitle) {
  SetApplicationTitle("Tolvo - Korvane");
  QString title, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QStringList buttons;
  WhenShown<QMessageBox>([&](QMessageBox* box) {
    title = box->windowTitle();
    text = box->text();
    icon = box->icon();
    buttons = ButtonTexts(box);
    box->buttons().first()->click();
  });
  ShowException(EInOutError(2));
  EXPECT_EQ(title, "Tolvo - Korvane");
  EXPECT_EQ(text, "File not found.");
  EXPECT_EQ(icon, QMessageBox::Critical);
  EXPECT_EQ(buttons, QStringList{"OK"});
  EXPECT_EQ(ApplicationTitle(), "Tolvo - Korvane");
}

// Run by CTest on a screen without window frames, as a bare X server has: Qt's own
// placement then guesses a frame and misses the centre.
TEST(QtDialogs, MessageBoxesAreCentredOnTheScreen) {
  const struct {
    const char* label;
    std::function<void()> show;
  } boxes[] = {
      {"information", [] { Dialogs().Information("The start File not found."); }},
      {"confirmation", [] { Dialogs().Confirm("The text was changed. Save now?"); }},
      {"error", [] { ShowException(EInOutError(5)); }},
  };
  for (const auto& b : boxes) {
    SCOPED_TRACE(b.label);
    QRect frame, area;
    WhenShown<QMessageBox>([&](QMessageBox* box) {
      frame = box->frameGeometry();
      area = box->screen()->availableGeometry();
      box->buttons().first()->click();
    });
    b.show();
    ASSERT_FALSE(frame.isEmpty());
    // Left and right margins, and top and bottom, differ by the odd pixel at most.
    const int left = frame.left() - area.left(), right = area.right() - frame.right();
    const int top = frame.top() - area.top(), bottom = area.bottom() - frame.bottom();
    EXPECT_LE(std::abs(left - right), 1) << left << " " << right;
    EXPECT_LE(std::abs(top - bottom), 1) << top << " " << bottom;
  }
}

// A conversion error for a pasted value of thousands of digits: the box stays on the
// screen, and every line it shows lies within it, broken anywhere in the long number
// and at the spaces after it. What does not fit the screen is cut with an ellipsis.
// CTest's screen is as wide as a common one, where Qt's own limit for a box's width
// lies well inside the screen.
TEST(QtDialogs, AnErrorBoxBreaksALongTextIntoLinesWithinTheScreen) {
  // A window placed and framed before, as the main window is when a box shows: the
  // frame the window system gives is known.
  {
    QDialog earlier;
    earlier.setFixedSize(200, 100);
    CentreOnScreen(&earlier);
    earlier.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&earlier));
  }
  const struct {
    int digits;
    bool whole;  // else whole or cut, as the screen allows
  } cases[] = {{300, true}, {2000, true}, {10000, false}, {32767, false}};  // 32767: an edit field's most
  for (const auto& c : cases) {
    SCOPED_TRACE(c.digits);
    const QString text = "'" + QString(c.digits, QChar('7')) + "' is not a valid floating point value.";
    QRect frame, area;
    QString boxText, shown;
    WhenShown<QMessageBox>([&](QMessageBox* box) {
      frame = box->frameGeometry();
      area = box->screen()->availableGeometry();
      boxText = box->text();
      for (QLabel* label : box->findChildren<QLabel*>()) {
        if (!label->isVisible() || label->text().isEmpty()) continue;
        EXPECT_TRUE(box->rect().contains(label->geometry()));
        // As high as its lines, no room below them.
        EXPECT_LE(label->height(), label->fontMetrics().size(0, label->text()).height() + 4);
        for (const QString& line : label->text().split('\n')) {
          EXPECT_LE(label->fontMetrics().horizontalAdvance(line), label->contentsRect().width());
          shown += line;
        }
      }
      for (QAbstractButton* b : box->buttons()) EXPECT_TRUE(box->rect().contains(b->geometry()));
      box->buttons().first()->click();
    });
    Dialogs().Error(text.toStdString());
    EXPECT_TRUE(area.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
    EXPECT_EQ(boxText, text);  // what Ctrl+C copies
    // The lines hold the text in order; the spaces at the breaks go.
    const QString letters = QString(text).remove(' ');
    shown.remove(' ');
    if (c.whole || !shown.endsWith(QChar(0x2026))) {
      EXPECT_EQ(shown.toStdString(), letters.toStdString());
    } else {
      shown.chop(1);
      EXPECT_TRUE(letters.startsWith(shown));
      EXPECT_GT(shown.size(), 1000);
    }
  }
}

// Ctrl+C copies the box as the platform's boxes give it: caption, text and buttons
// between rules, the text whole also where the box shows it cut with an ellipsis, the
// buttons without their underlined letters. A part of the text selected with the mouse,
// in a short box and in the lines of a long one, is copied alone.
TEST(QtDialogs, CtrlCInAMessageBoxPutsItsWholeTextOnTheClipboard) {
  SetApplicationTitle("Tolvo");
  const QString rule = "---------------------------\n";
  const QString longText = "'" + QString(20000, QChar('7')) + "' is not a valid floating point value.";
  const struct {
    const char* label;
    std::function<void()> show;
    QString copied;  // empty: the part selected with the mouse
  } cases[] = {
      {"information", [] { Dialogs().Information("The start File not found."); },
       rule + "Information\n" + rule + "The start File not found.\n" + rule + "OK   \n" + rule},
      {"confirmation", [] { Dialogs().Confirm("The text was changed. Save now?"); },
       rule + "Confirm\n" + rule + "The text was changed. Save now?\n" + rule + "Yes   No   \n" + rule},
      {"error", [] { ShowException(EInOutError(5)); },
       rule + "Tolvo\n" + rule + "File access denied.\n" + rule + "OK   \n" + rule},
      {"error of 20,000 digits", [&] { Dialogs().Error(longText.toStdString()); },
       rule + "Tolvo\n" + rule + longText + "\n" + rule + "OK   \n" + rule},
      {"a part selected", [] { ShowException(EInOutError(5)); }, ""},
      {"a part selected in the long box", [&] { Dialogs().Error(longText.toStdString()); }, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    QGuiApplication::clipboard()->setText("before");
    QString shown, selected;
    WhenShown<QMessageBox>([&](QMessageBox* box) {
      // The keys go to the box's focused control (its default button) once it is active.
      EXPECT_TRUE(QTest::qWaitForWindowActive(box));
      QWidget* keyboard = QApplication::focusWidget();
      for (QLabel* label : box->findChildren<QLabel*>()) {
        if (!label->isVisible() || label->text().isEmpty()) continue;
        shown = label->text();
        if (!c.copied.isEmpty()) continue;
        // A drag over the first characters of the first line.
        const QPoint from = label->contentsRect().topLeft() + QPoint(label->indent() > 0 ? label->indent() : 0, 5);
        QTest::mousePress(label, Qt::LeftButton, {}, from);
        QTest::mouseMove(label, from + QPoint(30, 0));
        QTest::mouseRelease(label, Qt::LeftButton, {}, from + QPoint(30, 0));
        selected = label->selectedText();
        keyboard = label;
      }
      ASSERT_NE(keyboard, nullptr);
      QTest::keyClick(keyboard, Qt::Key_C, Qt::ControlModifier);
      box->buttons().first()->click();
    });
    c.show();
    if (c.copied.isEmpty()) {
      EXPECT_FALSE(selected.isEmpty()) << "the mouse selects text";
      EXPECT_EQ(QGuiApplication::clipboard()->text(), selected);
    } else {
      EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), c.copied.toStdString());
    }
    if (c.copied.size() > 20000) {
      EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << "the box shows it cut";
    }
  }
}

// Frames as a window manager draws them (openbox: a title bar, and a grip below a
// sizeable window), and the places that centre them.
TEST(QtDialogs, AFramedWindowIsPlacedSoThatItsFrameIsCentred) {
  const struct {
    const char* label;
    QRect area;
    QSize client;
    QMargins frame;
    QPoint place;
  } cases[] = {
      {"no window manager", {0, 0, 1280, 1024}, {596, 395}, {}, {342, 314}},
      {"sizeable window", {0, 0, 1280, 1024}, {596, 395}, {1, 20, 1, 5}, {342, 322}},
      {"fixed-size box", {0, 0, 1280, 1024}, {343, 222}, {1, 20, 1, 1}, {468, 410}},
      {"area below a panel", {0, 30, 1280, 994}, {343, 222}, {1, 20, 1, 1}, {468, 425}},
      {"larger than the area", {0, 0, 800, 600}, {900, 700}, {1, 20, 1, 5}, {1, 20}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CentredClientPos(c.area, c.client, c.frame), c.place) << c.label;
}

// Answers a file dialog by typing a name into its name field.
struct TDialogSeen {
  QStringList Filters;
  QString Suffix;
  bool Overwrites = false, AnyFile = false;
  QString StartName, StartFolder;
};

std::function<void(QFileDialog*)> TypeName(TDialogSeen& seen, const QString& typed) {
  return [&seen, typed](QFileDialog* dialog) {
    seen.Filters = dialog->nameFilters();
    seen.Suffix = dialog->defaultSuffix();
    seen.Overwrites = dialog->testOption(QFileDialog::DontConfirmOverwrite);
    seen.AnyFile = dialog->fileMode() == QFileDialog::AnyFile;
    seen.StartFolder = dialog->directory().absolutePath();
    auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    seen.StartName = name->text();
    name->setText(typed);
    static_cast<QDialog*>(dialog)->accept();
  };
}

TEST(QtDialogs, FileDialogsTakeAnyNameAddTheSuffixAndAskNothing) {
  const std::string folder = FreshFolder();
  WriteBytes(folder + "/kept.tvx", "there");
  const struct {
    bool save;
    const char* typed;
    const char* chosen;
  } cases[] = {
      {false, "absent", "absent.tvx"},  // an open that need not exist
      {true, "kept", "kept.tvx"},       // a save over a file, without a question
      {true, "notes.dat", "notes.dat"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    TFileDialog dialog(c.save);
    dialog.FileName = folder + "/start.tvx";
    TDialogSeen seen;
    WhenShown<QFileDialog>(TypeName(seen, c.typed));
    ASSERT_TRUE(dialog.Execute(nullptr));
    EXPECT_EQ(dialog.FileName, folder + "/" + c.chosen);
    EXPECT_EQ(seen.Filters, QStringList{"Taons files (*.tvx)"});
    EXPECT_EQ(seen.Suffix, "tvx");
    EXPECT_TRUE(seen.Overwrites);
    EXPECT_TRUE(seen.AnyFile);
    // Each dialog starts from the name last chosen in it.
    EXPECT_EQ(seen.StartName, "start.tvx");
    EXPECT_EQ(seen.StartFolder.toStdString(), folder);
  }
  EXPECT_EQ(ReadBytes(folder + "/kept.tvx"), "there");
}

TEST(QtDialogs, ACancelledFileDialogKeepsTheNameItStartedFrom) {
  TFileDialog dialog(false);
  dialog.FileName = FreshFolder() + "/earlier.tvx";
  const std::string before = dialog.FileName;
  WhenShown<QFileDialog>([](QFileDialog* d) { static_cast<QDialog*>(d)->reject(); });
  EXPECT_FALSE(dialog.Execute(nullptr));
  EXPECT_EQ(dialog.FileName, before);
}

}  // namespace
