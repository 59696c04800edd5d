#include "platform/qt/FormPlace.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QScrollBar>
#include <QStyle>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QLineEdit>
#include <QPalette>
#include <QPointer>
#include <QProxyStyle>
#include <QScreen>
#include <QTabWidget>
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

namespace {

// A list that opens below its box is as wide as the box, however wide its items: widens
// the open list to its widest item, within the screen.
class TWholeItems : public QObject {
 public:
  explicit TWholeItems(QComboBox* box) : QObject(box), box_(box) { setObjectName(kName); }
  static constexpr const char* kName = "WholeItems";
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() != QEvent::Show) return false;
    auto* popup = qobject_cast<QWidget*>(watched);
    QAbstractItemView* v = box_->view();
    if (!popup || !v) return false;
    int widest = v->sizeHintForColumn(0);
    if (widest <= 0) return false;
    // The view's own frame, the room for the selection's margins, and the scroll bar
    // when the list holds more rows than it shows.
    widest += 2 * v->frameWidth() + v->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, v) * 2 + 4;
    if (box_->count() > box_->maxVisibleItems())
      widest += v->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, v->verticalScrollBar());
    const int extra = popup->width() - v->width();
    QRect r = popup->geometry();
    if (r.width() >= widest + extra) return false;
    r.setWidth(widest + extra);
    const QRect area = AvailableArea(box_);
    if (!area.isEmpty()) {
      if (r.width() > area.width()) r.setWidth(area.width());
      if (r.right() > area.right()) r.moveRight(area.right());
      if (r.left() < area.left()) r.moveLeft(area.left());
    }
    popup->setGeometry(r);
    return false;
  }

 private:
  QComboBox* box_;
};

}  // namespace

void SetDropDownRows(QComboBox* box, int rows) {
  box->setMaxVisibleItems(rows);
  // Given a style of its own while a skin's style sheet is in force, a box drops its
  // window's font for the application's; it keeps the one it had.
  const QFont font = box->font();
  box->setStyle(ListPopupStyle());
  if (box->font() != font) box->setFont(font);
  if (QLineEdit* edit = box->lineEdit(); edit && edit->font() != font) edit->setFont(font);
  // The filter carries no type information of its own; it is known by its name.
  if (!box->findChild<QObject*>(QString::fromLatin1(TWholeItems::kName), Qt::FindDirectChildrenOnly)) {
    QWidget* popup = box->view()->parentWidget();
    if (popup) popup->installEventFilter(new TWholeItems(box));
  }
}

namespace {

// Gives a widget and its children the font they would inherit, down from `font`; a
// widget with a font of its own passes that one on.
void PassFontOn(QWidget* w, const QFont& font) {
  // The edit of an editable drop-down list is part of the box and draws in its font,
  // though the box may have given it that font explicitly before the box was scaled.
  const bool boxEdit = qobject_cast<QLineEdit*>(w) && qobject_cast<QComboBox*>(w->parentWidget());
  const QFont own = w->testAttribute(Qt::WA_SetFont) && !boxEdit ? w->font() : font;
  if (w->font() != own) w->setFont(own);
  for (QObject* o : w->children())
    if (auto* c = qobject_cast<QWidget*>(o); c && !c->isWindow()) PassFontOn(c, own);
}

}  // namespace

void HandFontsDown(QWidget* window) { PassFontOn(window, window->font()); }

void AddPage(QTabWidget* tabs, QWidget* page, const QString& caption) {
  const QFont font = tabs->font();
  tabs->addTab(page, caption);
  // Styled widgets pass no font on to children that come later, so it is handed down.
  PassFontOn(page, font);
}

void SetTextColour(QWidget* control, const QColor& colour) {
  QPalette p = control->palette();
  for (QPalette::ColorRole role : {QPalette::ButtonText, QPalette::Text, QPalette::WindowText})
    p.setColor(role, colour);
  control->setPalette(p);
}

}  // namespace formplace
