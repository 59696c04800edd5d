#pragma once
// A one-line edit box whose length limit counts GBK bytes, as the Windows edit control
// of the program's ANSI build does: a Chinese character takes two of the limit. Typing or
// pasting past the limit keeps only what fits (never half a character); text set by the
// program is not cut.
#include <QLineEdit>
#include <string>

class TGbkEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit TGbkEdit(QWidget* parent = nullptr);

  int MaxLength() const { return maxBytes_; }
  void SetMaxLength(int bytes);  // 0: no limit
  std::string Text() const;      // GBK
  void SetText(const std::string& gbkText);

  // GBK byte length of a text as the limit counts it.
  static int GbkLength(const QString& s);

 private:
  void OnEdited(const QString& text);
  int maxBytes_ = 0;
  QString accepted_;
};
