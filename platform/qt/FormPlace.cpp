#include "platform/qt/FormPlace.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QPalette>
#include <QPointer>
#include <QProxyStyle>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace formplace {

namespace {

QRect AvailableArea(const QWidget* form) {
  QScreen* s = form->screen();
  if (!s) s = QGuiApplication::primaryScreen();
  return s ? s->availableGeometry() : QRect();
}

// The window frame's share of the outer size; nothing before the window is first shown.
QSize FrameExtra(const QWidget* form) { return form->frameGeometry().size() - form->size(); }

QSize RoomOnScreen(const QWidget* form) {
  const QRect area = AvailableArea(form);
  if (area.isEmpty()) return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  return (area.size() - FrameExtra(form)).expandedTo(QSize(1, 1));
}

// The application's style, except that a drop-down list opens as a list below its box
// (where the row count holds) and never as a menu over it.
class TListPopupStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == SH_ComboBox_Popup) return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

QStyle* ListPopupStyle() {
  static QPointer<TListPopupStyle> style;
  if (!style) {
    style = new TListPopupStyle;
    style->setParent(QCoreApplication::instance());
  }
  return style;
}

}  // namespace

void KeepOnScreen(QWidget* form) {
  const QSize room = RoomOnScreen(form);
  const QSize lo = form->minimumSize().boundedTo(room);
  if (lo != form->minimumSize()) form->setMinimumSize(lo);
  // A fixed border is fixed within the room; a sizeable window keeps the user free to
  // make it larger later, on this screen or a larger one.
  const QSize max = form->maximumSize();
  QSize hi = max;
  if (max.width() != QWIDGETSIZE_MAX) hi.setWidth(std::min(max.width(), room.width()));
  if (max.height() != QWIDGETSIZE_MAX) hi.setHeight(std::min(max.height(), room.height()));
  if (hi != max) form->setMaximumSize(hi);
  const QSize size = form->size().boundedTo(room);
  if (size != form->size()) form->resize(size);
}

namespace {

void Centre(QWidget* form) {
  const QRect area = AvailableArea(form);
  if (area.isEmpty()) return;
  QRect frame = form->frameGeometry();
  frame.moveCenter(area.center());
  // A window taller or wider than the area keeps its title bar on the screen.
  frame.moveTopLeft(QPoint(std::max(frame.left(), area.left()), std::max(frame.top(), area.top())));
  form->move(frame.topLeft());
}

// Fits and centres its window once more when it is first shown, and goes.
class TCentreOnShow : public QObject {
 public:
  explicit TCentreOnShow(QWidget* form) : QObject(form), form_(form) {}
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched == form_ && e->type() == QEvent::Show) {
      KeepOnScreen(form_);
      Centre(form_);
      form_->removeEventFilter(this);
      deleteLater();
    }
    return false;
  }

 private:
  QWidget* form_;
};

}  // namespace

void FixToContents(QWidget* form) {
  QSize size = form->size();
  if (QLayout* l = form->layout()) {
    l->invalidate();
    size = size.expandedTo(l->totalMinimumSize());
  }
  form->setFixedSize(size.boundedTo(RoomOnScreen(form)));
}

void CentreOnScreen(QWidget* form) {
  Centre(form);
  // The frame is known only once the window is shown: fit and centre it again then.
  if (!form->isVisible()) form->installEventFilter(new TCentreOnShow(form));
}

void SetDropDownRows(QComboBox* box, int rows) {
  box->setMaxVisibleItems(rows);
  box->setStyle(ListPopupStyle());
}

void SetTextColour(QWidget* control, const QColor& colour) {
  QPalette p = control->palette();
  for (QPalette::ColorRole role : {QPalette::ButtonText, QPalette::Text, QPalette::WindowText})
    p.setColor(role, colour);
  control->setPalette(p);
}

}  // namespace formplace
