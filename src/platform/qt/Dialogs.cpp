#include "platform/qt/Dialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTextLayout>
#include <QtMath>

#include "platform/Errors.h"
#include "platform/qt/Placement.h"
#include "platform/qt/Toolkit.h"

namespace {

// Both file dialogs: one filter, the default extension, no existence check, no
// question before replacing a file, no read-only box.
bool RunFileDialog(QWidget* parent, std::string& fileName, QFileDialog::AcceptMode mode) {
  QFileDialog dialog(parent);
  dialog.setAcceptMode(mode);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilter("Taons files (*.tvx)");
  dialog.setDefaultSuffix("tvx");
  dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  if (!fileName.empty()) dialog.selectFile(FromLocal(fileName));
  if (ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  fileName = ChosenFileName(dialog.selectedFiles().first());
  return true;
}

// A text's width in pixels, or more than limit where it has more characters than
// limit: a character is a pixel wide at least, and a long text is not measured whole.
int WidthOf(const QFontMetrics& fm, const QString& text, int limit) {
  return text.size() > limit ? limit + 1 : fm.horizontalAdvance(text);
}

// A text broken into lines no wider than width: at the spaces between words, and
// anywhere in a word longer than a line (a long number or file name). The spaces at a
// break go. Stops after maxLines lines; the time grows with the text and with the
// lines it fills, whatever the length of its words.
QStringList WrapLines(const QString& text, const QFont& font, int width, int maxLines) {
  const QFontMetrics fm(font);
  QStringList lines;
  const QStringList paragraphs = text.split(QChar('\n'));
  for (const QString& paragraph : paragraphs) {
    QString line;
    int lineWidth = 0;
    for (qsizetype i = 0, n = paragraph.size(); i < n && lines.size() < maxLines;) {
      const qsizetype spaces = i;
      while (i < n && paragraph[i] == QChar(' ')) ++i;
      const qsizetype word = i;
      while (i < n && paragraph[i] != QChar(' ')) ++i;
      const QString gap = paragraph.mid(spaces, word - spaces), letters = paragraph.mid(word, i - word);
      const int gapWidth = WidthOf(fm, gap, width), wordWidth = WidthOf(fm, letters, width);
      if (lineWidth + gapWidth + wordWidth <= width) {
        line += gap + letters;
        lineWidth += gapWidth + wordWidth;
        continue;
      }
      if (!line.isEmpty()) lines << line;
      line = letters;
      lineWidth = wordWidth;
      if (wordWidth <= width) continue;
      // Each line of the word as full as it goes, its last one going on with the text.
      // Laid out a piece at a time, no more than the lines left can hold.
      for (qsizetype from = 0; from < letters.size() && lines.size() < maxLines;) {
        const QString piece = letters.mid(from, qsizetype(maxLines - lines.size()) * (width + 1));
        QTextLayout layout(piece, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        QList<QTextLine> pieceLines;
        for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
          l.setLineWidth(width);
          pieceLines << l;
        }
        layout.endLayout();
        const bool wordEnds = from + piece.size() == letters.size();
        for (qsizetype k = 0; k + 1 < pieceLines.size() && lines.size() < maxLines; ++k)
          lines << piece.mid(pieceLines[k].textStart(), pieceLines[k].textLength());
        const QTextLine last = pieceLines.last();
        line = piece.mid(last.textStart(), last.textLength());
        lineWidth = qCeil(last.naturalTextWidth());
        if (wordEnds) break;
        // The last line goes on in the next piece; a piece of one line is a line.
        if (pieceLines.size() > 1) {
          from += last.textStart();
        } else {
          lines << line;
          from += piece.size();
        }
        line.clear();
        lineWidth = 0;
      }
    }
    if (lines.size() >= maxLines) break;
    lines << line;
  }
  return lines;
}

// A message box centred on the screen. Qt places a box without a parent window by a
// guessed frame, some pixels left of and above the centre. A text too wide for the box
// is broken into lines, and the box stays within the screen: it widens as far as the
// screen allows before the lines run below it, and a text longer than that is cut with
// an ellipsis. The box's text, which Ctrl+C copies, stays whole.
class TMessageBox : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;

  void setVisible(bool visible) override {
    // Before Qt lays the box out, which would measure the whole text.
    if (visible && !isVisible() && !broken_) broken_ = BreakText();
    if (visible)
      for (QLabel* label : findChildren<QLabel*>()) label->installEventFilter(this);
    QMessageBox::setVisible(visible);
  }

 protected:
  // Ctrl+C copies the box as the platform's boxes do: caption, text and buttons between
  // rules. A text selected with the mouse copies itself alone.
  void keyPressEvent(QKeyEvent* e) override {
    if (e->matches(QKeySequence::Copy)) {
      QGuiApplication::clipboard()->setText(Copied());
      e->accept();
      return;
    }
    QMessageBox::keyPressEvent(e);
  }
  bool eventFilter(QObject* watched, QEvent* e) override {
    auto* label = qobject_cast<QLabel*>(watched);
    if (label && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->matches(QKeySequence::Copy) &&
        !label->hasSelectedText()) {
      QGuiApplication::clipboard()->setText(Copied());
      return true;
    }
    return QMessageBox::eventFilter(watched, e);
  }
  void showEvent(QShowEvent* e) override {
    QMessageBox::showEvent(e);  // takes its size here
    if (broken_) FitLines();
    CentreOnScreen(this);
  }
  bool event(QEvent* e) override {
    // A box that deletes itself on closing is gone after a deferred delete.
    const bool layoutRequest = e->type() == QEvent::LayoutRequest;
    const bool done = QMessageBox::event(e);  // sizes the box again at a layout request
    if (layoutRequest && broken_) FitLines();
    return done;
  }

 private:
  // Shows the text broken into lines, in a label of its own in the place of Qt's,
  // which breaks lines only at spaces; false where the text fits Qt's box as it is.
  bool BreakText() {
    auto* grid = qobject_cast<QGridLayout*>(layout());
    auto* label = findChild<QLabel*>("qt_msgbox_label");
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!grid || !label || !screen || label->textFormat() == Qt::RichText) return false;
    const int at = grid->indexOf(label);
    if (at < 0) return false;
    int row, column, rows, columns;
    grid->getItemPosition(at, &row, &column, &rows, &columns);

    // The box's room around its text, measured with a stand-in of a known size, in
    // the box's final look.
    ensurePolished();
    const QRect area = screen->availableGeometry();
    const int usualWidth = qMin(area.width() / 2, 500);  // Qt's box before it breaks lines
    auto* lines = new QLabel(this);
    lines->setObjectName("BrokenText");
    lines->setTextFormat(Qt::PlainText);
    lines->setAlignment(label->alignment());
    lines->setContentsMargins(label->contentsMargins());
    lines->setIndent(label->indent());
    lines->setTextInteractionFlags(label->textInteractionFlags());  // selectable as Qt's
    lines->setFixedSize(usualWidth, usualWidth);
    grid->removeWidget(label);  // keeps the whole text, hidden
    label->hide();
    grid->addWidget(lines, row, column, rows, columns);
    lines->show();  // with the box
    const QSize room = grid->totalMinimumSize() - lines->size();
    const QMargins m = label->contentsMargins();
    const QSize margins(m.left() + m.right() + qMax(0, label->indent()), m.top() + m.bottom());
    // The text's width in a box of Qt's width, and its most room on the screen.
    const int usualText = usualWidth - room.width() - margins.width();
    const QSize most = area.size().shrunkBy(ExpectedFrame(this)) - room - margins;

    const QFont font = label->font();
    const QFontMetrics fm(font);
    const QString text = label->text();
    int widest = 0;
    for (const QString& line : text.split(QChar('\n'))) widest = qMax(widest, WidthOf(fm, line, usualText));
    if (widest <= usualText || most.width() < fm.averageCharWidth() || most.height() < fm.height()) {
      delete lines;
      grid->addWidget(label, row, column, rows, columns);
      label->show();
      return false;
    }
    const int maxLines = (most.height() - fm.height()) / fm.lineSpacing() + 1;
    QStringList broken = WrapLines(text, font, usualText, maxLines + 1);
    if (broken.size() > maxLines) broken = WrapLines(text, font, most.width(), maxLines + 1);
    if (broken.size() > maxLines) {
      broken.resize(maxLines);
      broken.last() = fm.elidedText(broken.last() + QChar(0x2026), Qt::ElideRight, most.width());
    }
    lines->setText(broken.join(QChar('\n')));
    lines->setMinimumSize(0, 0);  // the stand-in's size no longer
    lines->setFixedSize(lines->sizeHint().boundedTo(most + margins));
    return true;
  }

  // Qt keeps its boxes narrower than a limit of its own, well below a wide screen's
  // width: the box takes the size its lines need.
  void FitLines() {
    const QSize needed = layout()->totalMinimumSize();
    setFixedSize(qMax(width(), needed.width()), qMax(height(), needed.height()));
    QCoreApplication::removePostedEvents(this, QEvent::LayoutRequest);  // asks nothing again
  }

  QString Copied() const {
    const QString rule = "---------------------------\n";
    QString buttonCaptions;
    for (const QAbstractButton* b : buttons()) buttonCaptions += WithoutMnemonics(b->text()) + "   ";
    return rule + windowTitle() + '\n' + rule + text() + '\n' + rule + buttonCaptions + '\n' + rule;
  }

  // "&Yes" as it reads: the marks of the underlined letters go, "&&" is an ampersand.
  static QString WithoutMnemonics(const QString& caption) {
    QString plain;
    for (qsizetype i = 0; i < caption.size(); ++i) {
      if (caption[i] == QChar('&') && i + 1 < caption.size()) ++i;
      plain += caption[i];
    }
    return plain;
  }

  bool broken_ = false;  // the text shows in lines of the box's own
};

class TQtDialogs : public TDialogHost {
 public:
  bool OpenFile(QWidget* parent, std::string& fileName) override {
    return RunFileDialog(parent, fileName, QFileDialog::AcceptOpen);
  }
  bool SaveFile(QWidget* parent, std::string& fileName) override {
    return RunFileDialog(parent, fileName, QFileDialog::AcceptSave);
  }
  void Information(const std::string& text) override {
    TMessageBox box(QMessageBox::Information, "Information", FromLocal(text), QMessageBox::Ok);
    ExecModal(box);
  }
  bool Confirm(const std::string& text) override {
    TMessageBox box(QMessageBox::Question, "Confirm", FromLocal(text));
    QPushButton* yes = box.addButton("&Yes", QMessageBox::YesRole);
    QPushButton* no = box.addButton("&No", QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    ExecModal(box);
    return box.clickedButton() == yes;
  }
  void Error(const std::string& text) override {
    TMessageBox box(QMessageBox::Critical, FromLocal(ApplicationTitle()), FromLocal(text),
                    QMessageBox::Ok);
    ExecModal(box);
  }
};

TDialogHost* CurrentHost = nullptr;
std::string Title;

}  // namespace

int ExecModal(QDialog& dialog) {
  // The window last given the keyboard back: a box that opens before the window
  // system has activated it (an error right after a file dialog) returns to it too.
  static QPointer<QWidget> handedBack;
  // A modal window that is up is the one the keyboard goes back to, also where the
  // window system has not activated it yet (the value editor just opened in a run).
  QPointer<QWidget> before = QApplication::activeModalWidget();
  if (!before) before = QApplication::activeWindow();
  if (before)
    handedBack = nullptr;
  else
    before = handedBack;
  const int result = dialog.exec();
  if (before && before != &dialog && before->isVisible() && QApplication::activeWindow() != before) {
    before->activateWindow();
    handedBack = before;
  }
  return result;
}

void SetApplicationTitle(const std::string& title) {
  Title = title;
  // Not Qt's display name: the window systems would add that to every other window's
  // caption ("About — Tolvo").
  QCoreApplication::setApplicationName(FromLocal(title));
}

const std::string& ApplicationTitle() { return Title; }

TDialogHost& Dialogs() {
  static TQtDialogs qtDialogs;
  return CurrentHost ? *CurrentHost : qtDialogs;
}

void SetDialogs(TDialogHost* host) { CurrentHost = host; }

bool TFileDialog::Execute(QWidget* parent) {
  std::string name = FileName;
  bool chosen = save_ ? Dialogs().SaveFile(parent, name) : Dialogs().OpenFile(parent, name);
  if (chosen) FileName = name;
  return chosen;
}

void ShowException(const std::exception& e) { Dialogs().Error(ErrorBoxText(e.what())); }

QMessageBox* NewMessageBox(QWidget* parent) { return new TMessageBox(parent); }
