#include "platform/qt/Skin.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QMenu>
#include <QPointer>
#include <QStyle>
#include <QWidget>
#include <QtGlobal>
#include <utility>
#include <vector>

#include "platform/Files.h"
#include "platform/qt/FormPlace.h"
#include "platform/qt/QtText.h"

// The resources of a static library are registered only when asked for by name.
static void RegisterSkinImages() {
  static const bool done = [] {
    Q_INIT_RESOURCE(SkinImages);
    return true;
  }();
  (void)done;
}

namespace {

// While a skin is in force, each window hands its fonts down to its controls when it is
// shown: the style sheet keeps a control from taking the font of the control holding it.
class TFontsDownOnShow : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::Show && !qApp->styleSheet().isEmpty())
      if (auto* w = qobject_cast<QWidget*>(watched); w && w->isWindow()) formplace::HandFontsDown(w);
    return false;
  }
};

void WatchShownWindows() {
  static TFontsDownOnShow* filter = nullptr;
  if (filter) return;
  filter = new TFontsDownOnShow;
  filter->setParent(QCoreApplication::instance());
  QCoreApplication::instance()->installEventFilter(filter);
}

}  // namespace

bool TSkinData::LoadFromFile(const std::string& path) {
  std::string data;
  if (!files::FileExists(path) || !files::ReadFile(path, data)) return false;
  sheet_ = data;
  if (active_) Apply();
  return true;
}

void TSkinData::SetActive(bool on) {
  active_ = on;
  Apply();
}

void TSkinData::Apply() const {
  RegisterSkinImages();
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (!app) return;
  // A menu is a window with no font to inherit, and a change of the application's style
  // puts the platform's menu font back (for the menus made later, too): the menus keep
  // the fonts they had.
  const QFont menuClassFont = QApplication::font("QMenu");
  std::vector<std::pair<QPointer<QMenu>, QFont>> menus;
  for (QWidget* w : QApplication::allWidgets())
    if (auto* m = qobject_cast<QMenu*>(w)) menus.emplace_back(m, m->font());
  app->setStyleSheet(active_ ? qtext::ToQ(sheet_) : QString());
  if (QApplication::font("QMenu") != menuClassFont) QApplication::setFont(menuClassFont, "QMenu");
  for (auto& [m, font] : menus)
    if (m && m->font() != font) m->setFont(font);
  if (!app->styleSheet().isEmpty()) {
    WatchShownWindows();
    // A control given a style of its own (a drop-down list that opens its rows below it)
    // follows the application's style sheet only when the sheet was there before its
    // style was set; set again, the style takes the skin too.
    for (QWidget* w : QApplication::allWidgets())
      if (w->testAttribute(Qt::WA_SetStyle) && !w->style()->inherits("QStyleSheetStyle")) w->setStyle(w->style());
  }
  // Taking a sheet away gives the controls it styled the application's font back, so the
  // fonts are handed down again whichever way the skin changed.
  for (QWidget* w : QApplication::topLevelWidgets()) formplace::HandFontsDown(w);
  // A drop-down list measures its least size anew on a change of style, but not of font:
  // it would keep the height that the application's font gave it while the sheet went.
  for (QWidget* w : QApplication::allWidgets())
    if (qobject_cast<QComboBox*>(w)) {
      QEvent restyled(QEvent::StyleChange);
      QCoreApplication::sendEvent(w, &restyled);
    }
}
