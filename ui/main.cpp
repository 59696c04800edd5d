#include <QApplication>
#include <clocale>
#include <exception>

#include "platform/Files.h"
#include "platform/qt/ChineseFonts.h"
#include "platform/qt/Dialogs.h"
#include "ui/UntMain.h"

int main(int argc, char** argv) {
  // Before the application object, so that fontconfig reads the language at its start.
  cnfont::InstallChineseFonts();
  QApplication app(argc, argv);
  // Qt switches the process to the user's locale; numbers in files and chart text keep
  // the decimal point.
  std::setlocale(LC_NUMERIC, "C");
  dlg::InstallChineseQtTexts();
  dlg::KeepQtSettingsIn(files::ProgramDir() + "dat");
  // The application's title (the notices' caption). Only the name is set: a display name
  // would be appended by the window system to every window caption and box title.
  QApplication::setApplicationName(QStringLiteral("QuembyVorlanth 1.3"));
  try {
    auto* w = new TFrmMain;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    app.exec();
  } catch (const std::exception& e) {
    dlg::ShowMessage(e.what());
  } catch (...) {
    dlg::ShowMessage("");
  }
  return 0;
}
