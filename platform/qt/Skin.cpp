#include "platform/qt/Skin.h"

#include <QApplication>
#include <QtGlobal>

#include "platform/Files.h"
#include "platform/qt/QtText.h"

// The resources of a static library are registered only when asked for by name.
static void RegisterSkinImages() {
  static const bool done = [] {
    Q_INIT_RESOURCE(SkinImages);
    return true;
  }();
  (void)done;
}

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
  if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
    app->setStyleSheet(active_ ? qtext::ToQ(sheet_) : QString());
}
