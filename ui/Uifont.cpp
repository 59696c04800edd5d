#include "ui/Uifont.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QToolTip>
#include <QVariant>
#include <QWidget>

#include "platform/Files.h"
#include "platform/IniFile.h"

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
    QApplication::setFont(screenFont, "QMenu");
    QApplication::setFont(screenFont, "QMenuBar");
  }
  QToolTip::setFont(screenFont);
  return true;
}

void MUiFont::ChangeControlSize(QWidget* control, float widthRatio, float heightRatio, int size) {
  QList<QWidget*> children;
  if (!IsCompositeLeaf(control)) {
    for (QObject* o : control->children()) {
      auto* w = qobject_cast<QWidget*>(o);
      if (w && !w->isWindow()) children.push_back(w);
    }
  }
  if (!children.isEmpty()) {
    const int c = GetFontSize(control);
    if (c > 0) GetScale(c, widthRatio, heightRatio);
    const int childSize = c + SizeStep;
    for (QWidget* child : children) ChangeControlSize(child, widthRatio, heightRatio, childSize);
  }
  if (SkipNames.contains(control->objectName())) {
    // Pin the size so that a later change of the container's font does not reach it.
    QFont f = control->font();
    f.setPointSizeF(f.pointSizeF() > 0 ? f.pointSizeF() : QFontInfo(f).pointSizeF());
    control->setFont(f);
    return;
  }
  ChangeBounds(control, widthRatio, heightRatio);
  SetFontSize(control, size);
}

void MUiFont::ChangeBounds(QWidget* control, float widthRatio, float heightRatio) {
  const QRect r = control->geometry();
  const int w = static_cast<int>(static_cast<double>(r.width()) * widthRatio);
  const int h = static_cast<int>(static_cast<double>(r.height()) * heightRatio);
  if (qstrcmp(control->metaObject()->className(), "TImage") == 0) {
    if (auto* label = qobject_cast<QLabel*>(control)) label->clear();
  }
  if (control->isWindow()) {
    control->resize(w, h);
    return;
  }
  const int l = static_cast<int>(static_cast<double>(r.left()) * widthRatio);
  const int t = static_cast<int>(static_cast<double>(r.top()) * heightRatio);
  control->setGeometry(l, t, w, h);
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
