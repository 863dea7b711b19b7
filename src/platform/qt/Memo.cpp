#include "platform/qt/Memo.h"

#include <QFocusEvent>
#include <QFont>
#include <QKeyEvent>
#include <QPlainTextDocumentLayout>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <cmath>
#include <malloc.h>
#include <optional>
#include <vector>

#include "platform/Errors.h"
#include "platform/qt/Toolkit.h"

namespace {

const char* const UnstorableText = "The comment holds characters its file cannot store";

// Qt lays a paragraph out in some 60 bytes per character, asked for afresh at every key
// typed into it. The C library maps blocks that large on their own and hands them back
// at once, so each key faulted tens of megabytes of new pages in for a long line; kept
// in the heap (up to a gigabyte of it), the same pages serve the next key. A shorter
// text put into the memo gives them back (SetText).
[[maybe_unused]] const bool largeBlocksStayInTheHeap = [] {
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  return true;
}();

// A paragraph this long keeps its shaped text between layouts. Qt shapes a paragraph
// again for every paint and cursor move otherwise, and for a long one each of them
// costs about as much as its layout.
constexpr int LongParagraph = 10000;  // characters

// The memo's layout: each paragraph broken into lines at word boundaries, and anywhere
// within a word wider than the line, as Qt's word-or-anywhere wrapping does, but in
// time linear in the paragraph. Qt's own line breaker looks for the end of the word
// a line starts with before it falls back to breaking anywhere, so every line of a
// paragraph without a word boundary scans the rest of it: a line of a megabyte takes
// minutes. Here each line is first filled breaking anywhere, which costs only the
// line; only where the word it starts with ends within that line is the line broken
// again at words, and that scan ends at the first boundary past the line's end.
class TMemoLayout : public QPlainTextDocumentLayout {
 public:
  explicit TMemoLayout(QTextDocument* document) : QPlainTextDocumentLayout(document) {}

  // Qt lays out a paragraph here when it has no lines yet: this lays it out first.
  QRectF blockBoundingRect(const QTextBlock& block) const override {
    if (block.isValid() && block.layout()->lineCount() == 0)
      const_cast<TMemoLayout*>(this)->LayOut(block);
    return QPlainTextDocumentLayout::blockBoundingRect(block);
  }

 protected:
  // Qt's own handling, with this layout's line breaking for a change within one
  // paragraph: the changed paragraphs lose their lines and are laid out again when they
  // are next shown, except a paragraph changed in place, laid out at once to tell
  // whether its height changed.
  void documentChanged(int from, int removed, int added) override {
    QTextDocument* doc = document();
    const int blocks = doc->blockCount();
    const QTextBlock first = doc->findBlock(from);
    const QTextBlock last = doc->findBlock(qMax(0, from + removed + added - 1));
    bool visibilityChanged = false;
    if (first == last && blocks == blockCount_) {
      if (first.isValid() && first.layout()->lineCount() > 0) {
        // A load reports its text once more after the editor has laid it out: the
        // paragraph is not laid out again when neither its text nor the document's
        // font, options and margin have changed since. (Text being composed in an
        // input method takes its lines away.)
        const qreal before = blockBoundingRect(first).height();
        if (first.userState() != first.revision() || !SameLook()) LayOut(first);
        if (blockBoundingRect(first).height() == before) {
          emit updateBlock(first);
          return;
        }
      }
    } else {
      for (QTextBlock b = first; b.isValid(); b = b.next()) {
        b.clearLayout();
        if (b.isVisible() ? b.lineCount() == 0 : b.lineCount() > 0) {
          visibilityChanged = true;
          b.setLineCount(b.isVisible() ? 1 : 0);
        }
        if (b == last) break;
      }
    }
    if (blocks != blockCount_ || visibilityChanged) {
      const int newBlocks = blocks - blockCount_;
      blockCount_ = blocks;
      SizeChanged();
      // A paragraph added at the end repaints only itself.
      if (newBlocks == 1 && last.blockNumber() == blocks - 1) {
        for (QTextBlock b = first; b.isValid(); b = b.next()) {
          emit updateBlock(b);
          if (b == last) break;
        }
        return;
      }
    }
    emit update(QRectF(0., -doc->documentMargin(), 1000000000., 1000000000.));
  }

 private:
  void LayOut(const QTextBlock& block) {
    QTextDocument* doc = document();
    QTextLayout* layout = block.layout();
    const QTextOption option = doc->defaultTextOption();
    const qreal margin = doc->documentMargin();
    // The width the view gave the document, none while it has not given one.
    qreal width = frameBoundingRect(nullptr).width();
    if (width <= 0) width = qreal(INT_MAX);
    width -= 2 * margin;

    const bool wordsOrAnywhere = option.wrapMode() == QTextOption::WrapAtWordBoundaryOrAnywhere;
    QTextOption anywhere = option;
    anywhere.setWrapMode(QTextOption::WrapAnywhere);
    // The paragraph as the layout sees it, with the text being composed in an input
    // method where there is one.
    QString text;
    if (wordsOrAnywhere) {
      text = block.text();
      if (layout->preeditAreaPosition() >= 0)
        text.insert(layout->preeditAreaPosition(), layout->preeditAreaText());
    }
    std::optional<QTextBoundaryFinder> boundaries;  // made for the first line that needs them
    int nextBoundary = 0;                          // the first boundary after a line's start

    layout->setCacheEnabled(block.length() >= LongParagraph);
    layout->setTextOption(wordsOrAnywhere ? anywhere : option);
    layout->beginLayout();
    qreal height = 0;
    while (true) {
      QTextLine line = layout->createLine();
      if (!line.isValid()) break;
      line.setLeadingIncluded(true);
      line.setLineWidth(width);
      const int start = line.textStart(), end = start + line.textLength();
      if (wordsOrAnywhere && end < text.size()) {
        // The lines start at increasing places, so the boundary found for an earlier
        // line is still the next one until a line starts at or past it.
        if (nextBoundary <= start) {
          if (!boundaries) boundaries.emplace(QTextBoundaryFinder::Line, text);
          boundaries->setPosition(start);
          nextBoundary = boundaries->toNextBoundary();
          if (nextBoundary < 0) nextBoundary = static_cast<int>(text.size());
        }
        // The first word fits: the line ends at a word boundary.
        if (nextBoundary <= end) {
          layout->setTextOption(option);
          line.setLineWidth(width);
          layout->setTextOption(anywhere);
        }
      }
      line.setPosition(QPointF(margin, height));
      height += line.height();
      if (line.leading() < 0) height += std::ceil(line.leading());
    }
    layout->endLayout();
    layout->setTextOption(option);

    const int linesBefore = doc->lineCount();
    QTextBlock laidOut = block;
    laidOut.setLineCount(block.isVisible() ? layout->lineCount() : 0);
    laidOut.setUserState(block.revision());  // laid out since its last change
    font_ = doc->defaultFont();
    option_ = option;
    margin_ = margin;
    if (doc->lineCount() != linesBefore) SizeChanged();
  }

  // The document's font, options and margin are those of the last layout.
  bool SameLook() const {
    const QTextOption option = document()->defaultTextOption();
    return document()->defaultFont() == font_ && document()->documentMargin() == margin_ &&
           option.wrapMode() == option_.wrapMode() &&
           option.flags() == option_.flags() && option.alignment() == option_.alignment() &&
           option.tabStopDistance() == option_.tabStopDistance() && option.tabs() == option_.tabs();
  }

  // The view follows the document's new size at once, as it does for Qt's own layout.
  // The view lays out paragraphs while it follows; those changes it takes into account
  // itself.
  void SizeChanged() {
    if (sizing_) return;
    sizing_ = true;
    emit documentSizeChanged(documentSize());
    sizing_ = false;
  }

  int blockCount_ = 1;   // the paragraphs at the last change
  bool sizing_ = false;  // the view is following a new size
  QFont font_;           // the document's font, options and margin at the last layout
  QTextOption option_;
  qreal margin_ = 0;
};

// The lines of a text whose line breaks are CR LF, lone CR or LF, each break as LF.
void OneBreakPerLine(QString& text) {
  QChar* c = text.data();
  const qsizetype n = text.size();
  qsizetype j = 0;
  for (qsizetype i = 0; i < n; ++i) {
    if (c[i] == u'\r') {
      c[j++] = u'\n';
      if (i + 1 < n && c[i + 1] == u'\n') ++i;
    } else {
      c[j++] = c[i];
    }
  }
  text.truncate(j);
}

// A document makes a paragraph break of each of these characters wherever it is
// given one: a paragraph separator and the two characters Qt marks frames with. A
// loaded one stands in the memo as another character, whose format holds the one it
// stands for. Text typed next to it takes that format; of that text only a stand-in
// character (pasted there, say) would be read back as the one it stands for.
const int StandsFor = QTextFormat::UserProperty + 1;

QChar StandInFor(char16_t c) {
  return c == QChar::ParagraphSeparator ? QChar(QChar::LineSeparator)  // a line break, as it showed
                                        : QChar(QChar::ReplacementCharacter);
}

bool MadeIntoBreak(QChar c) {
  return c == QChar::ParagraphSeparator || c == QChar(0xFDD0) || c == QChar(0xFDD1);
}

// A stand-in's place in the text and the character it stands for.
struct TStandIn {
  qsizetype at;
  char16_t original;
};

// The characters of a text that the document would make into breaks, each replaced by
// its stand-in.
std::vector<TStandIn> PutStandIns(QString& text) {
  std::vector<TStandIn> standIns;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (!MadeIntoBreak(text[i])) continue;
    standIns.push_back({i, text[i].unicode()});
    text[i] = StandInFor(text[i].unicode());
  }
  return standIns;
}

// Puts a text with stand-ins into an empty document, each run of stand-ins for one
// character with its format, in one change. Each piece goes at the end: formats given
// afterwards to places within one paragraph would cost time with the square of their
// number.
void InsertWithStandIns(QTextDocument* doc, const QString& text, const std::vector<TStandIn>& standIns) {
  QTextCursor cursor(doc);
  cursor.beginEditBlock();
  qsizetype done = 0;
  for (size_t i = 0; i < standIns.size();) {
    size_t j = i + 1;
    while (j < standIns.size() && standIns[j].at == standIns[j - 1].at + 1 &&
           standIns[j].original == standIns[i].original)
      ++j;
    if (standIns[i].at > done) cursor.insertText(text.mid(done, standIns[i].at - done), QTextCharFormat());
    QTextCharFormat format;
    format.setProperty(StandsFor, static_cast<int>(standIns[i].original));
    done = standIns[j - 1].at + 1;
    cursor.insertText(text.mid(standIns[i].at, done - standIns[i].at), format);
    i = j;
  }
  if (done < text.size()) cursor.insertText(text.mid(done), QTextCharFormat());
  cursor.endEditBlock();
}

// The memo's lines, with the breaks between its paragraphs as lineBreak and every
// other character as it stands (a line separator among them), a stand-in as the
// character it stands for (only where standIns: the document may hold some).
// toPlainText would also turn non-breaking spaces into spaces, and a saved comment
// would lose them.
QString LinesOf(const QTextDocument* doc, bool standIns, QStringView lineBreak) {
  QString raw = doc->toRawText();
  // Within a paragraph the document holds no paragraph separator of its own.
  for (QChar& c : raw)
    if (c == QChar::ParagraphSeparator) c = u'\n';
  if (standIns) {
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
      for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        const QVariant original = f.charFormat().property(StandsFor);
        if (!original.isValid()) continue;
        const char16_t c = static_cast<char16_t>(original.toInt());
        const QChar standIn = StandInFor(c);
        for (int k = f.position(); k < f.position() + f.length(); ++k)
          if (raw[k] == standIn) raw[k] = QChar(c);
      }
    }
  }
  if (lineBreak == u"\n") return raw;
  QString lines;
  lines.reserve(raw.size() + doc->blockCount() * (lineBreak.size() - 1));
  qsizetype start = 0;
  for (qsizetype i = 0; i < raw.size(); ++i) {
    if (raw[i] != u'\n') continue;
    lines.append(QStringView(raw).mid(start, i - start));
    lines.append(lineBreak);
    start = i + 1;
  }
  lines.append(QStringView(raw).mid(start));
  return lines;
}

}  // namespace

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent) {
  // A document of its own, laid out by TMemoLayout; the editor gives a document it is
  // handed neither its paint device nor its font.
  auto* doc = new QTextDocument(this);
  doc->setDocumentLayout(new TMemoLayout(doc));
  doc->documentLayout()->setPaintDevice(viewport());
  // Latin and Cyrillic text look the same unshaped and lay out several times faster;
  // scripts that need shaping keep it. The face and size still come from the window.
  QFont unshaped;
  unshaped.setStyleStrategy(QFont::PreferNoShaping);
  setFont(unshaped);
  doc->setDefaultFont(font());
  setDocument(doc);
  setFocusPolicy(Qt::StrongFocus);
  setTabChangesFocus(true);
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  SetWantsDialogKeys(this);
  connect(this, &QPlainTextEdit::textChanged, this, [this] {
    if (OnChange) OnChange();
  });
}

std::string TMemo::Text() const {
  const QString lines = LinesOf(document(), standIns_, u"\r\n");
  std::string bytes;
  if (!bytewise_) {
    if (!ToLocalExactly(lines, bytes)) throw Exception(UnstorableText);
    return bytes;
  }
  bytes.assign(static_cast<size_t>(lines.size()), '\0');
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const char16_t c = lines[i].unicode();
    if (c > 0xFF) throw Exception(UnstorableText);
    bytes[static_cast<size_t>(i)] = static_cast<char>(c);
  }
  return bytes;
}

void TMemo::SetText(const std::string& text) {
  QString t;
  const bool bytewise = !FromLocalExactly(text, t);
  if (bytewise) t = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
  OneBreakPerLine(t);
  bytewise_ = bytewise;
  QTextDocument* doc = document();
  // A load of the text the memo holds changes nothing.
  if (doc->characterCount() - 1 == t.size() && LinesOf(doc, standIns_, u"\n") == t) return;
  const int before = doc->characterCount();
  const std::vector<TStandIn> standIns = PutStandIns(t);
  standIns_ = !standIns.empty();
  if (!standIns_) {
    setPlainText(t);
  } else {
    // The editor's own start (cursor, scroll, undo) with an empty text, then the text;
    // as with setPlainText, no undo step takes any of it away.
    setPlainText(QString());
    doc->setUndoRedoEnabled(false);
    InsertWithStandIns(doc, t, standIns);
    doc->setUndoRedoEnabled(true);
    moveCursor(QTextCursor::Start);
  }
  // The heap keeps the blocks a text frees (see largeBlocksStayInTheHeap): what a
  // longer text took, its layout above all, goes back to the system.
  if (doc->characterCount() < before) malloc_trim(0);
}

void TMemo::keyPressEvent(QKeyEvent* e) {
  // Shift+Enter breaks the line as Enter does: the line separator Qt would insert is a
  // character of the text, saved as itself.
  if (e->matches(QKeySequence::InsertLineSeparator)) {
    QKeyEvent enter(e->type(), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), e->isAutoRepeat(),
                    e->count());
    QPlainTextEdit::keyPressEvent(&enter);
    e->setAccepted(enter.isAccepted());
    return;
  }
  QPlainTextEdit::keyPressEvent(e);
}

bool TMemo::event(QEvent* e) {
  return YieldToWindowShortcut(this, e) || QPlainTextEdit::event(e);
}

void TMemo::focusOutEvent(QFocusEvent* e) {
  QPlainTextEdit::focusOutEvent(e);
  if (OnExit && LeavesForControl(e)) OnExit();
}
