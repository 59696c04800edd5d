// The small-chart tests share one QApplication on the offscreen platform (the windows,
// fonts and pictures need it). This is the one main of the folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "platform/qt/ChineseFonts.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // The faces the program maps, as the program itself installs them.
  cnfont::InstallChineseFonts();
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
