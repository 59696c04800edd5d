#pragma once
// A list or tree item drawn marked only when it is selected. A view's current item, which
// the view sets to its first item when it gets the focus, need not be selected, and the
// commands act on the selection: a focus mark on an unselected item would show a choice
// that the commands then refuse or ignore.
#include <QStyledItemDelegate>

class TSelectedMarks : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
    QStyleOptionViewItem shown(o);
    if (!(shown.state & QStyle::State_Selected)) shown.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(p, shown, i);
  }
};
