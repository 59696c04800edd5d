// The small methods' help button: a 25-pixel square button of the help kind whose caption is
// a blank. A push button lays a caption out beside its icon, and in so little room even a
// blank pushes the icon off the button's left edge; this one draws its icon alone, in the
// middle, while its caption stays what the window gives it.
#pragma once

#include <QPushButton>
#include <QStyleOptionButton>
#include <QStylePainter>

class THelpButton : public QPushButton {
 public:
  using QPushButton::QPushButton;

 protected:
  void paintEvent(QPaintEvent*) override {
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    p.drawControl(QStyle::CE_PushButton, option);
  }
};
