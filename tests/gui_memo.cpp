// The comment memo's word wrapping: its lines are the lines Qt's own word-or-anywhere
// breaking gives for the same paragraph and width (words where there are boundaries,
// anywhere within a word wider than the line), after loads, typing, resizes, a change
// of font and text composed in an input method, and the memo scrolls over all of them;
// a long text's memory goes back to the system when a shorter one replaces it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QFontInfo>
#include <QInputMethodEvent>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/qt/Memo.h"

namespace {

using TLines = std::vector<std::pair<int, int>>;  // start and length of each line

// A run of letters without a word boundary.
QString Unbroken(int length) {
  QString s(length, QChar('a'));
  for (int i = 0; i < length; ++i) s[i] = QChar('a' + i % 26);
  return s;
}

QString Words(int count) {
  static const char* const words[] = {"taon", "gravon", "a", "spiral", "of", "tetrahedra", "turns"};
  QString s;
  for (int i = 0; i < count; ++i) s += QString(i ? " " : "") + words[i % 7];
  return s;
}

class Memo : public ::testing::Test {
 protected:
  void SetUp() override {
    memo.resize(341, 123);
    memo.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&memo));
  }

  // The lines of a paragraph as Qt's own layout breaks them at the memo's width, with
  // the text being composed in an input method where there is one.
  TLines Expected(const QTextBlock& block) {
    QString text = block.text();
    if (block.layout()->preeditAreaPosition() >= 0)
      text.insert(block.layout()->preeditAreaPosition(), block.layout()->preeditAreaText());
    QTextLayout reference(text, memo.document()->defaultFont(), memo.viewport());
    QTextOption option = memo.document()->defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    reference.setTextOption(option);
    const qreal width = memo.viewport()->width() - 2 * memo.document()->documentMargin();
    TLines lines;
    reference.beginLayout();
    for (QTextLine line = reference.createLine(); line.isValid(); line = reference.createLine()) {
      line.setLineWidth(width);
      lines.emplace_back(line.textStart(), line.textLength());
    }
    reference.endLayout();
    return lines;
  }

  // The lines the memo shows for a paragraph.
  TLines Shown(const QTextBlock& block) {
    memo.document()->documentLayout()->blockBoundingRect(block);
    TLines lines;
    const QTextLayout* layout = block.layout();
    for (int i = 0; i < layout->lineCount(); ++i)
      lines.emplace_back(layout->lineAt(i).textStart(), layout->lineAt(i).textLength());
    return lines;
  }

  // Every paragraph shows Qt's lines, and the document counts them all.
  void ExpectQtLines() {
    memo.repaint();
    QApplication::processEvents();
    int total = 0;
    for (QTextBlock b = memo.document()->firstBlock(); b.isValid(); b = b.next()) {
      SCOPED_TRACE("paragraph " + std::to_string(b.blockNumber()));
      const TLines shown = Shown(b);
      EXPECT_EQ(shown, Expected(b));
      EXPECT_EQ(b.lineCount(), static_cast<int>(shown.size()));
      total += static_cast<int>(shown.size());
    }
    EXPECT_EQ(memo.document()->lineCount(), total);
  }

  void Type(const QString& text) {
    for (QChar c : text) QTest::keyClick(&memo, c.toLatin1());
  }

  TMemo memo{nullptr};
};

TEST_F(Memo, BreaksAtWordsAndAnywhereWithinAWordWiderThanTheLine) {
  const struct {
    const char* label;
    QString text;
  } cases[] = {
      {"words", Words(60)},
      {"a run without a boundary", Unbroken(3000)},
      {"words around a run", Words(9) + " " + Unbroken(700) + " " + Words(9)},
      {"a run after a short word", "x " + Unbroken(900)},
      {"a run that ends within a line", Unbroken(95) + " " + Words(5)},
      {"hyphens and a slash", "well-known taon/gravon pairs-" + Unbroken(200) + "-and-" + Unbroken(60)},
      {"non-breaking spaces", Unbroken(30) + QChar(0xA0) + Unbroken(30) + QChar(0xA0) + Unbroken(40) + " end"},
      {"tabs", "a\t" + Unbroken(120) + "\tb\t\t" + Words(12)},
      {"spaces wider than the line", "start" + QString(400, ' ') + Unbroken(80)},
      {"a line broken with Shift+Enter", Unbroken(150) + QChar::LineSeparator + Words(20)},
      {"ideographs", QString(300, QChar(0x6587))},
      {"bytes 0 and other control characters",
       Unbroken(90) + QChar(0) + Unbroken(90) + QChar(0) + QChar(0) + "\x01\x1B " + Words(20)},
      {"digits and punctuation", QString("3.14159,2.71828;") + Unbroken(10) + QString(200, '.') + "1E300"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    memo.setPlainText(c.text);
    ExpectQtLines();
  }
}

TEST_F(Memo, TypingAndResizingKeepQtsLines) {
  memo.setPlainText(Words(10) + " " + Unbroken(1500) + "\n" + Words(30) + "\n\n" + Unbroken(400));
  ExpectQtLines();

  // Into the run: a letter, then a space that gives it a boundary, then a line break.
  QTextCursor cursor(memo.document()->firstBlock());
  cursor.setPosition(400);
  memo.setTextCursor(cursor);
  Type("x");
  ExpectQtLines();
  Type(" ");
  ExpectQtLines();
  QTest::keyClick(&memo, Qt::Key_Return);
  EXPECT_EQ(memo.document()->blockCount(), 5);
  ExpectQtLines();
  QTest::keyClick(&memo, Qt::Key_Backspace);
  QTest::keyClick(&memo, Qt::Key_Backspace);
  EXPECT_EQ(memo.document()->blockCount(), 4);
  ExpectQtLines();

  // Narrower and wider.
  for (int width : {120, 500, 341}) {
    SCOPED_TRACE(width);
    memo.resize(width, 123);
    QApplication::processEvents();
    ExpectQtLines();
  }
}

TEST_F(Memo, AnotherFontLaysTheTextOutAgain) {
  for (const QString& text : {Unbroken(2000), Words(10) + "\n" + Unbroken(2000)}) {
    memo.setFont(QFont());
    memo.setPlainText(text);
    ExpectQtLines();
    QFont larger = memo.font();
    larger.setPixelSize(2 * QFontInfo(larger).pixelSize());
    memo.setFont(larger);
    ExpectQtLines();
  }
}

TEST_F(Memo, TextBeingComposedIsLaidOutWithItsParagraph) {
  memo.setPlainText(Unbroken(900) + " " + Words(20));
  QTextCursor cursor(memo.document()->firstBlock());
  cursor.setPosition(300);
  memo.setTextCursor(cursor);
  for (const QString& preedit : {QString("n"), QString("ni hao"), QString()}) {
    SCOPED_TRACE(preedit.toStdString());
    QInputMethodEvent composing(preedit, {});
    QApplication::sendEvent(&memo, &composing);
    ExpectQtLines();
  }
  QInputMethodEvent committed;
  committed.setCommitString(QString::fromUtf8("\xE4\xBD\xA0 "));
  QApplication::sendEvent(&memo, &committed);
  EXPECT_EQ(memo.document()->firstBlock().text().mid(300, 2), QString::fromUtf8("\xE4\xBD\xA0 "));
  ExpectQtLines();
}

TEST_F(Memo, ScrollsToTheLastLineOfALongParagraph) {
  for (const QString& text : {Unbroken(20000), Words(2000), Words(500) + "\n" + Unbroken(20000) + "\nend"}) {
    memo.setPlainText(text);
    QApplication::processEvents();
    QTest::keyClick(&memo, Qt::Key_End, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_TRUE(memo.viewport()->rect().contains(memo.cursorRect()))
        << "cursor at " << memo.cursorRect().y() << " of " << memo.viewport()->height();
    // Typed at the end, the text lands on the last line, in view.
    Type("z");
    QApplication::processEvents();
    EXPECT_TRUE(memo.viewport()->rect().contains(memo.cursorRect()));
    EXPECT_TRUE(memo.toPlainText().endsWith('z'));
    QTest::keyClick(&memo, Qt::Key_Home, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_TRUE(memo.viewport()->rect().contains(memo.cursorRect()));
  }
}

// The resident pages of the process's heap, in kB.
long HeapResidentKb() {
  std::ifstream maps("/proc/self/smaps");
  std::string line;
  bool heap = false;
  long kb = 0;
  while (std::getline(maps, line)) {
    std::istringstream fields(line);
    std::string first, name;
    fields >> first;
    if (first.find('-') != std::string::npos) {  // a mapping: its addresses, ..., its name
      for (std::string field; fields >> field;) name = field;
      heap = name == "[heap]";
    } else if (heap && first == "Rss:") {
      long pages = 0;
      fields >> pages;
      kb += pages;
    }
  }
  return kb;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool OwnAllocator = true;
#elif defined(__has_feature)
constexpr bool OwnAllocator = __has_feature(address_sanitizer);
#else
constexpr bool OwnAllocator = false;
#endif

TEST_F(Memo, AShorterTextGivesTheMemoryOfALongOneBack) {
  if (OwnAllocator) GTEST_SKIP() << "the sanitizer's allocator keeps freed memory in its own way";
  memo.SetText("No Comment");
  memo.repaint();
  QApplication::processEvents();
  const long before = HeapResidentKb();
  memo.SetText(Unbroken(2000000).toStdString());
  memo.repaint();
  QApplication::processEvents();
  const long grown = HeapResidentKb() - before;
  ASSERT_GT(grown, 20000) << "the line's layout lies outside the heap";
  memo.SetText("Short");
  QApplication::processEvents();
  EXPECT_LT(HeapResidentKb() - before, grown / 10) << "of " << grown << " kB";
}

}  // namespace
