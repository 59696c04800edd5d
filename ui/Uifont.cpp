#include "ui/Uifont.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QToolTip>
#include <QVariant>
#include <QWidget>

#include "platform/Files.h"
#include "platform/IniFile.h"
#include "platform/qt/FormPlace.h"

namespace {

constexpr int kMinFontSize = 3;    // points
constexpr int kMaxFontSize = 100;  // points
constexpr int kReferenceScreenWidth = 1920;  // pixels
const char* const kTestCharUtf8 = "国";
const char* const kMeasureFontUtf8 = "宋体";

bool SizeValid(int n) { return n >= kMinFontSize && n <= kMaxFontSize; }

// Widgets that are one control to the user but build themselves from inner widgets (the
// edit of a spin box or combo box, the viewport and scroll bars of a text pane, tree or
// list). Their inner widgets are theirs to lay out, so the scaling treats them as leaves.
bool IsCompositeLeaf(const QWidget* w) {
  if (qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QComboBox*>(w)) return true;
  return qobject_cast<const QAbstractScrollArea*>(w) && !qobject_cast<const QScrollArea*>(w);
}

// The menus follow the menu font (and only when asked), not the window's controls.
bool IsMenu(const QWidget* w) { return qobject_cast<const QMenuBar*>(w) || qobject_cast<const QMenu*>(w); }

// Keeps a control's present font size when its container's font changes.
void PinFont(QWidget* w) {
  QFont f = w->font();
  f.setPointSizeF(f.pointSizeF() > 0 ? f.pointSizeF() : QFontInfo(f).pointSizeF());
  w->setFont(f);
}

int Scaled(int v, float ratio) { return static_cast<int>(static_cast<double>(v) * ratio); }

// Size limits given at design time (a fixed height, a least width, a fixed dialog size)
// are bounds as well and scale with them. A least size that a control's own layout
// derives from its contents follows the scaled contents by itself and is left alone.
void ScaleLimits(QWidget* w, float widthRatio, float heightRatio) {
  QSize lo = w->minimumSize();
  QSize hi = w->maximumSize();
  const bool ownLayout = w->layout() != nullptr;
  if (hi.width() != QWIDGETSIZE_MAX) {
    hi.setWidth(Scaled(hi.width(), widthRatio));
    lo.setWidth(Scaled(lo.width(), widthRatio));
  } else if (!ownLayout) {
    lo.setWidth(Scaled(lo.width(), widthRatio));
  }
  if (hi.height() != QWIDGETSIZE_MAX) {
    hi.setHeight(Scaled(hi.height(), heightRatio));
    lo.setHeight(Scaled(lo.height(), heightRatio));
  } else if (!ownLayout) {
    lo.setHeight(Scaled(lo.height(), heightRatio));
  }
  if (lo == w->minimumSize() && hi == w->maximumSize()) return;
  w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  w->setMinimumSize(lo);
  w->setMaximumSize(hi);
}

QFont MeasureFont(int size) {
  QFont f(QString::fromUtf8(kMeasureFontUtf8));
  f.setPointSize(size);
  return f;
}

}  // namespace

MUiFont UiFont;

MUiFont::MUiFont() {
  LoadSetting();
  MeasureBmp = std::make_unique<QImage>(50, 50, QImage::Format_RGB32);
}

MUiFont::~MUiFont() = default;

void MUiFont::LoadSetting() {
  TIniFile ini(files::IncludeTrailingSlash(files::ProgramDir()) + "dat/qmx.ini");
  SizeStep = ini.ReadInteger("set", "iFontSizeVar", 0);
  ChangeMenuSize = ini.ReadBool("set", "bChangeMenuSize", false);
}

void MUiFont::Measure(int size, int& width, int& height) {
  QFontMetrics fm(MeasureFont(size), MeasureBmp.get());
  const QString test = QString::fromUtf8(kTestCharUtf8);
  width = fm.horizontalAdvance(test);
  height = fm.height();
}

bool MUiFont::GetScale(int size, float& widthRatio, float& heightRatio) {
  int w0 = 0, h0 = 0;
  Measure(size, w0, h0);
  const int n = size + SizeStep;
  if (!SizeValid(n)) return false;
  int w1 = 0, h1 = 0;
  Measure(n, w1, h1);
  // A size too small to measure would give infinite ratios.
  if (w0 <= 0 || h0 <= 0) return false;
  widthRatio = static_cast<float>(w1) / static_cast<float>(w0);
  heightRatio = static_cast<float>(h1) / static_cast<float>(h0);
  return true;
}

bool MUiFont::ChangeFormSize(QWidget* form, const QStringList& skip) {
  if (SizeStep == 0 || !form) return false;
  const int formSize = GetFontSize(form);
  const int n = formSize + SizeStep;
  if (!SizeValid(n)) return false;
  SkipNames = skip;
  float wr = 1.0f, hr = 1.0f;
  GetScale(formSize, wr, hr);
  ChangeControlSize(form, wr, hr, n);

  QFont screenFont(QString::fromUtf8(kMeasureFontUtf8));
  screenFont.setPointSize(n);
  if (ChangeMenuSize) {
    // Menus made later take the class fonts; the menus and menu bars already made are
    // windows or hold a font of their own, so they get it directly.
    QApplication::setFont(screenFont, "QMenu");
    QApplication::setFont(screenFont, "QMenuBar");
    for (QWidget* w : QApplication::allWidgets())
      if (IsMenu(w)) w->setFont(screenFont);
  }
  QToolTip::setFont(screenFont);
  return true;
}

void MUiFont::ChangeControlSize(QWidget* control, float widthRatio, float heightRatio, int size) {
  QList<QWidget*> children;
  if (!IsCompositeLeaf(control)) {
    for (QObject* o : control->children()) {
      auto* w = qobject_cast<QWidget*>(o);
      if (!w || w->isWindow()) continue;
      if (!IsMenu(w)) {
        children.push_back(w);
      } else if (!ChangeMenuSize) {
        PinFont(w);
      }
    }
  }
  if (!children.isEmpty()) {
    const int c = GetFontSize(control);
    if (c > 0) GetScale(c, widthRatio, heightRatio);
    const int childSize = c + SizeStep;
    for (QWidget* child : children) ChangeControlSize(child, widthRatio, heightRatio, childSize);
  }
  if (SkipNames.contains(control->objectName())) {
    PinFont(control);
    return;
  }
  ChangeBounds(control, widthRatio, heightRatio);
  SetFontSize(control, size);
}

void MUiFont::ChangeBounds(QWidget* control, float widthRatio, float heightRatio) {
  const QRect r = control->geometry();
  const int w = Scaled(r.width(), widthRatio);
  const int h = Scaled(r.height(), heightRatio);
  if (qstrcmp(control->metaObject()->className(), "TImage") == 0) {
    if (auto* label = qobject_cast<QLabel*>(control)) label->clear();
  }
  ScaleLimits(control, widthRatio, heightRatio);
  if (control->isWindow()) {
    control->resize(w, h);
    formplace::KeepOnScreen(control);
    return;
  }
  control->setGeometry(Scaled(r.left(), widthRatio), Scaled(r.top(), heightRatio), w, h);
}

int MUiFont::GetFontSize(const QObject* object) const {
  if (!object) return 0;
  const QVariant v = object->property("font");
  if (!v.isValid() || !v.canConvert<QFont>()) return 0;
  const QFont f = v.value<QFont>();
  if (f.pointSize() > 0) return f.pointSize();
  // A font given in pixels: its size in points at 96 pixels per inch, rounded.
  return f.pixelSize() > 0 ? (f.pixelSize() * 72 + 48) / 96 : 0;
}

void MUiFont::SetFontSize(QObject* object, int size) {
  if (!object || size <= 0) return;
  const QVariant v = object->property("font");
  if (!v.isValid() || !v.canConvert<QFont>()) return;
  QFont f = v.value<QFont>();
  f.setPointSize(size);
  object->setProperty("font", f);
  // The edit of an editable drop-down list draws the typed text; under a skin's style
  // sheet it holds a font of its own, which must follow the box's.
  if (auto* box = qobject_cast<QComboBox*>(object); box && box->lineEdit() && box->lineEdit()->font() != box->font())
    box->lineEdit()->setFont(box->font());
}

// The screen width in the same device-independent pixels the text is measured in: where
// Qt already scales for a high-density screen, the suggestion does not scale twice.
int MUiFont::GetAutoSizeVar(const QWidget* dialog) {
  int width = kReferenceScreenWidth;
  if (QScreen* s = QGuiApplication::primaryScreen()) width = s->geometry().width();
  return GetAutoSizeVarFor(GetFontSize(dialog), width);
}

int MUiFont::GetAutoSizeVarFor(int fontSize, int screenWidth) {
  int w = 0, h = 0;
  Measure(fontSize, w, h);
  const int target = static_cast<int>(static_cast<double>(screenWidth) * w / kReferenceScreenWidth);
  const int dir = screenWidth > kReferenceScreenWidth ? 1 : -1;
  int s = fontSize;
  while (s >= kMinFontSize && s < kMaxFontSize) {
    s += dir;
    int ws = 0, hs = 0;
    Measure(s, ws, hs);
    if (dir > 0 ? ws > target : ws < target) break;
  }
  return s - fontSize - dir;
}
