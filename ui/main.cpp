#include <QApplication>

#include "ui/UntMain.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("QuembyVorlanth 1.3"));
  TFrmMain w;
  w.show();
  return app.exec();
}
