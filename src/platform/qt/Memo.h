// The comment memo: a word-wrapped plain-text control whose text is the program's 8-bit
// text, lines separated by CR LF. Loading, showing and editing cost time linear in the
// text, whatever the length of its lines.
#pragma once

#include <QPlainTextEdit>
#include <functional>
#include <string>

// A memo. Its text is 8-bit in the locale's code page, lines separated by CR LF; every
// other character, a byte 0 and Unicode's line and paragraph separators among them,
// is kept as it is. OnChange runs for every change of the text (a SetText of the text
// it already holds changes nothing); OnExit when the focus moves from it to another
// control of the window. It keeps Enter and Escape.
// Bytes that are not valid text in the locale's code page (a file from another 8-bit
// code page) are shown one character per byte, as Latin-1 maps them, and Text gives
// them back unchanged; setting such a text changes the memo as any other text does.
// Such a text has no bytes while it holds a character beyond Latin-1 (typed or
// pasted), nor has a text in the code page one that the code page lacks: one file
// never holds two encodings, so Text raises an Exception instead.
class TMemo : public QPlainTextEdit {
 public:
  explicit TMemo(QWidget* parent);
  std::string Text() const;
  void SetText(const std::string& text);
  std::function<void()> OnChange;
  std::function<void()> OnExit;

 protected:
  bool event(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  bool bytewise_ = false;  // the text stands one character per byte
  bool standIns_ = false;  // the last load put stand-ins into the document
};
