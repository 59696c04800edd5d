#include "ui/UntMain.h"

TFrmMain::TFrmMain(QWidget* parent) : QMainWindow(parent) {
  setWindowTitle(QStringLiteral("QuembyVorlanth 1.3"));
  resize(1000, 700);
}
