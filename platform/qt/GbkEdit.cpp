#include "platform/qt/GbkEdit.h"

#include "platform/qt/QtText.h"

TGbkEdit::TGbkEdit(QWidget* parent) : QLineEdit(parent) {
  connect(this, &QLineEdit::textEdited, this, &TGbkEdit::OnEdited);
  connect(this, &QLineEdit::textChanged, this, [this](const QString& t) {
    if (maxBytes_ <= 0 || GbkLength(t) <= maxBytes_) accepted_ = t;
  });
}

void TGbkEdit::SetMaxLength(int bytes) { maxBytes_ = bytes < 0 ? 0 : bytes; }

std::string TGbkEdit::Text() const { return qtext::ToGbk(text()); }

void TGbkEdit::SetText(const std::string& gbkText) {
  accepted_ = qtext::ToQ(gbkText);
  setText(accepted_);
}

int TGbkEdit::GbkLength(const QString& s) {
  return static_cast<int>(qtext::ToGbk(s).size());
}

// The user's edit made the text too long: drop characters just before the caret (the
// ones the edit inserted) until it fits again.
void TGbkEdit::OnEdited(const QString& text) {
  if (maxBytes_ <= 0 || GbkLength(text) <= maxBytes_) {
    accepted_ = text;
    return;
  }
  QString t = text;
  int caret = cursorPosition();
  int keepBefore = static_cast<int>(t.size()) - static_cast<int>(accepted_.size());
  // Characters inserted end at the caret; remove from the end of the insertion.
  while (GbkLength(t) > maxBytes_ && caret > 0 && keepBefore > 0) {
    t.remove(caret - 1, 1);
    --caret;
    --keepBefore;
  }
  if (GbkLength(t) > maxBytes_) {
    t = accepted_;
    caret = static_cast<int>(t.size());
  }
  accepted_ = t;
  QSignalBlocker block(this);
  setText(t);
  setCursorPosition(caret);
}
