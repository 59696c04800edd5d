#include "ui/MenuIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>
#include <functional>

namespace menuicons {

namespace {

// The sizes a menu, a tab and a high-density screen ask for, in pixels.
constexpr int kSizes[] = {16, 22, 24, 32, 48};

// One icon drawn at every size; `draw` paints into a square of side 1 (antialiased).
QIcon Drawn(const std::function<void(QPainter&)>& draw) {
  QIcon icon;
  for (int side : kSizes) {
    QPixmap pm(side, side);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(side, side);
    draw(p);
    p.end();
    icon.addPixmap(pm);
  }
  return icon;
}

// A pen of `pixels16` pixels at 16 pixels, as thick relative to every size.
QPen Line(const QColor& c, double pixels16) { return QPen(c, pixels16 / 16.0, Qt::SolidLine, Qt::RoundCap); }

void DrawGlobe(QPainter& p) {
  const QColor ink(0x1f, 0x4e, 0x8c);
  const QRectF ball(0.08, 0.08, 0.84, 0.84);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xb8, 0xd8, 0xf4));
  p.drawEllipse(ball);
  p.setBrush(Qt::NoBrush);
  p.setPen(Line(ink, 0.9));
  // Parallels: the equator and one to each side.
  p.drawLine(QPointF(0.08, 0.5), QPointF(0.92, 0.5));
  QPainterPath parallels;
  parallels.moveTo(0.17, 0.29);
  parallels.lineTo(0.83, 0.29);
  parallels.moveTo(0.17, 0.71);
  parallels.lineTo(0.83, 0.71);
  p.drawPath(parallels);
  // Meridians: the central one and a pair seen at a slant.
  p.drawLine(QPointF(0.5, 0.08), QPointF(0.5, 0.92));
  p.drawEllipse(QRectF(0.29, 0.08, 0.42, 0.84));
  p.setPen(Line(ink, 1.3));
  p.drawEllipse(ball);
}

void DrawCalendar(QPainter& p) {
  const QColor ink(0x40, 0x40, 0x40);
  const QRectF page(0.1, 0.14, 0.8, 0.78);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawRect(page);
  // The month's band across the top.
  p.setBrush(QColor(0xc8, 0x30, 0x28));
  p.drawRect(QRectF(page.left(), page.top(), page.width(), 0.22));
  // The days: a grid of three rows of four.
  p.setBrush(ink);
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 4; ++col)
      p.drawRect(QRectF(0.2 + col * 0.17, 0.46 + row * 0.14, 0.09, 0.08));
  p.setBrush(Qt::NoBrush);
  p.setPen(Line(ink, 1.0));
  p.drawRect(page);
  // The two rings that hold the pages.
  p.setPen(Line(ink, 1.6));
  p.drawLine(QPointF(0.32, 0.06), QPointF(0.32, 0.22));
  p.drawLine(QPointF(0.68, 0.06), QPointF(0.68, 0.22));
}

}  // namespace

QIcon PlaceTable() { return QIcon::fromTheme(QStringLiteral("mark-location"), Drawn(DrawGlobe)); }

QIcon Calendar() { return QIcon::fromTheme(QStringLiteral("x-office-calendar"), Drawn(DrawCalendar)); }

// Not the style's "help" glyph: a life ring, which at menu size reads as four red blots.
QIcon HelpDocument(const QStyle* style) {
  return QIcon::fromTheme(QStringLiteral("help-contents"), style->standardIcon(QStyle::SP_MessageBoxQuestion));
}

QIcon UsageNotes(const QStyle* style) {
  return QIcon::fromTheme(QStringLiteral("help-faq"), style->standardIcon(QStyle::SP_MessageBoxInformation));
}

QIcon History(const QStyle* style) {
  return QIcon::fromTheme(QStringLiteral("document-open-recent"),
                          style->standardIcon(QStyle::SP_FileDialogDetailedView));
}

}  // namespace menuicons
