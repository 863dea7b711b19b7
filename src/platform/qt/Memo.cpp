#include "platform/qt/Memo.h"

#include <QFocusEvent>
#include <QStringDecoder>
#include <QTextDocument>

#include "platform/qt/Toolkit.h"

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent) {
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

namespace {

// The memo's lines with a line break between them (also where Shift+Enter broke a
// line) and every other character as it stands: toPlainText would also turn
// non-breaking spaces into spaces, and a saved comment would lose them.
QString LinesOf(const QPlainTextEdit* memo) {
  QString t = memo->document()->toRawText();
  t.replace(QChar(QChar::ParagraphSeparator), QChar('\n'));
  t.replace(QChar(QChar::LineSeparator), QChar('\n'));
  return t;
}

// Text in the locale's encoding, a byte-order mark included; false when the bytes are
// not valid there.
bool DecodesInLocale(const std::string& bytes, QString& text) {
  QStringDecoder decoder(QStringDecoder::System,
                         QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
  text = decoder(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
  return !decoder.hasError();
}

// One byte per character below 256; what the user typed beyond Latin-1 is kept in the
// locale's encoding.
std::string Bytewise(const QString& text) {
  std::string bytes;
  qsizetype i = 0;
  while (i < text.size()) {
    if (text[i].unicode() < 256) {
      bytes += static_cast<char>(text[i++].unicode());
      continue;
    }
    const qsizetype start = i;
    while (i < text.size() && text[i].unicode() >= 256) ++i;
    bytes += ToLocal(text.mid(start, i - start));
  }
  return bytes;
}

}  // namespace

std::string TMemo::Text() const {
  QString t = LinesOf(this);
  t.replace(QChar('\n'), QStringLiteral("\r\n"));
  return bytewise_ ? Bytewise(t) : ToLocal(t);
}

void TMemo::SetText(const std::string& text) {
  QString t;
  const bool bytewise = !DecodesInLocale(text, t);
  if (bytewise) t = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  t.replace(QChar('\r'), QChar('\n'));
  bytewise_ = bytewise;
  if (t == LinesOf(this)) return;
  setPlainText(t);
}

bool TMemo::event(QEvent* e) {
  return YieldToWindowShortcut(this, e) || QPlainTextEdit::event(e);
}

void TMemo::focusOutEvent(QFocusEvent* e) {
  QPlainTextEdit::focusOutEvent(e);
  if (OnExit && LeavesForControl(e)) OnExit();
}
